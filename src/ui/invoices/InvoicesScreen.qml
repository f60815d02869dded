import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "Invoices" section (also pushed as a page from the dashboard, with a back arrow): the
// status menu, the invoice tiles with their outstanding amounts (a tile opens the invoice's
// page), delete and create.
Item {
    id: screen

    readonly property alias viewModel: vm
    // As a page over the shell (the dashboard's "Create Invoice"), the header has a back arrow.
    property bool asPage: false

    InvoicesViewModel { id: vm }

    // While the list is still being read at start-up, the empty state says so.
    ListStatus {
        id: invoicesStatus
        collection: "invoices"
    }

    // Null when there is no client to bill (the view model tells the user).
    function openAddDialog() {
        if (!vm.requestCreate())
            return null;
        return AppContext.openDialog(Qt.resolvedUrl("CreateInvoiceDialog.qml"));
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
            title: "Invoices"
            showBack: screen.asPage
            onBackClicked: AppContext.popPage()

            KilnIconButton {
                id: filterButton
                objectName: "filterButton"
                iconName: "filter_list"
                toolTipText: "Filter"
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
                objectName: "invoiceList"
                accessibleName: "Invoices"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                topMargin: 4
                bottomMargin: addButton.clearance
                visible: !vm.isEmpty
                clip: true
                spacing: Theme.spacingS
                reuseItems: true
                model: vm.invoices
                ScrollBar.vertical: KilnScrollBar {
                    parent: list.parent
                    anchors.top: list.top
                    anchors.bottom: list.bottom
                    anchors.left: list.right
                    anchors.leftMargin: 3
                }

                delegate: InvoiceTile {
                    width: ListView.view.width
                    onMenuRequested: (button) => {
                        tileMenu.invoiceId = invoiceId;
                        tileMenu.deleteMessage = deleteMessage;
                        tileMenu.popup(button, 0, button.height);
                    }
                }
            }

            EmptyState {
                objectName: "emptyState"
                anchors.fill: parent
                visible: vm.isEmpty && vm.errorText.length === 0
                iconName: "receipt_long"
                title: invoicesStatus.loading ? invoicesStatus.loadingText : "No invoices yet"
            }

            ErrorState {
                anchors.fill: parent
                visible: vm.errorText.length > 0
                title: "Invoices could not be loaded"
                reason: vm.errorText
            }
        }
    }

    Fab {
        id: addButton
        objectName: "addInvoiceButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingL
        iconName: "add"
        toolTipText: "Create Invoice"
        onClicked: screen.openAddDialog()
    }

    KilnMenu {
        id: filterMenu
        objectName: "filterMenu"
        model: vm.filterEntries
        checkedIndex: vm.filterIndex
        onTriggered: (index) => vm.chooseFilter(index)
    }

    KilnMenu {
        id: tileMenu
        objectName: "tileMenu"
        property string invoiceId
        property string deleteMessage
        model: ["Delete"]
        onTriggered: {
            deleteDialog.invoiceId = invoiceId;
            deleteDialog.text = deleteMessage;
            deleteDialog.open();
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        property string invoiceId
        title: "Delete Invoice?"
        onConfirmed: vm.removeInvoice(invoiceId)
    }

    component InvoiceTile: ListTile {
        id: tile

        required property string invoiceId
        required property string invoiceNumber
        required property string statusLabel
        required property string statusTone
        required property string leadIcon
        required property string leadTone
        required property string clientLine
        required property string dueLine
        required property bool hasOutstanding
        required property string outstandingLine
        required property string deleteMessage

        signal menuRequested(Item button)

        objectName: "invoiceTile"
        accessibleName: tile.invoiceNumber + ", " + tile.statusLabel + ", " + tile.clientLine
                        + ", " + tile.dueLine + (tile.hasOutstanding ? ", " + tile.outstandingLine : "")
        onOpened: AppContext.openInvoice(tile.invoiceId)
        implicitHeight: row.implicitHeight + 2 * Theme.spacingM

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingL
            anchors.rightMargin: Theme.spacingS
            spacing: Theme.spacingM

            KilnIcon {
                objectName: "leadIcon"
                name: tile.leadIcon
                size: 32 * Theme.uiScale
                color: Theme[tile.leadTone]
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                // The status goes under the number when both do not fit side by side.
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.spacingS
                    KilnText {
                        objectName: "tileTitle"
                        width: Math.min(implicitWidth, parent.width)
                        text: tile.invoiceNumber
                        color: Theme.text
                        font.pixelSize: Theme.bodyLarge
                        font.weight: Font.DemiBold
                        // Two lines before it is cut (a number breaks anywhere): large text in a narrow window.
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    StatusChip {
                        objectName: "statusChip"
                        text: tile.statusLabel
                        tint: Theme[tile.statusTone]
                        radius: 8
                        fontSize: 10 * Theme.uiScale
                    }
                }
                KilnText {
                    objectName: "clientLine"
                    text: tile.clientLine
                    color: Theme.mutedText
                    font.pixelSize: 12 * Theme.uiScale
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                KilnText {
                    objectName: "dueLine"
                    text: tile.dueLine
                    color: Theme.mutedText
                    font.pixelSize: 12 * Theme.uiScale
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                KilnText {
                    objectName: "outstandingLine"
                    visible: tile.hasOutstanding
                    text: tile.outstandingLine
                    color: Theme.warning
                    font.pixelSize: 12 * Theme.uiScale
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            KilnIconButton {
                id: menuButton
                objectName: "tileMenuButton"
                iconName: "more_vert"
                iconColor: Theme.mutedText
                toolTipText: "More"
                Accessible.name: "More for " + tile.invoiceNumber
                onClicked: tile.menuRequested(menuButton)
            }
        }
    }
}
