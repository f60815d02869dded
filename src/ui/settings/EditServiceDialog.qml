import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Edit Service" (opened with a serviceId) or "Add Service": name, description, price, hours,
// list order and, when editing, whether it can be booked.
KilnDialog {
    id: dialog

    property string serviceId
    readonly property alias form: form

    objectName: "serviceDialog"
    submitButton: submit
    title: form.editing ? "Edit Service" : "Add Service"
    preferredWidth: 420

    Component.onCompleted: {
        if (serviceId.length > 0)
            form.load(serviceId);
        nameField.text = form.name;
        descriptionField.text = form.description;
        priceField.text = form.price;
        hoursField.text = form.hours;
        orderField.text = form.order;
    }

    ServiceForm { id: form }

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
                id: nameField
                objectName: "serviceNameField"
                Layout.fillWidth: true
                label: "Name"
                errorText: form.nameError
                onTextChanged: form.name = text
            }
            KilnTextArea {
                id: descriptionField
                objectName: "descriptionField"
                Layout.fillWidth: true
                label: "Description"
                onTextChanged: form.description = text
            }
            // Price, hours and order side by side, or one under another when they would be
            // too narrow to read (large UI scales).
            GridLayout {
                id: figures
                Layout.fillWidth: true
                columns: width >= 360 * Theme.uiScale ? 3 : 1
                columnSpacing: Theme.spacingS
                rowSpacing: Theme.spacingS
                KilnTextField {
                    id: priceField
                    objectName: "priceField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    label: "Price"
                    leadingIcon: "attach_money"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    errorText: form.priceError
                    onTextChanged: form.price = text
                }
                KilnTextField {
                    id: hoursField
                    objectName: "serviceHoursField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    label: "Hours"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    errorText: form.hoursError
                    onTextChanged: form.hours = text
                }
                KilnTextField {
                    id: orderField
                    objectName: "orderField"
                    Layout.preferredWidth: 80 * Theme.uiScale
                    Layout.fillWidth: figures.columns === 1
                    Layout.alignment: Qt.AlignTop
                    label: "Order"
                    inputMethodHints: Qt.ImhDigitsOnly
                    errorText: form.orderError
                    onTextChanged: form.order = text
                }
            }
            RowLayout {
                visible: form.editing
                Layout.fillWidth: true
                KilnText {
                    text: "Can be booked"
                    color: Theme.text
                    font.pixelSize: Theme.bodyLarge
                    Layout.fillWidth: true
                }
                KilnSwitch {
                    objectName: "activeSwitch"
                    accessibleName: "Can be booked"
                    checked: form.active
                    onToggled: form.active = checked
                }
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
