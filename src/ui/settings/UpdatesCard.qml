import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "UPDATES" card: whether the check runs at start-up, and a check on demand.
SectionCard {
    id: card

    readonly property alias viewModel: vm

    padding: Theme.spacingS
    spacing: 0

    UpdatesCardViewModel { id: vm }

    SettingsEntry {
        objectName: "autoCheckEntry"
        iconName: "update"
        title: "Auto-Check for Updates"
        subtitle: "Check on startup"
        onClicked: vm.autoCheck = !vm.autoCheck
        KilnSwitch {
            id: autoCheckSwitch
            objectName: "autoCheckSwitch"
            accessibleName: "Auto-Check for Updates"
            focusPolicy: Qt.NoFocus // the entry is the Tab stop
            checked: vm.autoCheck
            onToggled: {
                vm.autoCheck = checked;
                // The stored value decides, also when storing failed.
                checked = Qt.binding(() => vm.autoCheck);
            }
        }
    }

    Divider {}

    SettingsEntry {
        objectName: "checkUpdatesEntry"
        iconName: "refresh"
        title: "Check for Updates"
        subtitle: vm.versionText
        busy: vm.checking
        onClicked: vm.checkForUpdates()
    }
}
