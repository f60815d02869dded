import QtQuick
import QtQuick.Layouts
import Scrubline

// Placeholder until the dashboard is built. It already watches the clients list, so a list that
// cannot be loaded shows its error here while the rest of the app keeps working.
Item {
    ListStatus {
        id: clients
        collection: "clients"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppHeader {
            title: "Dashboard"
            Layout.fillWidth: true
        }

        ErrorState {
            objectName: "clientsError"
            visible: clients.hasError
            Layout.fillWidth: true
            Layout.fillHeight: true
            title: clients.errorTitle
            reason: clients.errorText
        }

        EmptyState {
            visible: !clients.hasError
            Layout.fillWidth: true
            Layout.fillHeight: true
            iconName: "dashboard"
            title: "Dashboard — coming soon"
        }
    }
}
