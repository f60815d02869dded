import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "Jobs" section: the search, the ranges of days and the status filter, one card per job
// with its assign and status menus, the job page on a tap, and the schedule-job dialog. The list
// opens at today's first job: the past is above it, a scroll (or "Past") away.
Item {
    id: screen

    readonly property alias viewModel: vm

    JobsViewModel { id: vm }

    // While the list is still being read at start-up, the empty state says so.
    ListStatus {
        id: jobsStatus
        collection: "jobs"
    }

    // The add button: with no client only "Add a client first". Null when nothing opened.
    function openAddDialog() {
        if (!vm.requestAdd())
            return null;
        return AppContext.openDialog(Qt.resolvedUrl("AddJobDialog.qml"));
    }

    function openJob(jobId) {
        AppContext.openJob(jobId);
    }

    // Ctrl+F
    function focusSearch() {
        searchField.forceActiveFocus(Qt.ShortcutFocusReason);
        searchField.input.selectAll();
    }

    // At today's first job once the list is there, and again when the range changes.
    property bool placed: false
    function placeAtToday() {
        if (placed || vm.isEmpty)
            return;
        placed = true;
        Qt.callLater(() => list.positionViewAtIndex(vm.todayRow, ListView.Beginning));
    }
    Component.onCompleted: placeAtToday()
    Connections {
        target: vm
        function onResultsChanged() { screen.placeAtToday() }
        function onFilterChanged() { screen.placed = false; screen.placeAtToday() }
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
            title: "Jobs"

            KilnIconButton {
                id: filterButton
                objectName: "filterButton"
                iconName: "filter_list"
                iconColor: vm.filterIndex > 0 ? Theme.accent : Theme.text
                toolTipText: "Filter by status"
                onClicked: filterMenu.popup(filterButton, 0, filterButton.height)
            }
        }

        KilnTextField {
            id: searchField
            objectName: "searchField"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingL
            Layout.rightMargin: Theme.spacingL
            Layout.bottomMargin: Theme.spacingS
            placeholderText: "Search by client, address or job number..."
            leadingIcon: "search"
            trailingIcon: vm.searchText.length > 0 ? "clear" : ""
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

        Flow {
            objectName: "rangeChips"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingL
            Layout.rightMargin: Theme.spacingL
            Layout.bottomMargin: Theme.spacingS
            spacing: Theme.spacingS

            Repeater {
                model: vm.rangeEntries
                delegate: ChoiceChip {
                    required property int index
                    required property string modelData
                    objectName: "rangeChip" + index
                    label: modelData
                    selected: vm.rangeIndex === index
                    onClicked: vm.chooseRange(index)
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            KilnList {
                id: list
                objectName: "jobList"
                accessibleName: "Jobs"
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingL
                anchors.rightMargin: Theme.spacingL
                visible: !vm.isEmpty
                clip: true
                spacing: Theme.spacingS
                reuseItems: true
                model: vm.jobs
                bottomMargin: addButton.clearance
                ScrollBar.vertical: KilnScrollBar {
                    // In the margin beside the cards, not over them.
                    parent: list.parent
                    anchors.top: list.top
                    anchors.bottom: list.bottom
                    anchors.left: list.right
                    anchors.leftMargin: 3
                }

                delegate: JobCard {
                    width: ListView.view.width
                    onOpened: screen.openJob(jobId)
                    onAssignRequested: (button) => {
                        assignMenu.jobId = jobId;
                        assignMenu.popup(button, 0, button.height);
                    }
                    onStatusRequested: (button) => {
                        statusMenu.jobId = jobId;
                        statusMenu.completed = statusIndex === 3; // a completed job can be billed
                        statusMenu.checkedIndex = statusIndex;
                        statusMenu.popup(button, 0, button.height);
                    }
                }
            }

            EmptyState {
                objectName: "emptyState"
                anchors.fill: parent
                visible: vm.isEmpty && vm.errorText.length === 0
                iconName: "event"
                title: jobsStatus.loading ? jobsStatus.loadingText : vm.emptyText
            }

            ErrorState {
                anchors.fill: parent
                visible: vm.errorText.length > 0
                title: "Jobs could not be loaded"
                reason: vm.errorText
            }
        }
    }

    Fab {
        id: addButton
        objectName: "addJobButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingL
        iconName: "add"
        toolTipText: "Schedule Job"
        onClicked: screen.openAddDialog()
    }

    KilnMenu {
        id: filterMenu
        objectName: "filterMenu"
        model: vm.filterEntries
        checkedIndex: vm.filterIndex
        onTriggered: (index) => vm.chooseFilterEntry(index)
    }

    // The status entries, then "Create Invoice…" for a completed job.
    KilnMenu {
        id: statusMenu
        objectName: "statusMenu"
        property string jobId
        property bool completed: false
        model: {
            const entries = [];
            for (let i = 0; i < vm.statusEntries.length; ++i)
                entries.push(vm.statusEntries[i]);
            if (completed)
                entries.push({ text: "Create Invoice…", icon: "request_quote" });
            return entries;
        }
        onTriggered: (index) => {
            if (index < vm.statusEntries.length)
                vm.setStatus(jobId, index);
            else
                Qt.callLater(invoiceForJob.start, jobId);
        }
    }

    InvoiceForJob { id: invoiceForJob }

    KilnMenu {
        id: assignMenu
        objectName: "assignMenu"
        property string jobId
        model: vm.assignEntries
        onTriggered: (index) => vm.assignCleaner(jobId, index)
    }

    // One job: status icon, "client - service", address, date and time; assign and status
    // buttons at the right. A click (or Enter) opens the job.
    component JobCard: ListTile {
        id: card

        required property string jobId
        required property string iconName
        required property string iconTone
        required property string title
        required property string addressLine
        required property string dateLine
        required property bool canAssign
        required property int statusIndex

        signal assignRequested(Item button)
        signal statusRequested(Item button)

        objectName: "jobCard"
        accessibleName: title + ", " + addressLine + ", " + dateLine
        implicitHeight: row.implicitHeight + 2 * Theme.spacingM

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingL
            anchors.rightMargin: Theme.spacingS
            spacing: Theme.spacingM

            KilnIcon {
                objectName: "statusIcon"
                name: card.iconName
                size: 32 * Theme.uiScale
                color: Theme[card.iconTone]
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                KilnText {
                    objectName: "cardTitle"
                    text: card.title
                    color: Theme.text
                    font.pixelSize: Theme.bodyLarge
                    // Two lines, broken between words, before it is cut: large text in a narrow window.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                KilnText {
                    objectName: "cardAddress"
                    text: card.addressLine
                    color: Theme.mutedText
                    font.pixelSize: Theme.bodySmall
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                KilnText {
                    objectName: "cardDate"
                    text: card.dateLine
                    color: Theme.mutedText
                    font.pixelSize: Theme.bodySmall
                    // Two lines, broken between words, before it is cut: large text in a narrow window.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }

            KilnIconButton {
                id: assignButton
                objectName: "assignButton"
                visible: card.canAssign
                iconName: "person_add"
                iconColor: Theme.accent
                toolTipText: "Assign cleaner"
                Accessible.name: "Assign cleaner to " + card.title + ", " + card.dateLine
                onClicked: card.assignRequested(assignButton)
            }

            KilnIconButton {
                id: statusButton
                objectName: "statusButton"
                iconName: "more_vert"
                iconColor: Theme.mutedText
                toolTipText: "Change status"
                Accessible.name: "Change status of " + card.title + ", " + card.dateLine
                onClicked: card.statusRequested(statusButton)
            }
        }
    }
}
