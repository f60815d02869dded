import QtQuick
import QtQuick.Controls
import Scrubline

// A round icon button for app bars and list rows, with an optional tooltip.
AbstractButton {
    id: root

    property string iconName
    property color iconColor: Theme.text
    property real iconSize: 24 * Theme.uiScale
    property string toolTipText

    implicitWidth: Math.max(40, iconSize + 16)
    implicitHeight: implicitWidth
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.name: toolTipText
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing { radius: width / 2 + 3 }

    contentItem: KilnIcon {
        name: root.iconName
        size: root.iconSize
        color: root.enabled ? root.iconColor : Theme.mutedText
        opacity: root.enabled ? 1 : 0.5
    }

    background: Rectangle {
        radius: width / 2
        color: root.pressed ? Qt.alpha(root.iconColor, 0.16)
                            : (root.hovered || root.visualFocus ? Qt.alpha(root.iconColor, 0.08)
                                                                : "transparent")
    }

    KilnToolTip {
        visible: root.hovered && root.toolTipText.length > 0
        text: root.toolTipText
    }
}
