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

    Row {
        id: row
        anchors.fill: parent

        Repeater {
            id: segments
            model: root.model

            delegate: AbstractButton {
                id: segment

                required property var modelData
                required property int index
                readonly property bool selected: index === root.currentIndex

                objectName: "segment" + index
                // Equal shares of the control: a narrow one drops the check mark, then elides.
                width: root.width > 0 ? root.width / Math.max(1, root.model.length) : implicitWidth
                implicitWidth: content.implicitWidth + 32
                height: row.height
                hoverEnabled: true
                // A clicked segment takes the arrows next, as a radio group does.
                focusPolicy: Qt.StrongFocus
                Accessible.name: modelData
                // What the accessibility bridge reports; Qt Quick Controls would say push button.
                readonly property int accessibleRole: Accessible.RadioButton
                Accessible.role: accessibleRole
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: clicked()
                Accessible.onToggleAction: clicked()
                checked: selected
                onClicked: {
                    if (!selected)
                        root.activated(index);
                }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                // Arrows move to the neighbouring segment and choose it, as radio groups do.
                function step(delta) {
                    const next = index + delta;
                    if (next < 0 || next >= root.model.length)
                        return;
                    const neighbour = segments.itemAt(next);
                    neighbour.forceActiveFocus(Qt.TabFocusReason);
                    neighbour.clicked();
                }
                Keys.onLeftPressed: step(-1)
                Keys.onRightPressed: step(1)

                FocusRing {
                    anchors.margins: 2
                    radius: segment.index === 0 || segment.index === root.model.length - 1
                            ? height / 2 : 4
                }

                background: Item {
                    readonly property color fill: segment.selected ? Qt.alpha(Theme.accent, 0.15)
                                                                   : (segment.hovered ? Qt.alpha(Theme.text, 0.05) : "transparent")
                    readonly property bool first: segment.index === 0
                    readonly property bool last: segment.index === root.model.length - 1

                    // The outer ends follow the control's rounded outline: one rounded fill,
                    // reaching past the inner edge, clipped there (a translucent fill must
                    // not be drawn twice).
                    Item {
                        anchors.fill: parent
                        anchors.margins: 1
                        clip: true
                        Rectangle {
                            readonly property real r: height / 2
                            x: parent.parent.first || !parent.parent.last ? 0 : -r
                            width: parent.width + (parent.parent.first && parent.parent.last ? 0
                                                  : (parent.parent.first || parent.parent.last ? r : 0))
                            height: parent.height
                            radius: parent.parent.first || parent.parent.last ? r : 0
                            color: parent.parent.fill
                        }
                    }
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
                            id: check
                            visible: segment.selected
                                     && label.implicitWidth + width + 6 + 16 <= segment.width
                            name: "check"
                            size: 18 * Theme.uiScale
                            color: Theme.accent
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        KilnText {
                            id: label
                            width: Math.min(implicitWidth, segment.width - 16
                                            - (check.visible ? check.width + 6 : 0))
                            elide: Text.ElideRight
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
