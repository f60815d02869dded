import QtQuick
import QtQuick.Layouts
import Scrubline

// Placeholder until the section's own screen is built.
Item {
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppHeader {
            title: "Calendar"
            Layout.fillWidth: true
        }

        EmptyState {
            Layout.fillWidth: true
            Layout.fillHeight: true
            iconName: "calendar_month"
            title: "Calendar — coming soon"
        }
    }
}
