import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Scrubline

// The "DATA" card: export, CSV exports for the accountant, import, the automatic backups (restore
// one, their folder, how many are kept), clear and load demo. The one running shows its progress
// in place of its icon and subtitle; the others wait until it ends.
SectionCard {
    id: card

    padding: Theme.spacingS

    DataCardViewModel { id: vm }

    function askImport(fileUrl) {
        AppContext.openDialog(Qt.resolvedUrl("DataActionDialog.qml"),
                              { action: "import", file: fileUrl });
    }

    function chooseImportFile() {
        const answer = AppContext.dialogAnswer("file");
        if (answer === undefined)
            fileDialog.open();
        else if (answer.length > 0)
            askImport("file://" + answer);
    }

    function chooseBackupFolder() {
        const answer = AppContext.dialogAnswer("folder");
        if (answer === undefined)
            folderDialog.open();
        else if (answer.length > 0)
            vm.chooseBackupFolder("file://" + answer);
    }

    FolderDialog {
        id: folderDialog
        title: "Choose Backup Folder"
        currentFolder: vm.backupFolderUrl
        onAccepted: vm.chooseBackupFolder(selectedFolder)
    }

    FileDialog {
        id: fileDialog
        title: "Choose a Backup File"
        fileMode: FileDialog.OpenFile
        nameFilters: ["JSON files (*.json)"]
        onAccepted: card.askImport(selectedFile)
    }

    SettingsEntry {
        objectName: "exportEntry"
        iconName: "file_upload"
        title: "Export Data"
        subtitle: vm.running === "export" ? vm.progressText : "Export all data as JSON"
        busy: vm.running === "export"
        enabled: !vm.busy
        onClicked: vm.exportData()
    }
    Divider {}
    SettingsEntry {
        objectName: "csvEntry"
        iconName: "table_view"
        title: "Export CSV…"
        subtitle: "Invoices, payments or clients for your accountant"
        enabled: !vm.busy
        onClicked: AppContext.openDialog(Qt.resolvedUrl("CsvExportDialog.qml"))
    }
    Divider {}
    SettingsEntry {
        objectName: "importEntry"
        iconName: "file_download"
        title: "Import Data"
        subtitle: vm.running === "import" ? vm.progressText : "Restore from JSON backup"
        busy: vm.running === "import"
        enabled: !vm.busy
        onClicked: card.chooseImportFile()
    }
    Divider {}
    SettingsEntry {
        objectName: "restoreEntry"
        iconName: "restore"
        title: "Restore\u2026"
        subtitle: vm.running === "restore" ? vm.progressText : vm.backupStatusText
        subtitleLines: 2
        busy: vm.running === "restore"
        enabled: !vm.busy
        onClicked: AppContext.openDialog(Qt.resolvedUrl("RestoreBackupDialog.qml"))
        KilnIcon { name: "chevron_right"; color: Theme.mutedText }
    }
    Divider {}
    SettingsEntry {
        objectName: "backupFolderEntry"
        iconName: "folder"
        title: "Backup Folder"
        subtitle: vm.backupFolderText
        subtitleLines: 2
        onClicked: card.chooseBackupFolder()
        KilnIcon { name: "chevron_right"; color: Theme.mutedText }
    }
    Divider {}
    SettingsEntry {
        objectName: "backupKeepEntry"
        iconName: "layers"
        title: "Backups Kept"
        subtitle: vm.backupKeepText
        onClicked: AppContext.openDialog(Qt.resolvedUrl("BackupKeepDialog.qml"))
        KilnIcon { name: "edit"; size: 18; color: Theme.mutedText }
    }
    Divider {}
    SettingsEntry {
        objectName: "clearEntry"
        iconName: "delete_forever"
        iconColor: Theme.error
        title: "Clear All Data"
        subtitle: vm.running === "clear" ? vm.progressText
                                         : "Remove all clients, jobs, invoices \u2014 start fresh"
        busy: vm.running === "clear"
        enabled: !vm.busy
        onClicked: AppContext.openDialog(Qt.resolvedUrl("DataActionDialog.qml"), { action: "clear" })
    }
    Divider {}
    SettingsEntry {
        objectName: "demoEntry"
        iconName: "science"
        iconColor: Theme.warning
        title: "Load Demo Data"
        subtitle: vm.running === "demo" ? vm.progressText
                                        : "Clear everything and load sample clients/jobs for testing"
        busy: vm.running === "demo"
        enabled: !vm.busy
        onClicked: AppContext.openDialog(Qt.resolvedUrl("DataActionDialog.qml"), { action: "demo" })
    }
}
