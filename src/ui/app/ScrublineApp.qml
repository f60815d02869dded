import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Scrubline

// The root window: Material style following the theme (colours blend with it), the theme's font
// and text sizes, the app shell as the first page with detail pages pushed over it, and the
// snack-bar host above everything. main sizes, centres and shows it.
ApplicationWindow {
    id: window

    readonly property alias pages: stack
    readonly property alias shell: shellItem

    title: "Scrubline"
    color: Theme.background

    Material.theme: Theme.isDark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.primary: Theme.accent
    Material.background: Theme.background
    Material.foreground: Theme.text

    font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
    font.pixelSize: Theme.bodyMedium

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        initialItem: AppShell {
            id: shellItem
            objectName: "appShell"
        }
        onDepthChanged: AppContext.setPageDepth(depth)
        Component.onCompleted: AppContext.setPageDepth(depth)
    }

    Connections {
        target: AppContext
        function onPushRequested(page, properties) { stack.push(page, properties) }
        function onPopRequested() {
            if (stack.depth > 1)
                stack.pop();
        }
        function onPopToShellRequested() { stack.pop(null) }
    }

    SnackBarHost {
        parent: Overlay.overlay
        z: 1000
    }
}
