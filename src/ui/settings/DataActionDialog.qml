import QtQuick
import Scrubline

// The question before a data action that replaces everything: "clear", "demo", "import" (of
// file) or "restore" (of the backup file taken at backupLabel). It starts the action itself, so
// the answer counts even when the page that asked has been made again meanwhile.
ConfirmDialog {
    id: root

    property string action
    property url file
    property string backupLabel

    objectName: "dataActionDialog"
    title: action === "clear" ? "Clear All Data?"
         : action === "demo" ? "Load Demo Data?"
         : action === "restore" ? "Restore This Backup?" : "Import Data?"
    text: action === "clear" ? vm.clearQuestion()
        : action === "demo" ? vm.demoQuestion()
        : action === "restore" ? vm.restoreQuestion(backupLabel) : vm.importQuestion(file)
    confirmText: action === "clear" ? "Clear Everything"
               : action === "demo" ? "Load Demo"
               : action === "restore" ? "Restore" : "Import"
    confirmKind: action === "clear" ? "destructive" : "warning"

    DataCardViewModel { id: vm }

    onConfirmed: {
        if (action === "clear")
            vm.clearData();
        else if (action === "demo")
            vm.loadDemo();
        else if (action === "restore")
            vm.restoreBackup(file);
        else
            vm.importFile(file);
    }
}
