import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Add Client": five inputs and the client type, checked on "Save" only. The opener decides
// what saving means through saved(); the dialog closes without waiting for it. Opened with a
// clientId it is "Edit Client": the inputs start from the stored client, the status is offered
// too, and saving updates that client.
KilnDialog {
    id: dialog

    readonly property alias form: form
    property string clientId

    signal saved(string email, string firstName, string lastName, string phone,
                 var businessName, int clientType)

    objectName: "addClientDialog"
    submitButton: submit
    title: form.editing ? "Edit Client" : "Add Client"
    preferredWidth: 400

    Component.onCompleted: {
        if (clientId.length === 0 || !form.load(clientId))
            return;
        firstNameField.text = form.firstName;
        lastNameField.text = form.lastName;
        emailField.text = form.email;
        phoneField.text = form.phone;
        businessNameField.text = form.businessName;
    }

    AddClientForm {
        id: form
        onSaved: (email, firstName, lastName, phone, businessName, clientType) =>
                 dialog.saved(email, firstName, lastName, phone, businessName, clientType)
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

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                KilnTextField {
                    id: firstNameField
                    objectName: "firstNameField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    label: "First Name"
                    errorText: form.firstNameError
                    onTextChanged: form.firstName = text
                }
                KilnTextField {
                    id: lastNameField
                    objectName: "lastNameField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    label: "Last Name"
                    errorText: form.lastNameError
                    onTextChanged: form.lastName = text
                }
            }
            KilnTextField {
                id: emailField
                objectName: "emailField"
                Layout.fillWidth: true
                label: "Email"
                inputMethodHints: Qt.ImhEmailCharactersOnly
                errorText: form.emailError
                onTextChanged: form.email = text
            }
            KilnTextField {
                id: phoneField
                objectName: "phoneField"
                Layout.fillWidth: true
                label: "Phone"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                errorText: form.phoneError
                onTextChanged: form.phone = text
            }
            KilnTextField {
                id: businessNameField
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
            KilnComboBox {
                objectName: "clientStatusBox"
                visible: form.editing
                Layout.fillWidth: true
                label: "Status"
                model: form.statusOptions
                currentIndex: form.status
                onActivated: (index) => form.status = index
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
