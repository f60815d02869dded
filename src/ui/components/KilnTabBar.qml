import QtQuick
import QtQuick.Controls
import Scrubline

// Tabs from a list of labels: the selected label and the indicator in the accent colour, the
// others in muted text, a border-colour line under the bar.
TabBar {
    id: root

    property var model: []

    font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
    font.pixelSize: Theme.titleSmall
    font.capitalization: Font.MixedCase
    spacing: 0

    background: Rectangle {
        color: "transparent"
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.border
        }
    }

    Repeater {
        model: root.model

        TabButton {
            id: tab

            required property var modelData
            required property int index
            readonly property bool selected: root.currentIndex === index

            objectName: "tab" + index
            text: modelData
            width: implicitWidth
            hoverEnabled: true
            Accessible.name: text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            FocusRing { anchors.margins: 2; radius: 4 }

            contentItem: KilnText {
                text: tab.text
                font: root.font
                color: tab.selected ? Theme.accent : Theme.mutedText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitHeight: 48
                color: tab.hovered ? Qt.alpha(Theme.text, 0.05) : "transparent"
                Rectangle {
                    objectName: "tabIndicator"
                    visible: tab.selected
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 3
                    radius: 1.5
                    color: Theme.accent
                }
            }
        }
    }
}
