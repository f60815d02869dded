import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The wide layout's navigation rail: a header (large cleaning-services icon, the product name)
// over one destination per entry of model ({label, icon}); every label is shown, selected and
// unselected destinations use the same icon, the selection is an accent pill at 15 %.
Rectangle {
    id: root

    property var model: []
    property int currentIndex: 0

    signal activated(int index)

    // At least 80, wider when a label needs it (large UI scales).
    implicitWidth: Math.max(80, column.implicitWidth)
    color: Theme.surface

    // Scrolls the rail just enough to show a destination whole.
    function reveal(destination) {
        if (!destination)
            return;
        const top = destination.y;
        const bottom = top + destination.height;
        if (top < rail.contentY)
            rail.contentY = Math.max(0, top - Theme.spacingS);
        else if (bottom > rail.contentY + rail.height)
            rail.contentY = Math.min(rail.contentHeight - rail.height, bottom - rail.height + Theme.spacingS);
    }

    // The current destination stays in view when it changes (Ctrl+9) and when the window shrinks.
    onCurrentIndexChanged: reveal(destinations.itemAt(currentIndex))
    onHeightChanged: reveal(destinations.itemAt(currentIndex))

    Flickable {
        id: rail
        anchors.fill: parent
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Short windows and large UI scales scroll the destinations.
        ScrollBar.vertical: KilnScrollBar {}

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 2

            Column {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.spacingL
                Layout.bottomMargin: Theme.spacingM
                spacing: Theme.spacingXs

                KilnIcon {
                    objectName: "railHeaderIcon"
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "cleaning_services"
                    size: 36 * Theme.uiScale
                    color: Theme.accent
                }
                KilnText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Scrubline"
                    color: Theme.text
                    font.pixelSize: Theme.labelMedium
                    font.bold: true
                }
            }

            Repeater {
                id: destinations
                model: root.model

                delegate: AbstractButton {
                    id: destination

                    required property var modelData
                    required property int index
                    readonly property bool selected: index === root.currentIndex

                    objectName: "railItem" + index
                    Layout.fillWidth: true
                    Layout.bottomMargin: index === root.model.length - 1 ? Theme.spacingL : 0
                    implicitWidth: content.implicitWidth + 16
                    implicitHeight: content.implicitHeight + 6
                    hoverEnabled: true
                    focusPolicy: Qt.TabFocus
                    Accessible.name: modelData.label
                    // What the accessibility bridge reports; Qt Quick Controls would say push button.
                    readonly property int accessibleRole: Accessible.PageTab
                    Accessible.role: accessibleRole
                    Accessible.selected: selected
                    Accessible.onPressAction: clicked()
                    onClicked: root.activated(index)
                    onActiveFocusChanged: if (activeFocus) root.reveal(destination)
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()

                    FocusRing { radius: 12 }

                    Column {
                        id: content
                        anchors.centerIn: parent
                        spacing: 2

                        Rectangle {
                            objectName: "indicator"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 56
                            height: 32 * Math.max(1, Theme.uiScale * 0.85)
                            radius: height / 2
                            color: destination.selected
                                   ? Qt.alpha(Theme.accent, 0.15)
                                   : (destination.hovered || destination.visualFocus
                                      ? Qt.alpha(Theme.text, 0.06) : "transparent")

                            KilnIcon {
                                anchors.centerIn: parent
                                name: destination.modelData.icon
                                size: 24 * Theme.uiScale
                                color: destination.selected ? Theme.accent : Theme.mutedText
                            }
                        }
                        KilnText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: destination.modelData.label
                            color: destination.selected ? Theme.text : Theme.mutedText
                            font.pixelSize: Theme.labelMedium
                            font.weight: destination.selected ? Font.DemiBold : Font.Normal
                        }
                    }
                }
            }
        }
    }
}
