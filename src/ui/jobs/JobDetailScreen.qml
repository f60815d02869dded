import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// One job over the whole shell: status banner, details, client, property, assigned cleaners,
// notes, photo places, checklist and record stamps. The header edits (or reschedules) the job,
// changes its status and deletes it after a question.
Item {
    id: page

    property string jobId
    readonly property alias viewModel: vm

    JobDetailViewModel {
        id: vm
        jobId: page.jobId
    }

    InvoiceForJob { id: invoiceForJob }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppHeader {
            objectName: "pageHeader"
            Layout.fillWidth: true
            title: vm.title
            showBack: true
            onBackClicked: AppContext.popPage()

            KilnIconButton {
                objectName: "editJobButton"
                visible: vm.found
                iconName: "edit_calendar"
                toolTipText: "Edit or reschedule"
                onClicked: AppContext.openDialog(Qt.resolvedUrl("AddJobDialog.qml"),
                                                 { jobId: page.jobId })
            }
            KilnIconButton {
                objectName: "repeatJobButton"
                visible: vm.canRepeat
                iconName: "repeat"
                toolTipText: "Repeat…"
                onClicked: AppContext.openDialog(Qt.resolvedUrl("RepeatJobDialog.qml"),
                                                 { jobId: page.jobId })
            }
            KilnIconButton {
                objectName: "createInvoiceButton"
                visible: vm.canInvoice
                iconName: "request_quote"
                toolTipText: "Create invoice"
                onClicked: invoiceForJob.start(page.jobId)
            }
            KilnIconButton {
                objectName: "deleteJobButton"
                visible: vm.found
                iconName: "delete"
                toolTipText: "Delete job"
                onClicked: deleteDialog.open()
            }
            KilnIconButton {
                id: statusButton
                objectName: "statusButton"
                visible: vm.found
                iconName: "flag"
                toolTipText: "Change status"
                onClicked: statusMenu.popup(statusButton, 0, statusButton.height)
            }
        }

        Item {
            visible: !vm.found
            Layout.fillWidth: true
            Layout.fillHeight: true
            KilnText {
                objectName: "notFoundText"
                anchors.centerIn: parent
                text: "Job not found"
                color: Theme.text
                font.pixelSize: Theme.bodyLarge
            }
        }

        Flickable {
            id: body
            objectName: "jobBody"
            visible: vm.found
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: cards.implicitHeight + 2 * Theme.spacingL
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: KilnScrollBar {}

            ColumnLayout {
                id: cards
                x: Math.max(Theme.spacingL, (body.width - width) / 2)
                y: Theme.spacingL
                // Readable lines on a wide window: the cards stop growing at 760 px.
                width: Math.min(body.width - 2 * Theme.spacingL, 760 * Theme.uiScale)
                spacing: Theme.spacingL

                // Status banner
                Rectangle {
                    id: banner
                    objectName: "statusBanner"
                    readonly property color tint: Theme[vm.statusTone]
                    Layout.fillWidth: true
                    implicitHeight: bannerRow.implicitHeight + 2 * Theme.spacingL
                    radius: Theme.radiusCard
                    color: Qt.alpha(tint, 0.10)
                    border.width: 1
                    border.color: Qt.alpha(tint, 0.30)

                    RowLayout {
                        id: bannerRow
                        anchors.fill: parent
                        anchors.margins: Theme.spacingL
                        spacing: Theme.spacingL

                        KilnIcon {
                            name: vm.statusIcon
                            size: 36 * Theme.uiScale
                            color: banner.tint
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            KilnText {
                                text: "Status"
                                color: Theme.mutedText
                                font.pixelSize: Theme.labelMedium
                            }
                            KilnText {
                                objectName: "bannerLabel"
                                text: vm.bannerLabel
                                color: banner.tint
                                font.pixelSize: Theme.titleLarge
                                font.bold: true
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }

                // The series this visit belongs to
                SectionCard {
                    objectName: "seriesCard"
                    visible: vm.isVisit
                    Layout.fillWidth: true
                    title: "Repeat Cleaning"

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingM
                        KilnIcon {
                            name: "repeat"
                            size: 22 * Theme.uiScale
                            color: Theme.accent
                        }
                        KilnText {
                            objectName: "seriesText"
                            text: vm.seriesText
                            textFormat: Text.PlainText
                            color: Theme.text
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    Flow {
                        id: seriesActions
                        Layout.fillWidth: true
                        spacing: Theme.spacingS
                        KilnButton {
                            objectName: "skipVisitButton"
                            wrapWidth: seriesActions.width
                            kind: "outlined"
                            iconName: "event_busy"
                            text: "Skip This Visit"
                            onClicked: skipDialog.open()
                        }
                        KilnButton {
                            objectName: "cleanersForFollowingButton"
                            wrapWidth: seriesActions.width
                            kind: "text"
                            text: "Same Cleaners From Here On"
                            onClicked: vm.cleanersForFollowing()
                        }
                        KilnButton {
                            objectName: "endSeriesButton"
                            wrapWidth: seriesActions.width
                            kind: "text"
                            text: "End Series Here"
                            onClicked: endSeriesDialog.open()
                        }
                    }
                }

                RowsCard {
                    objectName: "detailsCard"
                    title: "Job Details"
                    rows: vm.detailRows
                }
                RowsCard {
                    objectName: "clientCard"
                    title: "Client"
                    rows: vm.clientRows
                }
                RowsCard {
                    objectName: "propertyCard"
                    title: "Property"
                    rows: vm.propertyRows
                }

                // Assigned cleaners
                SectionCard {
                    objectName: "cleanersCard"
                    Layout.fillWidth: true
                    title: "Assigned Cleaners"

                    Repeater {
                        model: vm.assignedCleaners
                        delegate: RowLayout {
                            id: cleanerRow
                            required property string cleanerId
                            required property string initial
                            required property string name
                            objectName: "assignedCleaner"
                            Layout.fillWidth: true
                            spacing: Theme.spacingM
                            Avatar {
                                text: cleanerRow.initial
                                tint: Theme.accent
                                diameter: 36 * Theme.uiScale
                            }
                            KilnText {
                                objectName: "cleanerName"
                                text: cleanerRow.name
                                color: Theme.text
                                font.pixelSize: Theme.bodyLarge
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            KilnIconButton {
                                objectName: "removeCleanerButton"
                                iconName: "remove_circle"
                                iconColor: Theme.error
                                toolTipText: "Remove cleaner"
                                Accessible.name: "Remove cleaner " + cleanerRow.name
                                onClicked: vm.removeCleaner(cleanerRow.cleanerId)
                            }
                        }
                    }
                    KilnText {
                        objectName: "noCleanersText"
                        visible: vm.assignedCleaners.count === 0
                        text: "No cleaners assigned"
                        color: Theme.mutedText
                        font.pixelSize: Theme.bodyMedium
                    }

                    AbstractButton {
                        id: assignButton
                        objectName: "assignCleanerButton"
                        visible: vm.availableCleaners.count > 0
                        Layout.topMargin: Theme.spacingXs
                        focusPolicy: Qt.TabFocus
                        hoverEnabled: true
                        padding: Theme.spacingS
                        leftPadding: Theme.spacingM
                        rightPadding: Theme.spacingM
                        Accessible.role: Accessible.Button
                        Accessible.name: "Assign Cleaner"
                        Accessible.onPressAction: clicked()
                        onClicked: assignMenu.popup(assignButton, 0, assignButton.height)
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()

                        background: Rectangle {
                            radius: Theme.radiusButton
                            color: Qt.alpha(Theme.accent, assignButton.pressed ? 0.16
                                                          : (assignButton.hovered ? 0.12 : 0.08))
                            border.width: assignButton.visualFocus ? 2 : 1
                            border.color: assignButton.visualFocus ? Theme.accent
                                                                   : Qt.alpha(Theme.accent, 0.30)
                        }
                        contentItem: Row {
                            spacing: Theme.spacingS
                            KilnIcon {
                                name: "person_add"
                                size: 20 * Theme.uiScale
                                color: Theme.accent
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            KilnText {
                                text: "Assign Cleaner"
                                color: Theme.accent
                                font.pixelSize: Theme.labelLarge
                                font.weight: Font.DemiBold
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                    KilnText {
                        objectName: "assignHint"
                        visible: vm.assignHint.length > 0
                        text: vm.assignHint
                        color: Theme.mutedText
                        font.pixelSize: Theme.bodySmall
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }

                // Notes
                SectionCard {
                    objectName: "notesCard"
                    Layout.fillWidth: true
                    title: "Notes"

                    Repeater {
                        model: vm.notes
                        delegate: ColumnLayout {
                            id: note
                            required property string caption
                            required property string text
                            Layout.fillWidth: true
                            spacing: Theme.spacingXs
                            KilnText {
                                text: note.caption
                                color: Theme.mutedText
                                font.pixelSize: Theme.bodySmall
                                font.weight: Font.DemiBold
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                // contentHeight: the wrapped text at this width.
                                implicitHeight: noteText.contentHeight + 2 * Theme.spacingM
                                color: Theme.background
                                radius: Theme.radiusInput
                                border.width: 1
                                border.color: Theme.border
                                KilnText {
                                    id: noteText
                                    objectName: "noteText"
                                    x: Theme.spacingM
                                    y: Theme.spacingM
                                    width: parent.width - 2 * Theme.spacingM
                                    text: note.text
                                    color: Theme.text
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                    KilnText {
                        objectName: "noNotesText"
                        visible: vm.notes.count === 0
                        text: "No notes"
                        color: Theme.mutedText
                    }
                }

                // Photos: places only, no action yet.
                SectionCard {
                    objectName: "photosCard"
                    Layout.fillWidth: true
                    title: "Photos"
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingM
                        PhotoSlot { label: "Before" }
                        PhotoSlot { label: "After" }
                    }
                }

                // Checklist
                SectionCard {
                    objectName: "checklistCard"
                    visible: vm.checklist.count > 0
                    Layout.fillWidth: true
                    title: "Checklist"
                    Repeater {
                        model: vm.checklist
                        delegate: RowLayout {
                            id: line
                            required property string task
                            required property bool completed
                            Layout.fillWidth: true
                            spacing: Theme.spacingS
                            KilnIcon {
                                name: line.completed ? "check_box" : "check_box_outline_blank"
                                size: 22 * Theme.uiScale
                                color: line.completed ? Theme.success : Theme.mutedText
                            }
                            KilnText {
                                objectName: "checklistTask"
                                text: line.task
                                color: line.completed ? Theme.mutedText : Theme.text
                                font.strikeout: line.completed
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                // Record stamps
                SectionCard {
                    objectName: "footerCard"
                    Layout.fillWidth: true
                    spacing: Theme.spacingXs
                    KilnText {
                        objectName: "createdText"
                        text: vm.createdText
                        color: Theme.mutedText
                        font.pixelSize: Theme.bodySmall
                    }
                    KilnText {
                        objectName: "updatedText"
                        text: vm.updatedText
                        color: Theme.mutedText
                        font.pixelSize: Theme.bodySmall
                    }
                    KilnText {
                        objectName: "recurringText"
                        visible: vm.recurringText.length > 0
                        text: vm.recurringText
                        color: Theme.mutedText
                        font.pixelSize: Theme.bodySmall
                        wrapMode: Text.WrapAnywhere
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    KilnMenu {
        id: statusMenu
        objectName: "statusMenu"
        model: vm.statusEntries
        checkedIndex: vm.statusIndex
        onTriggered: (index) => vm.setStatus(index)
    }

    // The available cleaners, each with a small avatar.
    Menu {
        id: assignMenu
        objectName: "assignMenu"
        topPadding: 4
        bottomPadding: 4

        background: Rectangle {
            implicitWidth: 220
            color: Theme.surface
            radius: Theme.radiusButton
            border.width: 1
            border.color: Theme.border
        }

        Instantiator {
            model: vm.availableCleaners
            delegate: MenuItem {
                id: option
                required property int index
                required property string cleanerId
                required property string initial
                required property string name
                required property string clash
                objectName: "assignItem" + index
                text: name
                // Read aloud with the name: another job then, or a day off.
                Accessible.name: clash.length > 0 ? name + ". " + clash : name
                // After the menu has closed: the write rebuilds this menu's items, this one too.
                onTriggered: Qt.callLater(vm.assignCleaner, cleanerId)
                Accessible.onPressAction: { triggered(); assignMenu.close(); }
                contentItem: Row {
                    spacing: Theme.spacingM
                    Avatar {
                        text: option.initial
                        tint: Theme.accent
                        diameter: 28 * Theme.uiScale
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        KilnText {
                            text: option.name
                            color: Theme.text
                            font.pixelSize: Theme.bodyMedium
                        }
                        KilnText {
                            objectName: "assignClash" + option.index
                            visible: option.clash.length > 0
                            text: option.clash
                            color: Theme.warning
                            font.pixelSize: Theme.bodySmall
                        }
                    }
                }
                background: Rectangle {
                    color: option.highlighted ? Qt.alpha(Theme.text, 0.08) : "transparent"
                }
            }
            onObjectAdded: (index, object) => assignMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => assignMenu.removeItem(object)
        }
    }

    // A titled card of label/value rows.
    component RowsCard: SectionCard {
        property alias rows: rowRepeater.model
        Layout.fillWidth: true
        Repeater {
            id: rowRepeater
            delegate: InfoRow {
                required label
                required value
                Layout.fillWidth: true
                labelWidth: 120
            }
        }
    }

    component PhotoSlot: Rectangle {
        id: slot
        property string label
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: slotColumn.implicitHeight + 2 * Theme.spacingL
        color: Theme.background
        radius: Theme.radiusInput
        border.width: 1
        border.color: Theme.border
        ColumnLayout {
            id: slotColumn
            anchors.centerIn: parent
            spacing: 2
            KilnIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "add_a_photo"
                size: 28 * Theme.uiScale
                color: Theme.mutedText
            }
            KilnText {
                Layout.alignment: Qt.AlignHCenter
                text: slot.label
                color: Theme.mutedText
            }
            KilnText {
                Layout.alignment: Qt.AlignHCenter
                text: "Tap to add"
                color: Qt.alpha(Theme.mutedText, 0.5)
                font.pixelSize: Theme.bodySmall
            }
        }
    }

    ConfirmDialog {
        id: skipDialog
        objectName: "skipVisitDialog"
        title: "Skip This Visit?"
        text: "This visit is taken off the schedule on every computer and is not booked again. The other visits stay."
        confirmText: "Skip Visit"
        onConfirmed: {
            if (vm.skipVisit())
                AppContext.popPage();
        }
    }
    ConfirmDialog {
        id: endSeriesDialog
        objectName: "endSeriesDialog"
        title: "End Series?"
        text: "This visit becomes the last one. Later visits that have not started are taken off the schedule on every computer."
        confirmText: "End Series"
        onConfirmed: vm.endSeries()
    }
    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteJobDialog"
        title: "Delete Job?"
        text: "This removes the job from the schedule on every computer. It cannot be undone."
        confirmText: "Delete"
        onConfirmed: {
            if (vm.remove())
                AppContext.popPage();
        }
    }
}
