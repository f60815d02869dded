import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Add Cleaner": five unchecked inputs. "Add" with both names blank does nothing.
KilnDialog {
    id: dialog

    readonly property alias form: form

    signal saved(var email, string firstName, var hourlyRate, string lastName, var phone)

    objectName: "addCleanerDialog"
    submitButton: submit
    title: "Add Cleaner"
    preferredWidth: 400

    AddCleanerForm {
        id: form
        onSaved: (email, firstName, hourlyRate, lastName, phone) =>
                 dialog.saved(email, firstName, hourlyRate, lastName, phone)
    }

    KilnScrollPage {
        implicitWidth: dialog.preferredWidth
        implicitHeight: Math.min(fields.implicitHeight,
                                 dialog.parent ? dialog.parent.height - 200 : fields.implicitHeight)
        contentHeight: fields.implicitHeight

        ColumnLayout {
            id: fields
            width: parent.width
            spacing: Theme.spacingM

            KilnTextField {
                objectName: "firstNameField"
                Layout.fillWidth: true
                label: "First Name"
                errorText: form.nameError
                onTextChanged: form.firstName = text
            }
            KilnTextField {
                objectName: "lastNameField"
                Layout.fillWidth: true
                label: "Last Name"
                onTextChanged: form.lastName = text
            }
            KilnTextField {
                objectName: "phoneField"
                Layout.fillWidth: true
                label: "Phone"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                onTextChanged: form.phone = text
            }
            KilnTextField {
                objectName: "emailField"
                Layout.fillWidth: true
                label: "Email"
                inputMethodHints: Qt.ImhEmailCharactersOnly
                onTextChanged: form.email = text
            }
            KilnTextField {
                objectName: "rateField"
                Layout.fillWidth: true
                label: "Hourly Rate"
                errorText: form.rateError
                leadingIcon: "attach_money"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onTextChanged: form.hourlyRate = text
            }
        }
    }

    footer: DialogActions {
        KilnButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Cancel"
            onClicked: dialog.reject()
        }
        KilnButton {
            id: submit
            objectName: "addButton"
            text: "Add"
            onClicked: {
                if (form.add())
                    dialog.accept();
            }
        }
    }
}
