import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Add Property" over the client list it is opened with (set clients before opening). The
// opener decides what saving means through saved(); the dialog closes without waiting for it.
// Opened with a propertyId it is "Edit Property": the inputs start from the stored property and
// saving updates it.
KilnDialog {
    id: dialog

    readonly property alias form: form
    property alias clients: form.clients
    property string propertyId

    signal saved(string clientId, string name, string address, string city, string state,
                 string zipCode, int propertyType, var squareFeet, var bedrooms, var bathrooms)

    objectName: "addPropertyDialog"
    submitButton: submit
    title: form.editing ? "Edit Property" : "Add Property"
    preferredWidth: 420

    Component.onCompleted: {
        if (propertyId.length === 0 || !form.load(propertyId))
            return;
        const inputs = [[nameField, form.name], [addressField, form.address],
                        [cityField, form.city], [stateField, form.state],
                        [zipField, form.zipCode], [squareFeetField, form.squareFeet],
                        [bedroomsField, form.bedrooms], [bathroomsField, form.bathrooms],
                        [accessNotesField, form.accessNotes],
                        [cleaningNotesField, form.cleaningNotes]];
        for (const [field, value] of inputs)
            field.text = value;
    }

    AddPropertyForm {
        id: form
        onSaved: (clientId, name, address, city, state, zipCode, propertyType, squareFeet,
                  bedrooms, bathrooms) =>
                 dialog.saved(clientId, name, address, city, state, zipCode, propertyType,
                              squareFeet, bedrooms, bathrooms)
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

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                KilnComboBox {
                    objectName: "clientBox"
                    Layout.fillWidth: true
                    label: "Client"
                    model: form.clients
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: form.clientIndex
                    errorText: form.clientError
                    onActivated: (index) => form.clientIndex = index
                }
                KilnText {
                    objectName: "clientError"
                    visible: form.clientError.length > 0
                    text: form.clientError
                    color: Theme.error
                    font.pixelSize: Theme.labelMedium
                    leftPadding: 16
                }
            }
            KilnTextField {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                label: "Property Name"
                errorText: form.nameError
                onTextChanged: form.name = text
            }
            KilnTextField {
                id: addressField
                objectName: "addressField"
                Layout.fillWidth: true
                label: "Address"
                errorText: form.addressError
                onTextChanged: form.address = text
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS

                KilnTextField {
                    id: cityField
                    objectName: "cityField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    label: "City"
                    errorText: form.cityError
                    onTextChanged: form.city = text
                }
                KilnTextField {
                    id: stateField
                    objectName: "stateField"
                    // 60 px leaves the kit's padded label no room: "State" must read whole.
                    Layout.preferredWidth: 72 * Theme.uiScale
                    Layout.alignment: Qt.AlignTop
                    label: "State"
                    text: "ME"
                    onTextChanged: form.state = text
                }
                KilnTextField {
                    id: zipField
                    objectName: "zipField"
                    // Five digits whole, with the kit's padding.
                    Layout.preferredWidth: 96 * Theme.uiScale
                    Layout.alignment: Qt.AlignTop
                    label: "ZIP"
                    errorText: form.zipError
                    onTextChanged: form.zipCode = text
                }
            }
            KilnComboBox {
                objectName: "propertyTypeBox"
                Layout.fillWidth: true
                label: "Property Type"
                model: form.propertyTypeOptions
                currentIndex: form.propertyType
                onActivated: (index) => form.propertyType = index
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS

                KilnTextField {
                    id: squareFeetField
                    objectName: "squareFeetField"
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Sq Ft"
                    errorText: form.squareFeetError
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextChanged: form.squareFeet = text
                }
                KilnTextField {
                    id: bedroomsField
                    objectName: "bedroomsField"
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Beds"
                    errorText: form.bedroomsError
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextChanged: form.bedrooms = text
                }
                KilnTextField {
                    id: bathroomsField
                    objectName: "bathroomsField"
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Baths"
                    errorText: form.bathroomsError
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextChanged: form.bathrooms = text
                }
            }
            KilnTextArea {
                id: accessNotesField
                objectName: "accessNotesField"
                Layout.fillWidth: true
                label: "Access Notes"
                placeholderText: "Key code, parking, alarm…"
                onTextChanged: form.accessNotes = text
            }
            KilnTextArea {
                id: cleaningNotesField
                objectName: "cleaningNotesField"
                Layout.fillWidth: true
                label: "Cleaning Notes"
                placeholderText: "Pets, products to use or avoid…"
                onTextChanged: form.cleaningNotes = text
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
