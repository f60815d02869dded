import QtQuick
import QtQuick.Layouts
import Scrubline

// The calendar card on a page of its own, as the Settings page lays it out: for the screenshot
// tool and the card's scene test.
Item {
    id: page

    // For the screenshot tool's rows.
    function switchOn() { card.viewModel.setSyncEnabled(true) }
    function chooseCalendar() { card.viewModel.chooseCalendar() }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppHeader {
            Layout.fillWidth: true
            title: "Calendar"
            showBack: true
            onBackClicked: AppContext.popPage()
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: 760 * Theme.uiScale
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: Theme.spacingL
            spacing: Theme.spacingM

            SectionLabel { text: "CALENDAR" }
            CalendarCard {
                id: card
                Layout.fillWidth: true
            }
        }

        Item { Layout.fillHeight: true }
    }
}
