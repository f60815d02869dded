import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Select Calendar": one row per writable calendar (its colour, its name, a check mark on the
// one chosen now). Choosing a row stores it and closes the dialog; Escape closes it unchanged.
KilnDialog {
    id: dialog

    property alias options: form.options

    signal saved(string calendarId)

    objectName: "selectCalendarDialog"
    title: "Select Calendar"
    preferredWidth: 360

    SelectCalendarViewModel {
        id: form
        onSaved: (calendarId) => dialog.saved(calendarId)
    }

    KilnList {
        id: list
        objectName: "calendarList"
        accessibleName: "Calendars"
        implicitWidth: dialog.preferredWidth
        implicitHeight: Math.min(contentHeight, 360 * Theme.uiScale)
        clip: true
        spacing: Theme.spacingXs
        boundsBehavior: Flickable.StopAtBounds
        model: form.options
        currentIndex: form.checkedIndex

        delegate: ListTile {
            id: row

            required property var modelData
            required property int index

            objectName: "calendarOption"
            width: ListView.view.width
            implicitHeight: Math.max(48 * Theme.uiScale, content.implicitHeight + 2 * Theme.spacingS)
            accessibleName: modelData.name
            onOpened: if (form.choose(index)) dialog.accept()

            RowLayout {
                id: content
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingL
                anchors.rightMargin: Theme.spacingL
                spacing: Theme.spacingM

                Rectangle {
                    objectName: "calendarDot"
                    implicitWidth: 12
                    implicitHeight: 12
                    radius: 6
                    color: row.modelData.color
                }
                KilnText {
                    objectName: "calendarName"
                    Layout.fillWidth: true
                    text: row.modelData.name
                    color: Theme.text
                    elide: Text.ElideRight
                }
                KilnIcon {
                    objectName: "calendarCheck"
                    visible: row.modelData.checked
                    name: "check"
                    size: 18
                    color: Theme.accent
                }
            }
        }
    }
}
