import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "Clients" section: search, status filter, the client tiles, delete and add.
Item {
    id: screen

    readonly property alias viewModel: vm

    ClientsViewModel { id: vm }

    // While the list is still being read at start-up, the empty state says so.
    ListStatus {
        id: clientsStatus
        collection: "clients"
    }

    // Ctrl+F
    function focusSearch() {
        searchField.forceActiveFocus(Qt.ShortcutFocusReason);
        searchField.input.selectAll();
    }

    function openAddDialog() {
        return AppContext.openDialog(Qt.resolvedUrl("AddClientDialog.qml"));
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
            title: "Clients"

            KilnIconButton {
                id: filterButton
                objectName: "filterButton"
                iconName: "filter_list"
                toolTipText: "Filter"
                onClicked: statusSheet.open()
            }
        }

        KilnTextField {
            id: searchField
            objectName: "searchField"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingL
            Layout.rightMargin: Theme.spacingL
            Layout.bottomMargin: Theme.spacingS
            placeholderText: "Search clients..."
            leadingIcon: "search"
            trailingIcon: vm.showClear ? "clear" : ""
            onTextChanged: vm.searchText = text
            onTrailingClicked: vm.clearSearch()

            Connections {
                target: vm
                function onSearchTextChanged() {
                    if (searchField.text !== vm.searchText)
                        searchField.text = vm.searchText;
                }
            }
        }

        ChoiceChip {
            objectName: "statusChip"
            visible: vm.hasStatusFilter
            Layout.leftMargin: Theme.spacingL
            Layout.bottomMargin: Theme.spacingS
            label: vm.statusChipText
            iconName: "close"
            selected: true
            Accessible.name: "Clear status filter"
            onClicked: vm.clearStatusFilter()
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            KilnList {
                id: list
                accessibleName: "Clients"
                objectName: "clientList"
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingL
                anchors.rightMargin: Theme.spacingL
                visible: !vm.isEmpty
                clip: true
                spacing: Theme.spacingS
                reuseItems: true
                model: vm.clients
                bottomMargin: addButton.clearance
                ScrollBar.vertical: KilnScrollBar {
                    // In the margin beside the cards, not over them.
                    parent: list.parent
                    anchors.top: list.top
                    anchors.bottom: list.bottom
                    anchors.left: list.right
                    anchors.leftMargin: 3
                }

                delegate: ClientTile {
                    width: ListView.view.width
                    onOpened: pages.openClient(clientId)
                    onMenuRequested: (button) => {
                        tileMenu.clientId = clientId;
                        tileMenu.deleteMessage = deleteMessage;
                        tileMenu.popup(button, 0, button.height);
                    }
                }
            }

            KilnText {
                objectName: "emptyText"
                anchors.centerIn: parent
                visible: vm.isEmpty && vm.errorText.length === 0
                text: clientsStatus.loading ? clientsStatus.loadingText : vm.emptyText
                color: Theme.mutedText
                font.pixelSize: Theme.bodyLarge
            }

            ErrorState {
                anchors.fill: parent
                visible: vm.errorText.length > 0
                title: "Clients could not be loaded"
                reason: vm.errorText
            }
        }
    }

    Fab {
        id: addButton
        objectName: "addClientButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingL
        iconName: "person_add"
        toolTipText: "Add Client"
        onClicked: screen.openAddDialog()
    }

    QtObject {
        id: pages
        function openClient(id) {
            AppContext.pushPage(Qt.resolvedUrl("ClientDetailScreen.qml"), { clientId: id });
        }
    }

    BottomSheet {
        id: statusSheet
        objectName: "statusSheet"
        model: vm.statusSheetEntries
        selectedIndex: vm.statusSheetIndex
        onChosen: (index) => vm.chooseStatusEntry(index)
    }

    KilnMenu {
        id: tileMenu
        objectName: "tileMenu"
        property string clientId
        property string deleteMessage
        model: ["Delete"]
        onTriggered: {
            deleteDialog.clientId = clientId;
            const left = vm.leftBehind(clientId);
            deleteDialog.text = deleteMessage + (left.length > 0 ? "\n\n" + left : "");
            deleteDialog.open();
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        property string clientId
        title: "Delete Client?"
        onConfirmed: vm.removeClient(clientId)
    }

    component ClientTile: ListTile {
        id: tile

        accessibleName: tile.displayName + ", " + tile.subtitle + ", " + tile.statusName

        required property string clientId
        required property string displayName
        required property string subtitle
        required property string initials
        required property string statusName
        required property string statusTone
        required property string deleteMessage

        signal menuRequested(Item button)

        objectName: "clientTile"
        implicitHeight: row.implicitHeight + 2 * Theme.spacingM



        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingL
            anchors.rightMargin: Theme.spacingS
            spacing: Theme.spacingM

            Avatar {
                text: tile.initials
                tint: Theme.accent
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                KilnText {
                    objectName: "tileTitle"
                    text: tile.displayName
                    color: Theme.text
                    font.pixelSize: Theme.bodyLarge
                    // Two lines, broken between words, before it is cut: large text in a narrow window.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                KilnText {
                    text: tile.subtitle
                    color: Theme.mutedText
                    font.pixelSize: 12 * Theme.uiScale
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }

            StatusBadge {
                objectName: "statusBadge"
                text: tile.statusName
                tint: Theme[tile.statusTone]
            }

            KilnIconButton {
                id: menuButton
                objectName: "tileMenuButton"
                iconName: "more_vert"
                iconColor: Theme.mutedText
                toolTipText: "More"
                // Says whose row it is: a list reads many of them.
                Accessible.name: "More for " + tile.displayName
                onClicked: tile.menuRequested(menuButton)
            }
        }
    }
}
