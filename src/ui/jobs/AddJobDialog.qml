import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Schedule Job": client, one of its properties, service type, date, time slot and estimated
// hours. "Schedule" writes the job itself; on success saved() tells the opener and the dialog
// closes, on failure the snack bar says why and the dialog stays as it is. Opened with a jobId it
// is "Edit Job": the client and property stay, the notes can be written, and a clash of the
// job's cleaners at the new time is named under the fields.
KilnDialog {
    id: dialog

    readonly property alias form: form
    property string jobId

    signal saved(string clientId, string propertyId, int serviceType, string scheduledDate,
                 string timeSlot, real estimatedHours)

    // For a visit of a series: 0 changes it alone, 1 it and the visits after it.
    property int scope: 0

    function schedule() {
        if (form.save(scope))
            dialog.accept();
    }

    objectName: "addJobDialog"
    submitButton: scheduleButton
    title: form.editing ? "Edit Job" : "Schedule Job"

    Component.onCompleted: {
        if (jobId.length === 0 || !form.load(jobId))
            return;
        clientNotesField.text = form.clientNotes;
        internalNotesField.text = form.internalNotes;
    }
    preferredWidth: 400

    AddJobForm {
        id: form
        onSaved: (clientId, propertyId, serviceType, scheduledDate, timeSlot, estimatedHours) =>
                 dialog.saved(clientId, propertyId, serviceType, scheduledDate, timeSlot,
                              estimatedHours)
    }

    KilnScrollPage {
        id: flick
        implicitWidth: dialog.preferredWidth
        implicitHeight: Math.min(fields.implicitHeight,
                                 dialog.parent ? dialog.parent.height - 200 : fields.implicitHeight)
        contentHeight: fields.implicitHeight

        ColumnLayout {
            id: fields
            width: parent.width
            spacing: Theme.spacingM

            KilnComboBox {
                id: clientBox
                objectName: "clientBox"
                Layout.fillWidth: true
                label: "Client"
                model: form.clients
                textRole: "text"
                valueRole: "value"
                currentIndex: form.clientIndex
                enabled: !form.editing
                Accessible.name: "Client"
                onActivated: (index) => form.clientIndex = index
            }
            KilnComboBox {
                objectName: "propertyBox"
                Layout.fillWidth: true
                label: "Property"
                model: form.properties
                textRole: "text"
                valueRole: "value"
                currentIndex: form.propertyIndex
                enabled: !form.editing
                Accessible.name: "Property"
                onActivated: (index) => form.propertyIndex = index
            }
            KilnComboBox {
                objectName: "serviceTypeBox"
                Layout.fillWidth: true
                label: "Service Type"
                model: form.serviceTypeOptions
                currentIndex: form.serviceType
                Accessible.name: "Service Type"
                onActivated: (index) => form.serviceType = index
            }

            // The date row opens the picker (click, Enter or Space).
            AbstractButton {
                id: dateRow
                objectName: "dateRow"
                Layout.fillWidth: true
                // The height and text inset of the fields around it.
                implicitHeight: 56 * Math.min(1.2, Theme.uiScale)
                leftPadding: 16
                rightPadding: 12
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: form.dateText
                Accessible.onPressAction: clicked()
                onClicked: datePicker.openAt(form.dateIso, form.firstDateIso, form.lastDateIso)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                background: Rectangle {
                    radius: Theme.radiusInput
                    color: dateRow.hovered ? Qt.tint(Theme.surface, Qt.alpha(Theme.text, 0.04))
                                           : Theme.surface
                    border.width: dateRow.visualFocus ? 2 : 1
                    border.color: dateRow.visualFocus ? Theme.accent : Theme.border
                }
                contentItem: RowLayout {
                    spacing: Theme.spacingS
                    KilnText {
                        objectName: "dateText"
                        Layout.fillWidth: true
                        text: form.dateText
                        color: Theme.text
                        font.pixelSize: Theme.bodyLarge
                        elide: Text.ElideRight
                    }
                    KilnIcon {
                        name: "calendar_today"
                        size: 22 * Theme.uiScale
                        color: Theme.accent
                    }
                }
            }

            KilnTextField {
                id: slotField
                objectName: "timeSlotField"
                Layout.fillWidth: true
                label: "Time Slot (e.g. 09:00-11:00)"
                text: form.timeSlot
                onTextChanged: form.timeSlot = text
                accessibleName: "Time Slot"
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingS

                KilnText {
                    text: "Estimated Hours: "
                    color: Theme.mutedText
                    font.pixelSize: Theme.bodyMedium
                }
                KilnSlider {
                    id: hoursSlider
                    objectName: "hoursSlider"
                    Layout.fillWidth: true
                    from: form.minHours
                    to: form.maxHours
                    stepSize: form.hoursStep
                    value: form.hours
                    valueText: form.hoursText
                    accessibleName: "Estimated Hours " + form.hoursText
                    onMoved: form.hours = value
                }
                KilnText {
                    objectName: "hoursText"
                    text: form.hoursText
                    color: Theme.text
                    font.pixelSize: Theme.bodyMedium
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignRight
                    Layout.preferredWidth: hoursMetrics.advanceWidth
                }
                TextMetrics {
                    id: hoursMetrics
                    font.pixelSize: Theme.bodyMedium
                    font.weight: Font.DemiBold
                    text: "88.8h" // the widest text, so the slider keeps its length
                }
            }
            RepeatFields {
                objectName: "addJobRepeat"
                visible: !form.editing
                repeatForm: form.repeat
                Layout.fillWidth: true
            }
            KilnText {
                visible: form.editing && form.isVisit
                text: "This job is one visit of a repeat cleaning. Apply the changes to:"
                color: Theme.mutedText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            SegmentedControl {
                objectName: "scopeControl"
                visible: form.editing && form.isVisit
                Layout.fillWidth: true
                model: ["This visit", "This and following"]
                currentIndex: dialog.scope
                onActivated: (index) => dialog.scope = index
            }
            KilnTextArea {
                id: clientNotesField
                objectName: "clientNotesField"
                visible: form.editing
                Layout.fillWidth: true
                label: "Client Notes"
                onTextChanged: form.clientNotes = text
            }
            KilnTextArea {
                id: internalNotesField
                objectName: "internalNotesField"
                visible: form.editing
                Layout.fillWidth: true
                label: "Internal Notes"
                onTextChanged: form.internalNotes = text
            }
            KilnText {
                objectName: "clashText"
                visible: text.length > 0
                Layout.fillWidth: true
                text: form.clashText
                color: Theme.warning
                font.pixelSize: Theme.bodyMedium
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }

    KilnDatePicker {
        id: datePicker
        objectName: "datePicker"
        onPicked: (iso) => form.dateIso = iso
    }

    footer: DialogActions {
        KilnButton {
            objectName: "cancelButton"
            kind: "text"
            text: "Cancel"
            onClicked: dialog.reject()
        }
        KilnButton {
            id: scheduleButton
            objectName: "scheduleButton"
            text: form.editing ? "Save" : "Schedule"
            enabled: form.canSchedule && (form.editing || form.repeat.valid)
            onClicked: dialog.schedule()
        }
    }
}
