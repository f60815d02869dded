import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "CALENDAR" section's card: the calendar link switch and, while the link is on, the choice
// of the calendar the jobs go into.
SectionCard {
    id: card

    readonly property alias viewModel: vm

    padding: Theme.spacingS
    spacing: 0

    CalendarCardViewModel {
        id: vm
        onCalendarChoiceRequested: (options) => {
            const dialog = AppContext.openDialog(Qt.resolvedUrl("SelectCalendarDialog.qml"),
                                                 { options: options });
            if (dialog)
                dialog.saved.connect(vm.calendarChosen);
        }
    }

    SettingsEntry {
        objectName: "calendarSyncEntry"
        iconName: "calendar_today"
        title: "Sync to Calendar"
        subtitle: "Create calendar events for scheduled jobs"
        onClicked: vm.setSyncEnabled(!vm.syncEnabled)
        KilnSwitch {
            objectName: "calendarSyncSwitch"
            accessibleName: "Sync to Calendar"
            focusPolicy: Qt.NoFocus // the entry is the Tab stop
            checked: vm.syncEnabled
            onToggled: {
                vm.setSyncEnabled(checked);
                checked = Qt.binding(() => vm.syncEnabled);
            }
        }
    }

    Divider {
        visible: vm.syncEnabled
    }

    SettingsEntry {
        objectName: "calendarChoiceEntry"
        visible: vm.syncEnabled
        iconName: "event_note"
        title: "Calendar"
        subtitle: vm.calendarSubtitle
        onClicked: vm.chooseCalendar()
        KilnIcon {
            name: "chevron_right"
            color: Theme.mutedText
        }
    }
}
