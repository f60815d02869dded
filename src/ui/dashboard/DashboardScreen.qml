import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "Dashboard" section: a greeting, four figures, the next open jobs and the quick actions.
Item {
    id: screen

    readonly property alias viewModel: vm

    DashboardViewModel { id: vm }

    function addClient() {
        return AppContext.openAddClient();
    }
    function scheduleJob() {
        if (!vm.requestClientForm())
            return null;
        return AppContext.openAddJob();
    }
    function openInvoices() {
        AppContext.openInvoices();
    }
    function addProperty() {
        if (!vm.requestClientForm())
            return null;
        return AppContext.openAddProperty(vm.clientChoices());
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
            title: "Dashboard"

            KilnIconButton {
                objectName: "devLogButton"
                iconName: "terminal"
                toolTipText: "Dev Log"
                onClicked: AppContext.openDialog(Qt.resolvedUrl("DevLogDialog.qml"))
            }
        }

        ErrorState {
            objectName: "dashboardError"
            visible: vm.errorText.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            title: vm.errorTitle
            reason: vm.errorText
        }

        KilnScrollPage {
            id: body
            objectName: "dashboardBody"
            visible: vm.errorText.length === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 2 * Theme.spacingL

            ColumnLayout {
                id: column
                x: Math.max(Theme.spacingL, (body.width - width) / 2)
                y: Theme.spacingL
                width: Math.min(body.width - 2 * Theme.spacingL, 1000 * Theme.uiScale)
                spacing: Theme.spacingL

                // Wrapped, so that at large UI scales they do not push the column past the window.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingXs
                    KilnText {
                        Layout.fillWidth: true
                        text: "Welcome back!"
                        color: Theme.text
                        font.pixelSize: Theme.headlineSmall
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                    KilnText {
                        Layout.fillWidth: true
                        text: "Here's what's happening today."
                        color: Theme.mutedText
                        font.pixelSize: Theme.bodyMedium
                        wrapMode: Text.Wrap
                    }
                }

                FigureGrid {
                    id: figures
                    objectName: "figures"
                    Layout.fillWidth: true

                    StatCard {
                        objectName: "todaysJobsCard"
                        label: "Today's Jobs"
                        value: vm.todaysJobs
                        iconName: "today"
                        tone: "accent"
                    }
                    StatCard {
                        objectName: "activeClientsCard"
                        label: "Active Clients"
                        value: vm.activeClients
                        iconName: "people"
                        tone: "success"
                    }
                    StatCard {
                        objectName: "outstandingCard"
                        label: "Outstanding"
                        value: vm.outstanding
                        iconName: "attach_money"
                        tone: "warning"
                    }
                    StatCard {
                        objectName: "overdueCard"
                        label: "Overdue"
                        value: vm.overdue
                        iconName: "warning"
                        tone: "error"
                    }
                }

                SectionCard {
                    objectName: "upcomingCard"
                    Layout.fillWidth: true
                    title: "Upcoming Jobs"
                    spacing: Theme.spacingM

                    Repeater {
                        model: vm.upcoming
                        delegate: UpcomingJobRow {
                            Layout.fillWidth: true
                        }
                    }

                    KilnText {
                        objectName: "upcomingLoading"
                        visible: vm.jobsLoading
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: Theme.spacingM
                        Layout.bottomMargin: Theme.spacingM
                        text: "Loading jobs…"
                        color: Theme.mutedText
                        font.pixelSize: Theme.bodyMedium
                    }

                    Column {
                        objectName: "noUpcoming"
                        visible: !vm.hasUpcoming && !vm.jobsLoading
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: Theme.spacingM
                        Layout.bottomMargin: Theme.spacingM
                        spacing: Theme.spacingS
                        KilnIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "calendar_today"
                            size: 40 * Theme.uiScale
                            color: Qt.alpha(Theme.mutedText, 0.5)
                        }
                        KilnText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "No upcoming jobs"
                            color: Theme.mutedText
                            font.pixelSize: Theme.bodyMedium
                        }
                    }
                }

                SectionCard {
                    objectName: "quickActionsCard"
                    Layout.fillWidth: true
                    title: "Quick Actions"

                    Flow {
                        Layout.fillWidth: true
                        spacing: Theme.spacingS

                        KilnButton {
                            objectName: "addClientAction"
                            kind: "outlined"
                            iconName: "person_add"
                            text: "Add Client"
                            onClicked: screen.addClient()
                        }
                        KilnButton {
                            objectName: "scheduleJobAction"
                            kind: "outlined"
                            iconName: "calendar_month"
                            text: "Schedule Job"
                            onClicked: screen.scheduleJob()
                        }
                        KilnButton {
                            objectName: "createInvoiceAction"
                            kind: "outlined"
                            iconName: "receipt"
                            text: "Create Invoice"
                            onClicked: screen.openInvoices()
                        }
                        KilnButton {
                            objectName: "addPropertyAction"
                            kind: "outlined"
                            iconName: "home_work"
                            text: "Add Property"
                            onClicked: screen.addProperty()
                        }
                    }
                }
            }
        }
    }
}
