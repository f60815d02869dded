import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// One client over the whole shell: header with the status badge and the status menu, four
// summary cards and five tabs. Opened with the client's id; closed with the back arrow.
Item {
    id: page

    property string clientId
    readonly property alias viewModel: vm
    readonly property alias tabs: tabBar
    // Cards two by two would take too much of a short page: they then scroll with the overview.
    readonly property bool cardsScroll: statsGrid.columns < 4

    ClientDetailViewModel {
        id: vm
        clientId: page.clientId
    }

    function openJob(jobId) {
        AppContext.openJob(jobId);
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
            showBack: true
            title: vm.title
            titleItem.objectName: "pageTitle"
            onBackClicked: AppContext.popPage()

            titleExtras: StatusBadge {
                objectName: "headerBadge"
                visible: vm.found
                text: vm.statusName
                tint: Theme[vm.statusTone]
                fontSize: 11 * Theme.uiScale
            }

            KilnIconButton {
                objectName: "editClientButton"
                visible: vm.found
                iconName: "edit"
                toolTipText: "Edit client"
                onClicked: AppContext.openDialog(Qt.resolvedUrl("AddClientDialog.qml"),
                                                 { clientId: page.clientId })
            }
            KilnIconButton {
                id: statusButton
                objectName: "statusButton"
                visible: vm.found
                iconName: "flag"
                toolTipText: "Change status"
                onClicked: statusMenu.popup(statusButton, 0, statusButton.height)
            }
        }

        Item {
            visible: !vm.found
            Layout.fillWidth: true
            Layout.fillHeight: true
            KilnText {
                objectName: "notFoundText"
                anchors.centerIn: parent
                text: "Client not found"
                color: Theme.text
                font.pixelSize: Theme.bodyLarge
            }
        }

        InfoCards {
            visible: vm.found && !page.cardsScroll
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingL
            Layout.rightMargin: Theme.spacingL
        }

        KilnTabBar {
            id: tabBar
            objectName: "tabBar"
            visible: vm.found
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingS
            model: ["Overview", "Properties", "Jobs", "Invoices", "Notes"]
        }

        StackLayout {
            visible: vm.found
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabBar.currentIndex

            // Overview
            Flickable {
                objectName: "overviewTab"
                contentHeight: overview.implicitHeight + 2 * Theme.spacingL
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: KilnScrollBar {}

                ColumnLayout {
                    id: overview
                    x: Theme.spacingL
                    y: Theme.spacingL
                    width: parent.width - 2 * Theme.spacingL
                    spacing: Theme.spacingL

                    InfoCards {
                        visible: page.cardsScroll
                        Layout.fillWidth: true
                    }

                    FigureGrid {
                        id: statsGrid
                        Layout.fillWidth: true
                        columnSpacing: Theme.spacingS
                        rowSpacing: Theme.spacingS
                        Repeater {
                            model: vm.stats
                            delegate: StatChip {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                            }
                        }
                    }

                    SectionCard {
                        Layout.fillWidth: true
                        title: "Client Information"
                        titleItem.font.pixelSize: 16 * Theme.uiScale
                        Repeater {
                            model: vm.infoRows
                            delegate: InfoRow {
                                required label
                                required value
                                Layout.fillWidth: true
                                labelWidth: 120
                            }
                        }
                    }
                }
            }

            // Properties
            TabList {
                objectName: "propertiesTab"
                listName: "Properties"
                emptyText: "No properties"
                model: vm.properties
                delegate: RecordCard {
                    required property string propertyId
                    required property string name
                    required property string address
                    required property string typeName
                    objectName: "propertyCard"
                    width: ListView.view.width
                    title: name
                    subtitle: address
                    trailingText: typeName
                    // Opens the property's edit dialog (notes included).
                    openable: true
                    onOpened: AppContext.openEditProperty(propertyId)
                }
            }

            // Jobs
            TabList {
                objectName: "jobsTab"
                listName: "Jobs"
                emptyText: "No jobs"
                model: vm.jobs
                delegate: RecordCard {
                    required property string jobId
                    required property string iconName
                    required property string iconTone
                    required title
                    required subtitle
                    objectName: "jobCard"
                    width: ListView.view.width
                    leadingIcon: iconName
                    leadingTone: iconTone
                    openable: true
                    onOpened: page.openJob(jobId)
                }
            }

            // Invoices
            TabList {
                objectName: "invoicesTab"
                listName: "Invoices"
                emptyText: "No invoices"
                model: vm.invoices
                delegate: RecordCard {
                    required property string invoiceId
                    required property string iconName
                    required property string tone
                    required title
                    required subtitle
                    required property string statusName
                    objectName: "invoiceCard"
                    width: ListView.view.width
                    leadingIcon: iconName
                    leadingTone: tone
                    chipText: statusName
                    chipTone: tone
                    openable: true
                    onOpened: AppContext.openInvoice(invoiceId)
                }
            }

            // Notes
            Item {
                objectName: "notesTab"
                ColumnLayout {
                    anchors.centerIn: parent
                    spacing: Theme.spacingS
                    KilnIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "note_add"
                        size: 48 * Theme.uiScale
                        color: Qt.alpha(Theme.mutedText, 0.4)
                    }
                    KilnText {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Notes coming soon"
                        color: Theme.mutedText
                        font.pixelSize: Theme.bodyLarge
                    }
                }
            }
        }
    }

    KilnMenu {
        id: statusMenu
        objectName: "statusMenu"
        model: vm.statusOptions
        onTriggered: (index) => vm.setStatus(index)
    }

    // The contact cards, four in a row or two by two.
    component InfoCards: FigureGrid {
        columnSpacing: Theme.spacingS
        rowSpacing: Theme.spacingS
        Repeater {
            model: vm.cards
            delegate: InfoCard {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }
    }

    component InfoCard: Rectangle {
        id: infoCard
        required property string iconName
        required property string label
        required property string value

        implicitHeight: cardColumn.implicitHeight + 2 * Theme.spacingM
        color: Theme.surface
        radius: Theme.radiusCard
        border.width: 1
        border.color: Theme.border

        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: Theme.spacingM
            spacing: 2
            KilnIcon {
                name: infoCard.iconName
                size: 20 * Theme.uiScale
                color: Theme.accent
            }
            KilnText {
                text: infoCard.label
                color: Theme.mutedText
                font.pixelSize: 10 * Theme.uiScale
                Layout.fillWidth: true
                wrapMode: Text.Wrap
            }
            KilnText {
                objectName: "cardValue"
                text: infoCard.value
                color: Theme.text
                font.pixelSize: 13 * Theme.uiScale
                font.weight: Font.DemiBold
                // An e-mail address has no spaces: it breaks anywhere rather than lose its end.
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                Layout.fillWidth: true
            }
        }
    }

    component StatChip: Rectangle {
        id: chip
        required property string value
        required property string label
        required property string tone
        readonly property color tint: Theme[tone]

        implicitHeight: chipColumn.implicitHeight + 2 * Theme.spacingM
        color: Qt.alpha(tint, 0.10)
        radius: 8
        border.width: 1
        border.color: Qt.alpha(tint, 0.30)

        ColumnLayout {
            id: chipColumn
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.spacingS
            spacing: 2
            KilnText {
                objectName: "statValue"
                Layout.alignment: Qt.AlignHCenter
                text: chip.value
                color: chip.tint
                font.pixelSize: 18 * Theme.uiScale
                font.bold: true
            }
            KilnText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: chip.label
                color: Theme.mutedText
                font.pixelSize: 10 * Theme.uiScale
                wrapMode: Text.Wrap
            }
        }
    }

    // A tab's list of cards, or its centred empty text.
    component TabList: Item {
        id: tabList
        property string listName
        property string emptyText
        property alias model: listView.model
        property alias delegate: listView.delegate

        KilnList {
            id: listView
            accessibleName: tabList.listName
            anchors.fill: parent
            anchors.margins: Theme.spacingL
            visible: count > 0
            clip: true
            spacing: Theme.spacingS
            ScrollBar.vertical: KilnScrollBar {
                // In the margin beside the cards, not over them.
                parent: listView.parent
                anchors.top: listView.top
                anchors.bottom: listView.bottom
                anchors.left: listView.right
                anchors.leftMargin: 3
            }
        }
        KilnText {
            anchors.centerIn: parent
            visible: listView.count === 0
            text: tabList.emptyText
            color: Theme.mutedText
            font.pixelSize: Theme.bodyLarge
        }
    }

    // A tab's row; rows that open something (jobs) set openable and handle opened().
    component RecordCard: ListTile {
        id: card
        property string title
        property string subtitle
        property string leadingIcon
        property string leadingTone: "accent"
        property string trailingText
        property string chipText
        property string chipTone: "accent"

        openable: false
        accessibleName: title + ", " + subtitle
        implicitHeight: cardRow.implicitHeight + 2 * Theme.spacingM

        RowLayout {
            id: cardRow
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingL
            anchors.rightMargin: Theme.spacingL
            spacing: Theme.spacingM

            KilnIcon {
                visible: card.leadingIcon.length > 0
                name: card.leadingIcon
                size: 24 * Theme.uiScale
                color: Theme[card.leadingTone]
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KilnText {
                    objectName: "cardTitle"
                    text: card.title
                    color: Theme.text
                    font.pixelSize: 13 * Theme.uiScale
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                KilnText {
                    objectName: "cardSubtitle"
                    text: card.subtitle
                    color: Theme.mutedText
                    font.pixelSize: 12 * Theme.uiScale
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            KilnText {
                visible: card.trailingText.length > 0
                text: card.trailingText
                color: Theme.accent
                font.pixelSize: 11 * Theme.uiScale
            }
            StatusChip {
                visible: card.chipText.length > 0
                text: card.chipText
                tint: Theme[card.chipTone]
                fontSize: 10 * Theme.uiScale
            }
        }
    }
}
