import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The sync folder's changelog, newest first: one card per change with what was done to which
// record, by which device, when, and the first changed fields.
Item {
    id: page

    readonly property alias viewModel: vm

    SyncLogViewModel {
        id: vm
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppHeader {
            objectName: "pageHeader"
            Layout.fillWidth: true
            title: "Sync Log"
            showBack: true
            onBackClicked: AppContext.popPage()

            KilnIconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                toolTipText: "Refresh"
                onClicked: vm.refresh()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "loadingIndicator"
                anchors.centerIn: parent
                visible: vm.loading
                running: vm.loading
            }

            EmptyState {
                objectName: "noEntries"
                anchors.fill: parent
                visible: !vm.loading && vm.entries.count === 0
                iconName: "history"
                title: "No sync activity yet"
            }

            ListView {
                id: list
                objectName: "logList"
                anchors.fill: parent
                anchors.margins: Theme.spacingS
                visible: !vm.loading && vm.entries.count > 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: vm.entries
                ScrollBar.vertical: KilnScrollBar {}

                delegate: Item {
                    id: entry

                    required property int index
                    required property string icon
                    required property string tone
                    required property string title
                    required property string byLine
                    required property string idLine
                    required property var changes
                    required property string moreLine
                    required property string time

                    // Readable lines on a wide window: the cards stop growing at 760 px.
                    width: Math.min(list.width, 760 * Theme.uiScale)
                    x: (list.width - width) / 2
                    implicitHeight: card.implicitHeight + 2 * Theme.spacingXs

                    KilnCard {
                        id: card
                        objectName: "logEntry"
                        x: Theme.spacingS
                        y: Theme.spacingXs
                        width: parent.width - 2 * Theme.spacingS
                        implicitHeight: body.implicitHeight + 2 * padding
                        padding: Theme.spacingM
                        Accessible.role: Accessible.ListItem
                        Accessible.name: entry.title + ", " + entry.byLine + ", " + entry.time

                        RowLayout {
                            id: body
                            width: parent.width
                            spacing: Theme.spacingL

                            KilnIcon {
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 2
                                name: entry.icon
                                size: 24 * Theme.uiScale
                                color: Theme[entry.tone]
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                KilnText {
                                    objectName: "entryTitle"
                                    Layout.fillWidth: true
                                    text: entry.title
                                    color: Theme.text
                                    font.pixelSize: Theme.bodyMedium
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideRight
                                }
                                KilnText {
                                    objectName: "entryBy"
                                    Layout.fillWidth: true
                                    text: entry.byLine
                                    color: Theme.mutedText
                                    font.pixelSize: Theme.labelMedium
                                    elide: Text.ElideRight
                                }
                                KilnText {
                                    objectName: "entryId"
                                    Layout.fillWidth: true
                                    text: entry.idLine
                                    color: Theme.mutedText
                                    font.pixelSize: Theme.labelSmall
                                    elide: Text.ElideRight
                                }
                                Item {
                                    visible: entry.changes.length > 0
                                    implicitHeight: 2
                                }
                                Repeater {
                                    model: entry.changes
                                    delegate: KilnText {
                                        required property var modelData
                                        objectName: "changeLine"
                                        Layout.fillWidth: true
                                        text: modelData.text
                                        font.italic: modelData.italic
                                        color: Theme.mutedText
                                        font.pixelSize: Theme.labelSmall
                                        wrapMode: Text.Wrap
                                    }
                                }
                                KilnText {
                                    objectName: "moreLine"
                                    visible: entry.moreLine.length > 0
                                    Layout.fillWidth: true
                                    text: entry.moreLine
                                    color: Theme.mutedText
                                    font.pixelSize: Theme.labelSmall
                                }
                            }
                            KilnText {
                                objectName: "entryTime"
                                Layout.alignment: Qt.AlignTop
                                text: entry.time
                                color: Theme.mutedText
                                font.pixelSize: Theme.labelSmall
                            }
                        }
                    }
                }
            }
        }
    }
}
