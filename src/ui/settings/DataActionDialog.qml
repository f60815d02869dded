import QtQuick
import Scrubline

// The question before a data action that replaces everything: "clear", "demo" or "import" (of
// file). It starts the action itself, so the answer counts even when the page that asked has
// been made again meanwhile.
ConfirmDialog {
    id: root

    property string action
    property url file

    objectName: "dataActionDialog"
    title: action === "clear" ? "Clear All Data?"
         : action === "demo" ? "Load Demo Data?" : "Import Data?"
    text: action === "clear" ? vm.clearQuestion()
        : action === "demo" ? vm.demoQuestion() : vm.importQuestion(file)
    confirmText: action === "clear" ? "Clear Everything"
               : action === "demo" ? "Load Demo" : "Import"
    confirmKind: action === "clear" ? "destructive" : "warning"

    DataCardViewModel { id: vm }

    onConfirmed: {
        if (action === "clear")
            vm.clearData();
        else if (action === "demo")
            vm.loadDemo();
        else
            vm.importFile(file);
    }
}
