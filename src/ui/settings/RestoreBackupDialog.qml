import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Restore Backup": the backups of the backup folder, newest first, with their date and time and
// what they hold. Choosing one (click, Enter or Space) asks before anything is replaced; Escape
// or Close leaves everything as it is.
KilnDialog {
    id: dialog

    objectName: "restoreBackupDialog"
    title: "Restore Backup"
    preferredWidth: 480

    RestoreBackupViewModel { id: form }

    ColumnLayout {
        spacing: Theme.spacingS

        KilnText {
            objectName: "restoreFolder"
            Layout.fillWidth: true
            text: form.folderText
            color: Theme.mutedText
            font.pixelSize: Theme.labelMedium
            wrapMode: Text.WrapAnywhere
        }
        KilnText {
            objectName: "restoreStatus"
            Layout.fillWidth: true
            visible: form.statusText.length > 0
            text: form.statusText
            color: Theme.text
            wrapMode: Text.Wrap
        }
        KilnList {
            id: list
            objectName: "backupList"
            Layout.fillWidth: true
            // Present while empty too: it is the dialog's first Tab stop, rows or not.
            accessibleName: "Backups"
            implicitHeight: Math.min(contentHeight, 380 * Theme.uiScale)
            clip: true
            spacing: Theme.spacingXs
            boundsBehavior: Flickable.StopAtBounds
            model: form.backups

            delegate: ListTile {
                id: row

                required property int index
                required property url file
                required property string title
                required property string detail
                required property bool readable

                objectName: "backupRow"
                width: ListView.view.width
                implicitHeight: Math.max(56 * Theme.uiScale, content.implicitHeight + 2 * Theme.spacingS)
                accessibleName: row.title + ", " + row.detail
                openable: row.readable
                onOpened: {
                    if (!form.canRestore(row.index))
                        return;
                    // Asked over the list: "Cancel" comes back to it, "Restore" closes both.
                    const question = AppContext.openDialog(
                        Qt.resolvedUrl("DataActionDialog.qml"),
                        { action: "restore", file: row.file, backupLabel: row.title });
                    if (question)
                        question.confirmed.connect(dialog.accept);
                }

                ColumnLayout {
                    id: content
                    anchors.fill: parent
                    anchors.leftMargin: Theme.spacingL
                    anchors.rightMargin: Theme.spacingL
                    anchors.topMargin: Theme.spacingS
                    anchors.bottomMargin: Theme.spacingS
                    spacing: 2
                    KilnText {
                        objectName: "backupTitle"
                        Layout.fillWidth: true
                        text: row.title
                        color: Theme.text
                        elide: Text.ElideRight
                    }
                    KilnText {
                        objectName: "backupDetail"
                        Layout.fillWidth: true
                        text: row.detail
                        color: row.readable ? Theme.mutedText : Theme.error
                        font.pixelSize: Theme.labelMedium
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    footer: DialogActions {
        KilnButton {
            objectName: "closeButton"
            kind: "text"
            text: "Close"
            onClicked: dialog.reject()
        }
    }
}
