import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// Month-grid date picker. openAt("yyyy-MM-dd", first, last) opens it; picked(iso) on OK or Enter.
// Keys: arrows move the day, Page Up / Page Down the month, Enter accepts, Escape cancels.
// Days outside [first, last] are drawn faded and cannot be chosen.
KilnDialog {
    id: root

    property alias model: days
    property string confirmText: "OK"
    property string cancelText: "Cancel"

    signal picked(string iso)

    function openAt(selectedIso, firstIso, lastIso) {
        days.setup(selectedIso, firstIso || "", lastIso || "");
        open();
    }

    function confirm() {
        picked(days.selectedIso);
        accept();
    }

    preferredWidth: 328 * Math.max(1, Theme.uiScale * 0.9)
    padding: Theme.spacingL
    closePolicy: Popup.CloseOnPressOutside
    onOpened: grid.forceActiveFocus()

    DatePickerModel {
        id: days
    }

    header: ColumnLayout {
        spacing: 2
        KilnText {
            text: "Select date"
            color: Theme.mutedText
            font.pixelSize: Theme.labelMedium
            Layout.topMargin: Theme.spacingL
            Layout.leftMargin: Theme.spacingXl
        }
        KilnText {
            objectName: "selectedText"
            text: days.selectedText
            color: Theme.text
            font.pixelSize: Theme.headlineSmall
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingXl
            Layout.rightMargin: Theme.spacingXl
            Layout.bottomMargin: Theme.spacingS
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacingS

        RowLayout {
            Layout.fillWidth: true
            KilnText {
                objectName: "monthTitle"
                text: days.monthTitle
                color: Theme.text
                font.pixelSize: Theme.titleSmall
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingS
            }
            KilnIconButton {
                objectName: "previousMonth"
                iconName: "chevron_left"
                toolTipText: "Previous month"
                enabled: days.canShowPreviousMonth
                onClicked: days.showMonthOffset(-1)
            }
            KilnIconButton {
                objectName: "nextMonth"
                iconName: "chevron_right"
                toolTipText: "Next month"
                enabled: days.canShowNextMonth
                onClicked: days.showMonthOffset(1)
            }
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            Repeater {
                model: days.weekdayLabels
                KilnText {
                    required property string modelData
                    width: grid.cellSize
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    color: Theme.mutedText
                    font.pixelSize: Theme.bodySmall
                    font.weight: Font.DemiBold
                }
            }
        }

        Grid {
            id: grid
            objectName: "dayGrid"

            // Grows with the text size, but seven always fit the dialog (a narrow window at 200 %).
            readonly property real cellSize: Math.min(40 * Math.max(1, Theme.uiScale * 0.85),
                                                      Math.floor(root.availableWidth / 7))

            Layout.alignment: Qt.AlignHCenter
            columns: 7
            focus: true
            activeFocusOnTab: true

            Keys.onPressed: (event) => {
                switch (event.key) {
                case Qt.Key_Left: days.moveDays(-1); break;
                case Qt.Key_Right: days.moveDays(1); break;
                case Qt.Key_Up: days.moveDays(-7); break;
                case Qt.Key_Down: days.moveDays(7); break;
                case Qt.Key_PageUp: days.moveMonths(-1); break;
                case Qt.Key_PageDown: days.moveMonths(1); break;
                case Qt.Key_Return:
                case Qt.Key_Enter: root.confirm(); break;
                case Qt.Key_Escape: root.reject(); break;
                default: return;
                }
                event.accepted = true;
            }

            Repeater {
                model: days

                delegate: AbstractButton {
                    id: cell

                    required property int index
                    required property int day
                    required property bool inMonth
                    required property bool selectable
                    required property bool selected
                    required property bool isToday

                    objectName: "day" + index
                    width: grid.cellSize
                    height: grid.cellSize
                    enabled: selectable
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    Accessible.name: String(day)
                    Accessible.selected: selected
                    Accessible.onPressAction: if (enabled) clicked()
                    onClicked: {
                        days.selectCell(index);
                        grid.forceActiveFocus();
                    }

                    background: Rectangle {
                        anchors.centerIn: parent
                        width: Math.min(cell.width, cell.height) - 4
                        height: width
                        radius: width / 2
                        color: cell.selected ? Theme.accent
                                             : (cell.hovered && cell.selectable ? Qt.alpha(Theme.text, 0.08) : "transparent")
                        border.width: cell.isToday && !cell.selected ? 1 : 0
                        border.color: Theme.accent
                    }

                    contentItem: KilnText {
                        text: cell.day
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Theme.bodyMedium
                        font.bold: cell.selected || cell.isToday
                        color: cell.selected ? Theme.onAccent
                                             : (cell.isToday ? Theme.accent
                                                             : (cell.inMonth ? Theme.text : Theme.mutedText))
                        opacity: !cell.selectable ? 0.3 : (cell.inMonth ? 1 : 0.5)
                    }
                }
            }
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
