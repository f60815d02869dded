import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Weekly Availability" of one cleaner (set cleanerId): a row per weekday with a switch for
// whether they work that day and the hours. "Save" checks the changed days and stores the week.
KilnDialog {
    id: dialog

    property string cleanerId
    readonly property alias form: form

    objectName: "availabilityDialog"
    submitButton: submit
    title: "Weekly Availability"
    preferredWidth: 440

    Component.onCompleted: form.load(cleanerId)

    AvailabilityForm {
        id: form
    }

    KilnScrollPage {
        implicitWidth: dialog.preferredWidth
        implicitHeight: Math.min(rows.implicitHeight,
                                 dialog.parent ? dialog.parent.height - 200 : rows.implicitHeight)
        contentHeight: rows.implicitHeight

        ColumnLayout {
            id: rows
            width: parent.width
            spacing: Theme.spacingS

            Repeater {
                model: form.days
                delegate: ColumnLayout {
                    id: dayRow
                    required property int index
                    required property string day
                    required property bool works
                    required property string start
                    required property string end
                    required property string error
                    Layout.fillWidth: true
                    spacing: 2

                    // The day and its hours on one line, or the hours under the day when the
                    // line is too narrow (large UI scales, narrow windows).
                    GridLayout {
                        id: line
                        Layout.fillWidth: true
                        columns: width >= dayPart.implicitWidth + hours.implicitWidth + columnSpacing ? 2 : 1
                        columnSpacing: Theme.spacingS
                        rowSpacing: 2
                        RowLayout {
                            id: dayPart
                            Layout.fillWidth: true
                            spacing: Theme.spacingS
                            KilnSwitch {
                                objectName: "worksSwitch" + dayRow.index
                                checked: dayRow.works
                                accessibleName: dayRow.day + (dayRow.works ? ", working" : ", off")
                                onToggled: form.setWorks(dayRow.index, checked)
                            }
                            KilnText {
                                text: dayRow.day
                                color: Theme.text
                                font.pixelSize: Theme.bodyMedium
                                font.weight: Font.DemiBold
                                Layout.fillWidth: true
                                Layout.minimumWidth: 90 * Theme.uiScale
                            }
                        }
                        RowLayout {
                            id: hours
                            Layout.alignment: Qt.AlignRight
                            // Under the day, the two fields share the line.
                            Layout.fillWidth: line.columns === 1
                            spacing: Theme.spacingS
                            KilnTextField {
                                objectName: "startField" + dayRow.index
                                enabled: dayRow.works
                                label: "From"
                                text: dayRow.start
                                accessibleName: dayRow.day + " from"
                                Layout.preferredWidth: 96 * Theme.uiScale
                                Layout.fillWidth: true
                                onTextChanged: form.setStart(dayRow.index, text)
                            }
                            KilnTextField {
                                objectName: "endField" + dayRow.index
                                enabled: dayRow.works
                                label: "To"
                                text: dayRow.end
                                accessibleName: dayRow.day + " to"
                                Layout.preferredWidth: 96 * Theme.uiScale
                                Layout.fillWidth: true
                                onTextChanged: form.setEnd(dayRow.index, text)
                            }
                        }
                    }
                    KilnText {
                        objectName: "dayError" + dayRow.index
                        visible: dayRow.error.length > 0
                        text: dayRow.error
                        color: Theme.error
                        font.pixelSize: Theme.labelMedium
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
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
