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
        // Keys go to the page on top, not to a field of the page under it.
        onCurrentItemChanged: if (currentItem) currentItem.forceActiveFocus()
        Component.onCompleted: AppContext.setPageDepth(depth)
    }

    // Desktop habits: Ctrl+1..9 pick a section in rail order, Ctrl+F the list screen's search,
    // Ctrl+N its add dialog, Alt+Left (or Backspace outside a text field) goes back from a page.
    // Modal dialogs block these (the controls' shortcut context).
    function selectSection(index) {
        window.leavePage(() => {
            if (stack.depth > 1)
                stack.pop(null);
            shellItem.viewModel.select(index);
        });
    }
    // Runs leave at once, or after "Discard" when the page shown holds unsaved edits (a page
    // says so with hasUnsavedEdits).
    function leavePage(leave) {
        const page = stack.depth > 1 ? stack.currentItem : null;
        if (page && page.hasUnsavedEdits === true) {
            // Made when asked (a dialog kept at the window's root loops on its size when the
            // window or the scale changes).
            const dialog = AppContext.openDialog(Qt.resolvedUrl("../components/ConfirmDialog.qml"), {
                objectName: "discardDialog",
                title: "Discard Changes?",
                text: "The changes on this page are not saved.",
                confirmText: "Discard",
                cancelText: "Keep Editing"
            });
            if (dialog)
                dialog.confirmed.connect(leave);
        } else {
            leave();
        }
    }
    function callOnScreen(name) {
        const screen = shellItem.screen;
        if (stack.depth === 1 && screen && typeof screen[name] === "function")
            screen[name]();
    }
    Instantiator {
        model: 9
        delegate: Shortcut {
            required property int index
            sequence: "Ctrl+" + (index + 1)
            onActivated: window.selectSection(index)
        }
    }
    Shortcut {
        sequence: StandardKey.Find
        onActivated: window.callOnScreen("focusSearch")
    }
    Shortcut {
        sequence: StandardKey.New
        onActivated: window.callOnScreen("openAddDialog")
    }
    Shortcut {
        // Not StandardKey.Back: on some platforms it holds Backspace as well, and a key listed
        // twice makes the shortcut ambiguous (it then never fires).
        sequences: ["Alt+Left", "Backspace"]
        enabled: stack.depth > 1
        onActivated: window.leavePage(() => stack.pop())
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

    Component.onCompleted: AppContext.setDialogHost(window, Overlay.overlay)

    SnackBarHost {
        parent: Overlay.overlay
        z: 1000
    }
}
