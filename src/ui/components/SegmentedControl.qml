import QtQuick
import QtQuick.Controls
import Scrubline

// One selected segment out of a list of labels; the selected one is tinted with the accent
// colour and carries a check. activated(index) on a new choice.
Rectangle {
    id: root

    property var model: []
    property int currentIndex: 0

    signal activated(int index)

    implicitWidth: row.implicitWidth
    implicitHeight: 40 * Math.max(1, Theme.uiScale * 0.9)
    radius: height / 2
    color: "transparent"
    border.width: 1
    border.color: Theme.border
    clip: true

    Row {
        id: row
        anchors.fill: parent

        Repeater {
            model: root.model

            delegate: AbstractButton {
                id: segment

                required property var modelData
                required property int index
                readonly property bool selected: index === root.currentIndex

                objectName: "segment" + index
                width: Math.max(implicitWidth, root.width / Math.max(1, root.model.length))
                implicitWidth: content.implicitWidth + 32
                height: row.height
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                Accessible.name: modelData
                Accessible.role: Accessible.RadioButton
                checked: selected
                onClicked: {
                    if (!selected)
                        root.activated(index);
                }

                background: Rectangle {
                    color: segment.selected ? Qt.alpha(Theme.accent, 0.15)
                                            : (segment.hovered ? Qt.alpha(Theme.text, 0.05) : "transparent")
                    Rectangle {
                        visible: segment.index > 0
                        width: 1
                        height: parent.height
                        color: Theme.border
                    }
                }

                contentItem: Item {
                    Row {
                        id: content
                        anchors.centerIn: parent
                        spacing: 6
                        KilnIcon {
                            visible: segment.selected
                            name: "check"
                            size: 18 * Theme.uiScale
                            color: Theme.accent
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        KilnText {
                            text: segment.modelData
                            color: segment.selected ? Theme.accent : Theme.text
                            font.pixelSize: Theme.labelLarge
                            font.weight: segment.selected ? Font.DemiBold : Font.Normal
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }
}
