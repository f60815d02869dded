import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// Time picker: hour and minute boxes (type digits, or Up/Down to step), AM/PM segments.
// openAt(hour, minute) opens it; picked(hour, minute) on OK or Enter; Escape cancels.
KilnDialog {
    id: root

    property alias model: time
    property string confirmText: "OK"
    property string cancelText: "Cancel"

    signal picked(int hour, int minute)

    function openAt(hour, minute) {
        time.hour = hour;
        time.minute = minute;
        open();
    }

    function confirm() {
        // Pending typed text counts, as if the field had been left.
        hourField.commit();
        minuteField.commit();
        picked(time.hour, time.minute);
        accept();
    }

    preferredWidth: 300 * Math.max(1, Theme.uiScale * 0.9)
    title: "Select time"
    closePolicy: Popup.CloseOnPressOutside
    onOpened: {
        hourField.forceActiveFocus();
        hourField.selectAll();
    }

    TimePickerModel {
        id: time
    }

    component TimeBox: TextField {
        id: box

        property string shown
        property var enter
        property var step

        function commit() {
            if (text !== shown && !enter(text))
                text = shown;
        }

        text: shown
        onShownChanged: text = shown
        implicitWidth: 88 * Math.max(1, Theme.uiScale * 0.9)
        implicitHeight: 72 * Math.max(1, Theme.uiScale * 0.9)
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        maximumLength: 2
        inputMethodHints: Qt.ImhDigitsOnly
        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,2}/ }
        color: activeFocus ? Theme.accent : Theme.text
        font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
        font.pixelSize: Theme.displaySmall
        selectByMouse: true
        background: Rectangle {
            radius: Theme.radiusInput
            color: box.activeFocus ? Qt.alpha(Theme.accent, 0.15) : Theme.background
            border.width: box.activeFocus ? 2 : 1
            border.color: box.activeFocus ? Theme.accent : Theme.border
        }
        onEditingFinished: commit()
        Keys.onUpPressed: { commit(); step(1); selectAll(); }
        Keys.onDownPressed: { commit(); step(-1); selectAll(); }
        Keys.onReturnPressed: root.confirm()
        Keys.onEnterPressed: root.confirm()
        Keys.onEscapePressed: root.reject()
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacingL

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.spacingS

            TimeBox {
                id: hourField
                objectName: "hourField"
                shown: time.hourText
                enter: (t) => time.enterHour(t)
                step: (d) => time.stepHour(d)
                KeyNavigation.tab: minuteField
            }
            KilnText {
                text: ":"
                color: Theme.text
                font.pixelSize: Theme.displaySmall
            }
            TimeBox {
                id: minuteField
                objectName: "minuteField"
                shown: time.minuteText
                enter: (t) => time.enterMinute(t)
                step: (d) => time.stepMinute(d)
            }
        }

        SegmentedControl {
            objectName: "amPm"
            Layout.alignment: Qt.AlignHCenter
            model: ["AM", "PM"]
            currentIndex: time.pm ? 1 : 0
            onActivated: (index) => time.pm = index === 1
        }
    }

    footer: DialogActions {
        KilnButton {
            objectName: "cancelButton"
            kind: "text"
            text: root.cancelText
            onClicked: root.reject()
        }
        KilnButton {
            objectName: "okButton"
            kind: "text"
            text: root.confirmText
            onClicked: root.confirm()
        }
    }
}
