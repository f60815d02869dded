import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// One entry of a settings card: leading icon, title over subtitle, and a trailing item (a
// chevron, an edit mark, a switch). Clickable entries are Tab stops and take Enter and Space.
AbstractButton {
    id: root

    property string iconName
    property color iconColor: Theme.accent
    property string title
    property string subtitle
    property int subtitleLines: 1
    property bool clickable: true
    // Shown instead of the leading icon while true (a small progress ring).
    property bool busy: false
    default property alias trailing: trailingSlot.data

    Layout.fillWidth: true
    implicitHeight: Math.max(56 * Math.max(1, Theme.uiScale * 0.9), row.implicitHeight + 16)
    focusPolicy: clickable ? Qt.TabFocus : Qt.NoFocus
    hoverEnabled: clickable
    // What the accessibility bridge reports; Qt Quick Controls would say push button.
    readonly property int accessibleRole: clickable ? Accessible.Button : Accessible.StaticText
    Accessible.role: accessibleRole
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.onPressAction: if (enabled && clickable) clicked()
    Keys.onReturnPressed: if (clickable) clicked()
    Keys.onEnterPressed: if (clickable) clicked()

    FocusRing { radius: Theme.radiusButton }

    background: Rectangle {
        radius: Theme.radiusButton
        color: root.clickable && root.enabled && root.hovered ? Qt.alpha(Theme.text, 0.05)
                                                             : "transparent"
    }

    contentItem: RowLayout {
        id: row
        spacing: Theme.spacingL
        opacity: root.enabled ? 1 : 0.45

        Item {
            implicitWidth: 24 * Theme.uiScale
            implicitHeight: implicitWidth
            KilnIcon {
                anchors.fill: parent
                visible: !root.busy
                name: root.iconName
                size: parent.width
                color: root.iconColor
            }
            BusyIndicator {
                anchors.fill: parent
                visible: root.busy
                running: root.busy
                padding: 0
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            KilnText {
                Layout.fillWidth: true
                text: root.title
                color: Theme.text
                font.pixelSize: Theme.bodyLarge
                wrapMode: Text.Wrap
            }
            KilnText {
                objectName: "subtitle"
                Layout.fillWidth: true
                visible: root.subtitle.length > 0
                text: root.subtitle
                color: Theme.mutedText
                font.pixelSize: Theme.labelMedium
                wrapMode: Text.Wrap
                maximumLineCount: root.subtitleLines
                elide: Text.ElideRight
            }
        }
        Row {
            id: trailingSlot
        }
    }
}
