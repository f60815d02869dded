import QtQuick
import QtQuick.Controls
import Scrubline

// A pop-up menu built from model (strings, or {text, icon, color}); triggered(index) on choice.
// Open it at a button with popup(button, 0, button.height).
Menu {
    id: root

    property var model: []
    property int checkedIndex: -1

    signal triggered(int index)

    topPadding: 4
    bottomPadding: 4
    font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
    font.pixelSize: Theme.bodyMedium

    background: Rectangle {
        implicitWidth: 180
        color: Theme.surface
        radius: Theme.radiusButton
        border.width: 1
        border.color: Theme.border
    }

    Instantiator {
        model: root.model
        delegate: MenuItem {
            id: item

            required property var modelData
            required property int index
            readonly property string label: typeof modelData === "string" ? modelData : modelData.text
            readonly property string iconName: typeof modelData === "string" ? "" : (modelData.icon || "")
            readonly property color tint: typeof modelData === "string" || !modelData.color
                                          ? Theme.text : modelData.color

            objectName: "menuItem" + index
            text: label
            onTriggered: root.triggered(index)
            // A screen reader's press chooses the entry as a click does, and the menu closes.
            Accessible.onPressAction: if (enabled) { triggered(); root.close(); }

            contentItem: Row {
                spacing: Theme.spacingM
                KilnIcon {
                    visible: item.iconName.length > 0
                    name: item.iconName
                    size: 20 * Theme.uiScale
                    color: item.tint
                    anchors.verticalCenter: parent.verticalCenter
                }
                KilnText {
                    text: item.label
                    color: item.tint
                    font: root.font
                    anchors.verticalCenter: parent.verticalCenter
                }
                KilnIcon {
                    visible: item.index === root.checkedIndex
                    name: "check"
                    size: 18 * Theme.uiScale
                    color: Theme.accent
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            background: Rectangle {
                color: item.highlighted ? Qt.alpha(Theme.text, 0.08) : "transparent"
            }
        }
        onObjectAdded: (index, object) => root.insertItem(index, object)
        onObjectRemoved: (index, object) => root.removeItem(object)
    }
}
