import QtQuick
import QtQuick.Controls
import Scrubline

// A selectable chip: optional colour swatch, the label (text colour when selected, muted
// otherwise), accent at 15 % fill when selected. clicked() on a tap; the owner decides.
AbstractButton {
    id: root

    property bool selected: false
    property color swatch: "transparent"
    property bool showSwatch: false
    property string label
    property string iconName
    // A trailing delete mark (filter chips); deleted() when it is tapped.
    property bool deletable: false

    signal deleted()

    implicitHeight: 32 * Math.max(1, Theme.uiScale * 0.9)
    implicitWidth: row.implicitWidth + 24
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    checkable: false
    checked: selected
    Accessible.name: label
    // What the accessibility bridge reports; Qt Quick Controls would say push button.
    readonly property int accessibleRole: Accessible.CheckBox
    Accessible.role: accessibleRole
    Accessible.checkable: true
    Accessible.checked: selected
    // Both run the owner's choice; Qt's own toggle would only flip a copy of selected.
    Accessible.onPressAction: if (enabled) clicked()
    Accessible.onToggleAction: if (enabled) clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing { radius: Theme.radiusButton + 3 }

    background: Rectangle {
        radius: Theme.radiusButton
        color: root.selected ? Qt.alpha(Theme.accent, 0.15)
                             : (root.hovered ? Qt.alpha(Theme.text, 0.05) : "transparent")
        border.width: 1
        border.color: root.selected ? Qt.alpha(Theme.accent, 0.6) : Theme.border
    }

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                visible: root.showSwatch
                width: 16
                height: 16
                radius: 8
                color: root.swatch
                anchors.verticalCenter: parent.verticalCenter
            }
            KilnIcon {
                visible: root.iconName.length > 0
                name: root.iconName
                size: 18 * Theme.uiScale
                color: root.selected ? Theme.accent : Theme.mutedText
                anchors.verticalCenter: parent.verticalCenter
            }
            KilnText {
                text: root.label
                color: root.selected ? Theme.text : Theme.mutedText
                font.pixelSize: Theme.labelMedium
                anchors.verticalCenter: parent.verticalCenter
            }
            KilnIconButton {
                objectName: "deleteMark"
                visible: root.deletable
                iconName: "cancel"
                iconSize: 18 * Theme.uiScale
                iconColor: Theme.mutedText
                implicitWidth: iconSize + 4
                toolTipText: "Delete"
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.deleted()
            }
        }
    }
}
