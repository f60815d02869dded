import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "Properties" section: every property of every client, delete and add.
Item {
    id: screen

    readonly property alias viewModel: vm

    PropertiesViewModel { id: vm }

    // While the list is still being read at start-up, the empty state says so.
    ListStatus {
        id: propertiesStatus
        collection: "properties"
    }

    // Null when there is no client to give the property to (the view model tells the user).
    function openAddDialog() {
        if (!vm.requestAdd())
            return null;
        return AppContext.openDialog(Qt.resolvedUrl("AddPropertyDialog.qml"),
                                     { clients: vm.clientChoices() });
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
            title: "Properties"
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
                accessibleName: "Properties"
                objectName: "propertyList"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                topMargin: 4
                bottomMargin: addButton.clearance
                visible: !vm.isEmpty
                clip: true
                spacing: Theme.spacingS
                reuseItems: true
                model: vm.properties
                ScrollBar.vertical: KilnScrollBar {
                    // In the margin beside the cards, not over them.
                    parent: list.parent
                    anchors.top: list.top
                    anchors.bottom: list.bottom
                    anchors.left: list.right
                    anchors.leftMargin: 3
                }

                delegate: PropertyTile {
                    width: ListView.view.width
                    onMenuRequested: (button) => {
                        tileMenu.propertyId = propertyId;
                        tileMenu.deleteMessage = deleteMessage;
                        tileMenu.popup(button, 0, button.height);
                    }
                }
            }

            EmptyState {
                objectName: "emptyState"
                anchors.fill: parent
                visible: vm.isEmpty && vm.errorText.length === 0
                iconName: "home_work"
                title: propertiesStatus.loading ? propertiesStatus.loadingText : "No properties yet"
            }

            ErrorState {
                anchors.fill: parent
                visible: vm.errorText.length > 0
                title: "Properties could not be loaded"
                reason: vm.errorText
            }
        }
    }

    Fab {
        id: addButton
        objectName: "addPropertyButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingL
        iconName: "add_home"
        toolTipText: "Add Property"
        onClicked: screen.openAddDialog()
    }

    KilnMenu {
        id: tileMenu
        objectName: "tileMenu"
        property string propertyId
        property string deleteMessage
        model: ["Edit", "Delete"]
        onTriggered: (index) => {
            if (index === 0) {
                AppContext.openEditProperty(propertyId);
                return;
            }
            deleteDialog.propertyId = propertyId;
            deleteDialog.text = deleteMessage;
            deleteDialog.open();
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        property string propertyId
        title: "Delete Property?"
        onConfirmed: vm.removeProperty(propertyId)
    }

    component PropertyTile: ListTile {
        id: tile

        accessibleName: tile.name + ", " + tile.address + ", " + tile.clientLine
        openable: false

        required property string propertyId
        required property string name
        required property string address
        required property string clientLine
        required property string sizeText
        required property string iconName
        required property string deleteMessage

        signal menuRequested(Item button)

        objectName: "propertyTile"
        implicitHeight: row.implicitHeight + 2 * Theme.spacingM

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingL
            anchors.rightMargin: Theme.spacingS
            spacing: Theme.spacingM

            KilnIcon {
                // A type without an icon keeps the place empty.
                Layout.preferredWidth: 32 * Theme.uiScale
                name: tile.iconName
                size: 32 * Theme.uiScale
                color: Theme.accent
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                KilnText {
                    objectName: "tileTitle"
                    text: tile.name
                    color: Theme.text
                    font.pixelSize: Theme.bodyLarge
                    // Two lines, broken between words, before it is cut: large text in a narrow window.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                KilnText {
                    text: tile.address
                    color: Theme.mutedText
                    font.pixelSize: 12 * Theme.uiScale
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                KilnText {
                    objectName: "clientLine"
                    visible: tile.clientLine.length > 0
                    text: tile.clientLine
                    color: Theme.mutedText
                    font.pixelSize: 11 * Theme.uiScale
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }

            KilnText {
                objectName: "sizeText"
                visible: tile.sizeText.length > 0
                text: tile.sizeText
                color: Theme.mutedText
                font.pixelSize: 11 * Theme.uiScale
            }

            KilnIconButton {
                id: menuButton
                objectName: "tileMenuButton"
                iconName: "more_vert"
                iconColor: Theme.mutedText
                toolTipText: "More"
                Accessible.name: "More for " + tile.name
                onClicked: tile.menuRequested(menuButton)
            }
        }
    }
}
