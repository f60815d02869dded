import QtQuick
import QtQuick.Controls
import Scrubline

// The narrow layout's bottom navigation: the active item in the accent colour with its filled
// icon, the others in muted text with the outlined form ({label, icon, outlinedIcon, knockout}).
Rectangle {
    id: root

    property var model: []
    property int currentIndex: 0

    signal activated(int index)

    // Every label shown while each fits its item; otherwise icons only (a label cut in half
    // reads as another word), their names still spoken and shown as tooltips.
    readonly property bool labelsShown: {
        for (let i = 0; i < items.count; ++i) {
            const entry = items.itemAt(i);
            if (entry && !entry.labelFits)
                return false;
        }
        return true;
    }

    implicitHeight: row.implicitHeight + 8
    color: Theme.surface

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.border
    }

    Row {
        id: row
        anchors.fill: parent
        anchors.topMargin: 4

        Repeater {
            id: items
            model: root.model

            delegate: AbstractButton {
                id: item

                required property var modelData
                required property int index
                readonly property bool active: index === root.currentIndex
                readonly property color tint: active ? Theme.accent : Theme.mutedText
                readonly property bool labelFits: label.implicitWidth <= width - 8

                objectName: "barItem" + index
                width: row.width / Math.max(1, root.model.length)
                implicitHeight: content.implicitHeight + 12
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                Accessible.name: modelData.label
                // What the accessibility bridge reports; Qt Quick Controls would say push button.
                readonly property int accessibleRole: Accessible.PageTab
                Accessible.role: accessibleRole
                Accessible.selected: active
                Accessible.onPressAction: clicked()
                onClicked: root.activated(index)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                FocusRing { anchors.margins: 2; radius: 8 }

                Rectangle {
                    anchors.fill: parent
                    color: Theme.text
                    opacity: item.pressed ? 0.08 : (item.hovered || item.visualFocus ? 0.04 : 0)
                }

                Column {
                    id: content
                    anchors.centerIn: parent
                    spacing: 2

                    KilnIcon {
                        objectName: "barIcon"
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: item.active ? item.modelData.icon : item.modelData.outlinedIcon
                        knockout: !item.active && item.modelData.knockout
                        knockoutColor: Theme.surface
                        size: 24 * Theme.uiScale
                        color: item.tint
                    }
                    KilnText {
                        id: label
                        visible: root.labelsShown
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: item.modelData.label
                        color: item.tint
                        font.pixelSize: Theme.labelMedium
                        font.weight: item.active ? Font.DemiBold : Font.Normal
                    }
                }

                KilnToolTip {
                    visible: !root.labelsShown && item.hovered
                    text: item.modelData.label
                }
            }
        }
    }
}
