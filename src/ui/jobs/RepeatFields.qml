import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// How a cleaning repeats and when the series ends, over a RepeatForm that the holder of the
// fields owns (it sets the first visit's day on it). The end's fields show only while it repeats.
ColumnLayout {
    id: fields

    required property RepeatForm repeatForm

    spacing: Theme.spacingM

    KilnComboBox {
        id: repeatBox
        objectName: "repeatBox"
        Layout.fillWidth: true
        label: "Repeat"
        leadingIcon: "repeat"
        model: fields.repeatForm.repeatOptions
        currentIndex: fields.repeatForm.repeatIndex
        onActivated: (index) => fields.repeatForm.repeatIndex = index
    }

    // Side by side where there is room, stacked in a narrow window or at a large text size.
    GridLayout {
        visible: fields.repeatForm.repeats
        Layout.fillWidth: true
        columns: fields.width < 440 * Theme.uiScale ? 1 : 2
        columnSpacing: Theme.spacingM
        rowSpacing: Theme.spacingM

        KilnComboBox {
            id: endBox
            objectName: "repeatEndBox"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "Ends"
            leadingIcon: "event_busy"
            model: fields.repeatForm.endOptions
            currentIndex: fields.repeatForm.endIndex
            onActivated: (index) => fields.repeatForm.endIndex = index
        }
        KilnTextField {
            objectName: "repeatCountField"
            visible: fields.repeatForm.endIndex === 1
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "Visits"
            leadingIcon: "format_list_numbered"
            text: fields.repeatForm.visitCount
            inputMethodHints: Qt.ImhDigitsOnly
            errorText: fields.repeatForm.error
            onTextChanged: fields.repeatForm.visitCount = text
        }
        KilnFieldButton {
            objectName: "repeatEndDateField"
            visible: fields.repeatForm.endIndex === 2
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "Last Day"
            leadingIcon: "event"
            text: fields.repeatForm.endDateText
            onClicked: endPicker.openAt(fields.repeatForm.endDateIso, fields.repeatForm.firstDateIso,
                                        fields.repeatForm.lastEndDateIso)
        }
    }

    KilnText {
        objectName: "repeatError"
        visible: fields.repeatForm.repeats && fields.repeatForm.endIndex === 2 && !fields.repeatForm.valid
        text: fields.repeatForm.error
        color: Theme.error
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    KilnDatePicker {
        id: endPicker
        objectName: "repeatEndPicker"
        onPicked: (iso) => fields.repeatForm.endDateIso = iso
    }
}
