import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// A modal sheet rising from the bottom of the window, as tall as its entries: one line per
// choice (strings, or {text, icon}), the selected one marked with a check. From the keyboard:
// the selected entry has focus on opening, Up/Down (or Tab) move, Enter or Space choose,
// Escape closes.
Popup {
    id: root

    property string title
    property var model: []
    property int selectedIndex: -1

    signal chosen(int index)

    parent: Overlay.overlay
    modal: true
    focus: true
    x: 0
    width: parent ? parent.width : 400
    y: parent ? parent.height - height : 0
    height: Math.min(column.implicitHeight + topPadding + bottomPadding,
                     parent ? parent.height * 0.9 : 600)
    padding: 0
    topPadding: Theme.spacingS
    bottomPadding: Theme.spacingL

    enter: Transition {
        NumberAnimation { property: "y"; from: root.parent ? root.parent.height : 0; duration: 200; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: root.parent ? root.parent.height : 0; duration: 150; easing.type: Easing.InCubic }
    }

    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusDialog
        border.width: 1
        border.color: Theme.border
        // Square off the bottom corners.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: Theme.surface
        }
    }

    function focusEntry(index) {
        const entry = entries.itemAt(Math.max(0, Math.min(index, entries.count - 1)));
        if (entry)
            entry.forceActiveFocus(Qt.TabFocusReason);
    }
    onOpened: focusEntry(Math.max(0, selectedIndex))

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    contentItem: Flickable {
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.spacingXs
                Layout.bottomMargin: Theme.spacingS
                width: 32
                height: 4
                radius: 2
                color: Qt.alpha(Theme.mutedText, 0.4)
            }

            KilnText {
                visible: root.title.length > 0
                text: root.title
                color: Theme.text
                font.pixelSize: Theme.titleMedium
                font.weight: Font.DemiBold
                Layout.fillWidth: true
                leftPadding: Theme.spacingL
                rightPadding: Theme.spacingL
                bottomPadding: Theme.spacingS
            }

            Repeater {
                id: entries
                model: root.model

                delegate: ItemDelegate {
                    id: entry

                    required property var modelData
                    required property int index
                    readonly property bool selected: index === root.selectedIndex
                    readonly property string label: typeof modelData === "string" ? modelData : modelData.text
                    readonly property string iconName: typeof modelData === "string" ? "" : (modelData.icon || "")

                    objectName: "sheetEntry" + index
                    Accessible.name: label
                    Accessible.selected: selected
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Keys.onUpPressed: root.focusEntry(index - 1)
                    Keys.onDownPressed: root.focusEntry(index + 1)
                    Layout.fillWidth: true
                    leftPadding: Theme.spacingL
                    rightPadding: Theme.spacingL
                    onClicked: {
                        root.chosen(index);
                        root.close();
                    }

                    FocusRing { anchors.margins: 2; radius: 6 }

                    contentItem: RowLayout {
                        spacing: Theme.spacingM
                        KilnIcon {
                            visible: entry.iconName.length > 0
                            name: entry.iconName
                            size: 22 * Theme.uiScale
                            color: entry.selected ? Theme.accent : Theme.mutedText
                        }
                        KilnText {
                            text: entry.label
                            color: entry.selected ? Theme.accent : Theme.text
                            font.pixelSize: Theme.bodyLarge
                            font.weight: entry.selected ? Font.DemiBold : Font.Normal
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        KilnIcon {
                            objectName: "checkMark"
                            visible: entry.selected
                            name: "check"
                            size: 22 * Theme.uiScale
                            color: Theme.accent
                        }
                    }
                }
            }
        }
    }
}
