import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Add Client": five inputs and the client type, checked on "Save" only. The opener decides
// what saving means through saved(); the dialog closes without waiting for it.
KilnDialog {
    id: dialog

    readonly property alias form: form

    signal saved(string email, string firstName, string lastName, string phone,
                 var businessName, int clientType)

    objectName: "addClientDialog"
    submitButton: submit
    title: "Add Client"
    preferredWidth: 400

    AddClientForm {
        id: form
        onSaved: (email, firstName, lastName, phone, businessName, clientType) =>
                 dialog.saved(email, firstName, lastName, phone, businessName, clientType)
    }

    Flickable {
        implicitWidth: dialog.preferredWidth
        implicitHeight: Math.min(fields.implicitHeight,
                                 dialog.parent ? dialog.parent.height - 200 : fields.implicitHeight)
        contentHeight: fields.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: KilnScrollBar {}

        ColumnLayout {
            id: fields
            width: parent.width
            spacing: Theme.spacingM

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                KilnTextField {
                    objectName: "firstNameField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    label: "First Name"
                    errorText: form.firstNameError
                    onTextChanged: form.firstName = text
                }
                KilnTextField {
                    objectName: "lastNameField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    label: "Last Name"
                    errorText: form.lastNameError
                    onTextChanged: form.lastName = text
                }
            }
            KilnTextField {
                objectName: "emailField"
                Layout.fillWidth: true
                label: "Email"
                inputMethodHints: Qt.ImhEmailCharactersOnly
                errorText: form.emailError
                onTextChanged: form.email = text
            }
            KilnTextField {
                objectName: "phoneField"
                Layout.fillWidth: true
                label: "Phone"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                errorText: form.phoneError
                onTextChanged: form.phone = text
            }
            KilnTextField {
                objectName: "businessNameField"
                Layout.fillWidth: true
                label: "Business Name (optional)"
                onTextChanged: form.businessName = text
            }
            KilnComboBox {
                objectName: "clientTypeBox"
                Layout.fillWidth: true
                label: "Client Type"
                model: form.clientTypeOptions
                currentIndex: form.clientType
                onActivated: (index) => form.clientType = index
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
            objectName: "saveButton"
            text: "Save"
            onClicked: {
                if (form.save())
                    dialog.accept();
            }
        }
    }
}
