import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "Cleaners" section: status filter, the cleaner tiles with their open jobs, delete and add.
Item {
    id: screen

    readonly property alias viewModel: vm

    CleanersViewModel { id: vm }

    function openAddDialog() {
        return AppContext.openDialog(Qt.resolvedUrl("AddCleanerDialog.qml"));
    }

    function openCleaner(id) {
        AppContext.pushPage(Qt.resolvedUrl("CleanerDetailScreen.qml"), { cleanerId: id });
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppHeader {
            Layout.fillWidth: true
            title: "Cleaners"

            KilnIconButton {
                id: filterButton
                objectName: "filterButton"
                iconName: "filter_list"
                toolTipText: "Filter by status"
                onClicked: filterMenu.popup(filterButton, 0, filterButton.height)
            }
        }

        ListNotice {
            objectName: "listNotice"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingL
            Layout.rightMargin: Theme.spacingL
            Layout.bottomMargin: visible ? Theme.spacingS : 0
            text: vm.noticeText
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            KilnList {
                id: list
                accessibleName: "Cleaners"
                objectName: "cleanerList"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                topMargin: 4
                bottomMargin: addButton.clearance
                visible: !vm.isEmpty
                clip: true
                spacing: Theme.spacingS
                model: vm.cleaners
                ScrollBar.vertical: KilnScrollBar {
                    // In the margin beside the cards, not over them.
                    parent: list.parent
                    anchors.top: list.top
                    anchors.bottom: list.bottom
                    anchors.left: list.right
                    anchors.leftMargin: 3
                }

                delegate: CleanerTile {
                    width: ListView.view.width
                    onOpened: screen.openCleaner(cleanerId)
                    onMenuRequested: (button) => {
                        tileMenu.cleanerId = cleanerId;
                        tileMenu.deleteMessage = deleteMessage;
                        tileMenu.popup(button, 0, button.height);
                    }
                }
            }

            EmptyState {
                objectName: "emptyState"
                anchors.fill: parent
                visible: vm.isEmpty && vm.errorText.length === 0
                iconName: "people_outline"
                title: vm.emptyTitle
                message: vm.emptyHint
            }

            ErrorState {
                anchors.fill: parent
                visible: vm.errorText.length > 0
                title: "Cleaners could not be loaded"
                reason: vm.errorText
            }
        }
    }

    Fab {
        id: addButton
        objectName: "addCleanerButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingL
        iconName: "person_add"
        toolTipText: "Add Cleaner"
        onClicked: screen.openAddDialog()
    }

    KilnMenu {
        id: filterMenu
        objectName: "filterMenu"
        model: vm.filterEntries
        onTriggered: (index) => vm.chooseFilter(index)
    }

    KilnMenu {
        id: tileMenu
        objectName: "tileMenu"
        property string cleanerId
        property string deleteMessage
        model: ["Edit", "Delete"]
        onTriggered: (index) => {
            if (index === 0) {
                screen.openCleaner(cleanerId);
            } else {
                deleteDialog.cleanerId = cleanerId;
                const left = vm.leftBehind(cleanerId);
                deleteDialog.text = deleteMessage + (left.length > 0 ? "\n\n" + left : "");
                deleteDialog.open();
            }
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        property string cleanerId
        title: "Delete Cleaner?"
        onConfirmed: vm.removeCleaner(cleanerId)
    }

    component CleanerTile: ListTile {
        id: tile

        accessibleName: [tile.title, tile.statusLabel, tile.jobsText].filter(part => part.length > 0).join(", ")

        required property string cleanerId
        required property string title
        required property string initials
        required property string statusLabel
        required property string statusTone
        required property bool hasPhone
        required property string phone
        required property bool hasEmail
        required property string email
        required property string jobsText
        required property string deleteMessage

        readonly property color tone: Theme[statusTone]
        readonly property real lineHeight: 12 * Theme.uiScale * 1.35

        signal menuRequested(Item button)

        objectName: "cleanerTile"
        implicitHeight: row.implicitHeight + 2 * Theme.spacingM



        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingL
            anchors.rightMargin: Theme.spacingS
            spacing: Theme.spacingM

            Avatar {
                objectName: "avatar"
                text: tile.initials
                tint: tile.tone
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                KilnText {
                    objectName: "tileTitle"
                    text: tile.title
                    color: Theme.text
                    font.pixelSize: Theme.bodyLarge
                    // Two lines, broken between words, before it is cut: large text in a narrow window.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                // A phone or e-mail that is present but empty still takes its line.
                KilnText {
                    visible: tile.hasPhone
                    text: tile.phone
                    color: Theme.mutedText
                    font.pixelSize: 12 * Theme.uiScale
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.minimumHeight: tile.lineHeight
                }
                KilnText {
                    visible: tile.hasEmail
                    text: tile.email
                    color: Theme.mutedText
                    font.pixelSize: 12 * Theme.uiScale
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.minimumHeight: tile.lineHeight
                }
                KilnText {
                    objectName: "jobsLine"
                    visible: tile.jobsText.length > 0
                    text: tile.jobsText
                    color: Theme.accent
                    font.pixelSize: 12 * Theme.uiScale
                    Layout.fillWidth: true
                }
            }

            StatusBadge {
                objectName: "statusBadge"
                text: tile.statusLabel
                tint: tile.tone
            }

            KilnIconButton {
                id: menuButton
                objectName: "tileMenuButton"
                iconName: "more_vert"
                iconColor: Theme.mutedText
                toolTipText: "More"
                Accessible.name: "More for " + tile.title
                onClicked: tile.menuRequested(menuButton)
            }
        }
    }
}
