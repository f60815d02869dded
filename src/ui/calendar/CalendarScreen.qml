import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "Calendar" section: the month (2 weeks, week) grid with status dots, and the jobs of the
// selected day; a job card opens the job page. Side by side when there is room, else stacked.
// The header's day sheet covers every cleaner on the selected day.
Item {
    id: screen

    readonly property alias viewModel: vm
    readonly property bool wide: width >= 760

    CalendarViewModel { id: vm }

    // While the list is still being read at start-up, the empty state says so.
    ListStatus {
        id: jobsStatus
        collection: "jobs"
    }

    function openDaySheet() {
        return AppContext.openDaySheet("", vm.selectedIso);
    }

    function openJob(jobId) {
        AppContext.openJob(jobId);
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppHeader {
            id: calendarHeader
            Layout.fillWidth: true
            title: "Calendar"

            KilnIconButton {
                objectName: "daySheetButton"
                iconName: "assignment"
                toolTipText: "Day Sheet…"
                onClicked: screen.openDaySheet()
            }
            KilnIconButton {
                objectName: "todayButton"
                iconName: "today"
                toolTipText: "Go to today"
                onClicked: vm.goToToday()
            }
        }

        GridLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            columns: screen.wide ? 3 : 1
            rowSpacing: 0
            columnSpacing: 0

            ColumnLayout {
                id: calendarPanel
                objectName: "calendarPanel"
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: !screen.wide
                Layout.preferredWidth: screen.wide ? Math.min(screen.width * 0.5, 560 * Theme.uiScale) : -1
                Layout.leftMargin: Theme.spacingL
                Layout.rightMargin: Theme.spacingL
                Layout.bottomMargin: Theme.spacingS
                spacing: Theme.spacingXs

                // Left arrow, the month title, the format button, right arrow; when the title
                // would not fit on the line beside the button (narrow, large type), the button
                // goes under them.
                GridLayout {
                    id: pager
                    readonly property bool stacked: titleWidth.advanceWidth + formatButton.implicitWidth
                                                    + 2 * previousButton.implicitWidth + 4 * columnSpacing > width
                    Layout.fillWidth: true
                    columnSpacing: Theme.spacingXs
                    rowSpacing: Theme.spacingXs

                    TextMetrics {
                        id: titleWidth
                        text: vm.monthTitle
                        font: monthTitle.font
                    }
                    KilnIconButton {
                        id: previousButton
                        Layout.row: 0
                        Layout.column: 0
                        objectName: "previousPage"
                        iconName: "chevron_left"
                        toolTipText: vm.previousText
                        enabled: vm.canMovePrevious
                        onClicked: vm.moveMonth(-1)
                    }
                    KilnText {
                        id: monthTitle
                        Layout.row: 0
                        Layout.column: 1
                        objectName: "monthTitle"
                        text: vm.monthTitle
                        color: Theme.text
                        font.pixelSize: Theme.titleMedium
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        // Narrow and large type: the year goes under the month (shrinking it to
                        // fit made it unreadable at 200 %).
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    AbstractButton {
                        id: formatButton
                        Layout.row: pager.stacked ? 1 : 0
                        Layout.column: pager.stacked ? 0 : 2
                        Layout.columnSpan: pager.stacked ? 3 : 1
                        Layout.alignment: Qt.AlignHCenter
                        objectName: "formatButton"
                        focusPolicy: Qt.TabFocus
                        hoverEnabled: true
                        leftPadding: Theme.spacingM
                        rightPadding: Theme.spacingM
                        topPadding: Theme.spacingXs
                        bottomPadding: Theme.spacingXs
                        Accessible.name: vm.nextFormatLabel
                        Accessible.onPressAction: clicked()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: vm.nextFormat()

                        FocusRing { radius: height / 2 + 3 }

                        contentItem: KilnText {
                            text: vm.nextFormatLabel
                            color: Theme.accent
                            font.pixelSize: Theme.labelLarge
                            font.weight: Font.DemiBold
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: formatButton.pressed ? Qt.alpha(Theme.accent, 0.16)
                                                        : (formatButton.hovered ? Qt.alpha(Theme.accent, 0.08) : "transparent")
                            border.width: 1
                            border.color: Theme.accent
                        }
                    }
                    KilnIconButton {
                        Layout.row: 0
                        Layout.column: pager.stacked ? 2 : 3
                        objectName: "nextPage"
                        iconName: "chevron_right"
                        toolTipText: vm.nextText
                        enabled: vm.canMoveNext
                        onClicked: vm.moveMonth(1)
                    }
                }

                Row {
                    Layout.fillWidth: true
                    Repeater {
                        model: vm.weekdays
                        KilnText {
                            required property string label
                            required property bool weekend
                            width: calendarPanel.width / 7
                            horizontalAlignment: Text.AlignHCenter
                            text: label
                            color: Theme.mutedText
                            opacity: weekend ? 0.6 : 1
                            font.pixelSize: Theme.labelSmall
                            font.weight: Font.DemiBold
                        }
                    }
                }

                // The days: one Tab stop. Arrows move the focused day (and select it), Page Up
                // and Page Down the month, Enter or Space chooses the focused day.
                Control {
                    id: grid
                    objectName: "calendarGrid"

                    readonly property real cellWidth: width / 7
                    // Wide, the weeks share the height beside the day's list (a short window at
                    // a large UI scale would cut the last week off); narrow, the page scrolls.
                    readonly property real cellHeight: Math.round(screen.wide
                        ? Math.min(58 * Theme.uiScale, (screen.height - calendarHeader.height - y - Theme.spacingS)
                                                       / Math.max(1, Math.ceil(vm.cells.count / 7)))
                        : 46 * Theme.uiScale)
                    // The ring marks the keyboard's day once keys are in use, not after a click.
                    property bool keysInUse: false

                    Layout.fillWidth: true
                    implicitHeight: Math.ceil(vm.cells.count / 7) * cellHeight
                    focusPolicy: Qt.TabFocus
                    padding: 0
                    Accessible.role: Accessible.Table
                    Accessible.name: vm.monthTitle
                    onActiveFocusChanged: if (!activeFocus) keysInUse = false

                    Keys.onPressed: (event) => {
                        switch (event.key) {
                        case Qt.Key_Left: vm.moveFocus(-1); break;
                        case Qt.Key_Right: vm.moveFocus(1); break;
                        case Qt.Key_Up: vm.moveFocus(-7); break;
                        case Qt.Key_Down: vm.moveFocus(7); break;
                        case Qt.Key_PageUp: vm.moveMonth(-1); break;
                        case Qt.Key_PageDown: vm.moveMonth(1); break;
                        case Qt.Key_Return:
                        case Qt.Key_Enter:
                        case Qt.Key_Space: vm.chooseDay(vm.focusedIndex); break;
                        default: return;
                        }
                        keysInUse = true;
                        event.accepted = true;
                    }

                    contentItem: Grid {
                        columns: 7

                        Repeater {
                            model: vm.cells

                            delegate: AbstractButton {
                                id: cell

                                required property int index
                                required property int day
                                required property string iso
                                required property bool outOfRange
                                required property string style
                                required property var dots
                                required property string accessibleName

                                objectName: "calendarDay" + index
                                width: grid.cellWidth
                                height: grid.cellHeight
                                enabled: !outOfRange
                                focusPolicy: Qt.NoFocus
                                hoverEnabled: true
                                Accessible.role: Accessible.Button
                                Accessible.name: accessibleName
                                Accessible.selected: style === "selected"
                                Accessible.onPressAction: if (enabled) clicked()
                                onClicked: {
                                    vm.chooseDay(index);
                                    grid.keysInUse = false;
                                    grid.forceActiveFocus(Qt.MouseFocusReason);
                                }

                                readonly property real circleSize: Math.min(width - 4, height - 12, (screen.wide ? 40 : 36) * Theme.uiScale)

                                background: Item {
                                    Rectangle {
                                        id: circle
                                        x: (cell.width - width) / 2
                                        y: (cell.height - 10 - height) / 2
                                        width: cell.circleSize
                                        height: width
                                        radius: width / 2
                                        color: cell.style === "selected" ? Theme.accent
                                             : cell.style === "today" ? Qt.alpha(Theme.accent, 0.3)
                                             : cell.hovered && cell.enabled ? Qt.alpha(Theme.text, 0.08)
                                             : "transparent"
                                    }
                                    // The keyboard's place.
                                    Rectangle {
                                        anchors.centerIn: circle
                                        width: circle.width + 6
                                        height: width
                                        radius: width / 2
                                        color: "transparent"
                                        border.width: 2
                                        border.color: Theme.accent
                                        visible: grid.activeFocus && (grid.visualFocus || grid.keysInUse)
                                                 && cell.index === vm.focusedIndex
                                    }
                                }

                                contentItem: Item {
                                    KilnText {
                                        x: (cell.width - width) / 2
                                        y: (cell.height - 10 - height) / 2
                                        width: cell.circleSize
                                        height: width
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        text: cell.day
                                        font.pixelSize: Theme.bodyMedium
                                        font.bold: cell.style === "selected" || cell.style === "today"
                                        color: cell.style === "selected" ? Theme.onAccent
                                             : cell.style === "today" || cell.style === "normal" ? Theme.text
                                             : Theme.mutedText
                                        opacity: cell.style === "outside" ? 0.4
                                               : cell.style === "disabled" ? 0.25 : 1
                                    }

                                    // Up to three status dots just above the cell's bottom.
                                    Row {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        anchors.bottom: parent.bottom
                                        anchors.bottomMargin: 3
                                        Repeater {
                                            model: cell.dots
                                            Item {
                                                required property string modelData
                                                objectName: "dayDot"
                                                width: 8
                                                height: 6
                                                Rectangle {
                                                    x: 1
                                                    width: 6
                                                    height: 6
                                                    radius: 3
                                                    color: Theme[parent.modelData]
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                visible: screen.wide
                Layout.fillHeight: true
                implicitWidth: 1
                color: Theme.border
            }

            // The selected day, a divider, and its jobs.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacingL
                    Layout.rightMargin: Theme.spacingL
                    Layout.topMargin: screen.wide ? 0 : Theme.spacingXs
                    Layout.bottomMargin: Theme.spacingS
                    Layout.minimumHeight: 40
                    spacing: Theme.spacingS

                    KilnText {
                        objectName: "selectedDayText"
                        text: vm.selectedDayText
                        color: Theme.text
                        font.pixelSize: Theme.titleSmall
                        font.weight: Font.DemiBold
                        // Two lines, broken between words, before it is cut: large text in a narrow window.
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    KilnText {
                        objectName: "jobCountText"
                        text: vm.jobCountText
                        color: Theme.mutedText
                        font.pixelSize: Theme.bodyMedium
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.border
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    KilnList {
                        id: list
                        objectName: "dayJobList"
                        accessibleName: vm.selectedDayText + ", " + vm.jobCountText
                        anchors.fill: parent
                        anchors.leftMargin: Theme.spacingL
                        anchors.rightMargin: Theme.spacingL
                        topMargin: Theme.spacingS
                        bottomMargin: Theme.spacingS
                        visible: !vm.dayIsEmpty
                        clip: true
                        spacing: Theme.spacingS
                        model: vm.dayJobs
                        ScrollBar.vertical: KilnScrollBar {
                            parent: list.parent
                            anchors.top: list.top
                            anchors.bottom: list.bottom
                            anchors.left: list.right
                            anchors.leftMargin: 3
                        }

                        delegate: DayJobCard {
                            width: ListView.view.width
                            onOpened: screen.openJob(jobId)
                        }
                    }

                    EmptyState {
                        objectName: "dayEmptyState"
                        anchors.fill: parent
                        visible: vm.dayIsEmpty && vm.errorText.length === 0
                        iconName: "event"
                        iconSize: 48 * Theme.uiScale
                        title: jobsStatus.loading ? jobsStatus.loadingText : vm.emptyText
                    }

                    ErrorState {
                        anchors.fill: parent
                        visible: vm.errorText.length > 0
                        title: "Jobs could not be loaded"
                        reason: vm.errorText
                    }
                }
            }
        }
    }

    // One job of the day: the status bar at the left, client, service and time, property, and
    // the status chip. A click (or Enter) opens the job.
    component DayJobCard: ListTile {
        id: card

        required property string jobId
        required property string clientName
        required property string serviceLine
        required property string propertyName
        required property string statusLabel
        required property string statusTone
        required property string rowName
        required property bool repeats

        objectName: "dayJobCard"
        accessibleName: rowName
        implicitHeight: row.implicitHeight + 2 * Theme.spacingM
        clip: true

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.rightMargin: Theme.spacingM
            spacing: Theme.spacingM

            Rectangle {
                objectName: "statusBar"
                Layout.fillHeight: true
                Layout.topMargin: Theme.spacingS
                Layout.bottomMargin: Theme.spacingS
                Layout.leftMargin: Theme.spacingS
                implicitWidth: 4
                radius: 2
                color: Theme[card.statusTone]
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingM
                Layout.bottomMargin: Theme.spacingM
                spacing: 2

                KilnText {
                    objectName: "cardClient"
                    text: card.clientName
                    color: Theme.text
                    font.pixelSize: Theme.bodyLarge
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                KilnText {
                    objectName: "cardService"
                    text: card.serviceLine
                    color: Theme.mutedText
                    font.pixelSize: Theme.bodySmall
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                KilnText {
                    objectName: "cardProperty"
                    visible: card.propertyName.length > 0
                    text: card.propertyName
                    color: Theme.mutedText
                    font.pixelSize: Theme.bodySmall
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }

            KilnIcon {
                objectName: "repeatIcon"
                visible: card.repeats
                name: "repeat"
                size: 18 * Theme.uiScale
                color: Theme.mutedText
            }
            StatusChip {
                objectName: "statusChip"
                text: card.statusLabel
                tint: Theme[card.statusTone]
            }
        }
    }
}
