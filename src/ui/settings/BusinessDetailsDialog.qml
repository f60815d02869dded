import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Scrubline

// "Business Details": what every invoice document shows at its head and foot, and the tax rate
// new invoices use.
KilnDialog {
    id: dialog

    readonly property alias form: form

    function chooseLogo() {
        const answer = AppContext.dialogAnswer("logo");
        if (answer === undefined)
            logoDialog.open();
        else if (answer.length > 0)
            form.chooseLogo("file://" + answer);
    }

    objectName: "businessDialog"
    title: "Business Details"
    submitButton: saveButton
    preferredWidth: 480

    BusinessForm { id: form }

    FileDialog {
        id: logoDialog
        title: "Choose a Logo"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Pictures (*.png *.jpg *.jpeg)"]
        // Declared inside a pop-up, it finds its window through the overlay.
        parentWindow: dialog.parent ? dialog.parent.Window.window : null
        onAccepted: form.chooseLogo(selectedFile)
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
                objectName: "businessNameField"
                Layout.fillWidth: true
                label: "Business Name"
                text: form.name
                onTextChanged: form.name = text
            }
            KilnTextArea {
                objectName: "businessAddressField"
                Layout.fillWidth: true
                label: "Address"
                lines: 3
                text: form.address
                onTextChanged: form.address = text
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS
                KilnTextField {
                    objectName: "businessPhoneField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Phone"
                    text: form.phone
                    onTextChanged: form.phone = text
                }
                KilnTextField {
                    objectName: "businessEmailField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Email"
                    text: form.email
                    onTextChanged: form.email = text
                }
            }
            KilnTextField {
                objectName: "taxRateField"
                Layout.fillWidth: true
                label: "Tax Rate (%)"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: form.taxRate
                errorText: form.taxRateError
                onTextChanged: form.taxRate = text
            }
            KilnTextArea {
                objectName: "paymentInstructionsField"
                Layout.fillWidth: true
                label: "Payment Instructions"
                placeholderText: "e.g., Checks payable to …; bank transfer to …"
                lines: 3
                text: form.paymentInstructions
                onTextChanged: form.paymentInstructions = text
            }

            KilnText {
                text: "Logo"
                color: Theme.mutedText
                font.pixelSize: Theme.labelMedium
                font.weight: Font.DemiBold
            }
            Image {
                objectName: "logoPreview"
                visible: form.hasLogo
                Layout.preferredWidth: Math.min(fields.width, 300)
                Layout.preferredHeight: 100
                fillMode: Image.PreserveAspectFit
                horizontalAlignment: Image.AlignLeft
                source: form.logoUrl
                Accessible.role: Accessible.Graphic
                Accessible.name: "Logo"
            }
            KilnText {
                objectName: "logoError"
                visible: form.logoError.length > 0
                text: form.logoError
                color: Theme.error
                font.pixelSize: Theme.bodySmall
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            RowLayout {
                spacing: Theme.spacingS
                KilnButton {
                    objectName: "chooseLogoButton"
                    kind: "text"
                    iconName: "image"
                    text: form.hasLogo ? "Change Logo…" : "Choose Logo…"
                    onClicked: dialog.chooseLogo()
                }
                KilnButton {
                    objectName: "removeLogoButton"
                    visible: form.hasLogo
                    kind: "text"
                    text: "Remove Logo"
                    onClicked: form.removeLogo()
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
            id: saveButton
            objectName: "saveButton"
            text: "Save"
            enabled: form.canSave
            onClicked: {
                if (form.save())
                    dialog.accept();
            }
        }
    }
}
