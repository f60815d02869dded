import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Scrubline

// The "DATA SHARING" section's two cards: this device and its shared folder, then the sync log
// and device management (both only once a folder is set).
ColumnLayout {
    id: cards

    spacing: Theme.spacingM

    SyncCardViewModel { id: vm }

    // The name first when the device has none; no name, no folder.
    function chooseFolder() {
        if (!vm.hasDeviceName) {
            const dialog = nameDevice();
            if (dialog)
                dialog.closed.connect(() => { if (vm.hasDeviceName) openFolderDialog(); });
            return;
        }
        openFolderDialog();
    }

    function nameDevice() {
        return AppContext.openDialog(Qt.resolvedUrl("DeviceNameDialog.qml"),
                                     { initialName: vm.deviceName });
    }

    function openFolderDialog() {
        const answer = AppContext.dialogAnswer("folder");
        if (answer === undefined)
            folderDialog.open();
        else if (answer.length > 0)
            vm.chooseFolder("file://" + answer);
    }

    FolderDialog {
        id: folderDialog
        title: "Choose Sync Directory"
        currentFolder: vm.folderDialogStart
        onAccepted: vm.chooseFolder(selectedFolder)
    }

    SectionCard {
        Layout.fillWidth: true
        padding: Theme.spacingS

        SettingsEntry {
            objectName: "deviceNameEntry"
            iconName: "phone_android"
            title: "Device Name"
            subtitle: vm.deviceNameText
            onClicked: cards.nameDevice()
            KilnIcon { name: "edit"; size: 18; color: Theme.mutedText }
        }
        Divider {}
        SettingsEntry {
            objectName: "syncDirectoryEntry"
            iconName: "folder_shared"
            title: "Sync Directory"
            subtitle: vm.folderText
            subtitleLines: 2
            onClicked: cards.chooseFolder()
            KilnIcon { name: "chevron_right"; color: Theme.mutedText }
        }
        Divider {}
        SettingsEntry {
            objectName: "enableSyncEntry"
            iconName: "sync"
            title: "Enable Sync"
            subtitle: "Watch shared folder for changes from other devices"
            enabled: vm.hasFolder
            onClicked: vm.setSyncEnabled(!vm.syncEnabled)
            KilnSwitch {
                objectName: "enableSyncSwitch"
                accessibleName: "Enable Sync"
                focusPolicy: Qt.NoFocus // the entry is the Tab stop
                enabled: vm.hasFolder
                checked: vm.syncEnabled
                onToggled: vm.setSyncEnabled(checked)
            }
        }
        Divider {}
        SettingsEntry {
            objectName: "lastSyncedEntry"
            iconName: "schedule"
            iconColor: Theme.mutedText
            title: "Last synced"
            subtitle: vm.lastSyncedText
            clickable: false
        }
        Divider {}
        SettingsEntry {
            objectName: "syncNowEntry"
            iconName: "sync"
            title: "Sync Now"
            subtitle: vm.syncing ? "Syncing\u2026"
                                 : vm.otherWorkText.length > 0
                                   ? vm.otherWorkText
                                   : "Export local data and import remote changes"
            subtitleLines: 2
            busy: vm.syncing
            enabled: !vm.syncing && vm.hasFolder && vm.otherWorkText.length === 0
            onClicked: vm.syncNow()
        }
    }

    SectionCard {
        Layout.fillWidth: true
        padding: Theme.spacingS

        SettingsEntry {
            objectName: "syncLogEntry"
            iconName: "history"
            title: "Sync Log"
            subtitle: "View changelog of all synced data changes"
            enabled: vm.hasFolder
            onClicked: AppContext.pushPage(Qt.resolvedUrl("SyncLogScreen.qml"))
            KilnIcon { name: "chevron_right"; color: Theme.mutedText }
        }
        Divider {}
        SettingsEntry {
            objectName: "manageDevicesEntry"
            iconName: "devices"
            title: "Manage Devices"
            subtitle: "Approve/remove synced devices, manage permissions"
            enabled: vm.hasFolder
            onClicked: AppContext.pushPage(Qt.resolvedUrl("ManageDevicesScreen.qml"))
            KilnIcon { name: "chevron_right"; color: Theme.mutedText }
        }
    }
}
