import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// One cleaner over the whole shell: status banner, contact data (edited in place with the
// status), availability, open jobs and the first completed ones. The header opens the cleaner's
// day sheet.
Item {
    id: page

    property string cleanerId
    readonly property alias viewModel: vm
    // The shell asks before a shortcut leaves the page with the edit form changed.
    readonly property bool hasUnsavedEdits: vm.hasUnsavedEdits

    CleanerDetailViewModel {
        id: vm
        cleanerId: page.cleanerId
    }

    function openDaySheet() {
        return AppContext.openDaySheet(page.cleanerId, "");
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
            Layout.fillWidth: true
            title: vm.title
            showBack: true
            onBackClicked: AppContext.popPage()

            KilnIconButton {
                objectName: "daySheetButton"
                visible: vm.found && !vm.editing
                iconName: "assignment"
                toolTipText: "Day Sheet…"
                onClicked: page.openDaySheet()
            }
            KilnIconButton {
                objectName: "editButton"
                visible: vm.found && !vm.editing
                iconName: "edit"
                toolTipText: "Edit"
                onClicked: vm.edit()
            }
            KilnIconButton {
                objectName: "cancelButton"
                visible: vm.found && vm.editing
                iconName: "close"
                toolTipText: "Cancel"
                onClicked: vm.cancelEdit()
            }
            KilnIconButton {
                objectName: "saveButton"
                visible: vm.found && vm.editing
                iconName: "check"
                toolTipText: "Save"
                onClicked: vm.save()
            }
        }

        Item {
            visible: !vm.found
            Layout.fillWidth: true
            Layout.fillHeight: true
            KilnText {
                objectName: "notFoundText"
                anchors.centerIn: parent
                text: "Cleaner not found"
                color: Theme.text
                font.pixelSize: Theme.bodyLarge
            }
        }

        // One list for the page, so a cleaner with many open jobs creates only the visible rows:
        // the cards above the active jobs are its header, the rest its footer.
        ListView {
            id: bodyList
            objectName: "cleanerBody"
            visible: vm.found
            Layout.fillWidth: true
            Layout.fillHeight: true
            leftMargin: 16
            rightMargin: 16
            topMargin: 16
            bottomMargin: 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: vm.activeJobs
            ScrollBar.vertical: KilnScrollBar {}

            // The header grows or shrinks with the edit form. A list keeps its first row in
            // place when its header changes, which would hide the form's top: stay at the top
            // when there, and go there when the mode changes.
            property bool stickToTop: true
            readonly property real topY: originY - topMargin
            onContentYChanged: stickToTop = contentY <= topY + 1
            onTopYChanged: {
                if (stickToTop)
                    contentY = topY;
            }
            Connections {
                target: vm
                function onEditingChanged() {
                    bodyList.stickToTop = true;
                    bodyList.contentY = bodyList.topY;
                }
            }

            header: ColumnLayout {
                width: bodyList.width - 32
                spacing: 0

                // Status banner
                Rectangle {
                    id: banner
                    objectName: "statusBanner"
                    readonly property color tint: Theme[vm.statusTone]
                    Layout.fillWidth: true
                    implicitHeight: bannerRow.implicitHeight + 2 * Theme.spacingL
                    color: Qt.alpha(tint, 0.10)
                    radius: 8
                    border.width: 1
                    border.color: Qt.alpha(tint, 0.30)

                    RowLayout {
                        id: bannerRow
                        anchors.fill: parent
                        anchors.margins: Theme.spacingL
                        spacing: Theme.spacingL

                        Avatar {
                            objectName: "bannerAvatar"
                            text: vm.initials
                            tint: banner.tint
                            diameter: 48 * Theme.uiScale
                            tintOpacity: 0.20
                            fontSize: 18 * Theme.uiScale
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            KilnText {
                                objectName: "bannerName"
                                text: vm.bannerName
                                color: Theme.text
                                font.pixelSize: 18 * Theme.uiScale
                                font.bold: true
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Row {
                                spacing: 4
                                KilnIcon {
                                    name: vm.statusIcon
                                    size: 14 * Theme.uiScale
                                    color: banner.tint
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                KilnText {
                                    objectName: "bannerStatus"
                                    text: vm.statusLabel
                                    color: banner.tint
                                    font.pixelSize: 13 * Theme.uiScale
                                    font.weight: Font.DemiBold
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                        }
                    }
                }

                // Contact information, or the edit form
                SectionCard {
                    objectName: "contactCard"
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingL
                    title: vm.editing ? "Edit Cleaner" : "Contact Information"
                    titleItem.font.pixelSize: 15 * Theme.uiScale

                    Repeater {
                        model: vm.editing ? null : vm.contactRows
                        delegate: InfoRow {
                            required label
                            required value
                            Layout.fillWidth: true
                            labelWidth: 100
                        }
                    }

                    ColumnLayout {
                        objectName: "editForm"
                        visible: vm.editing
                        Layout.fillWidth: true
                        spacing: Theme.spacingM
                        // The form takes the keyboard when it opens: Enter in a field saves,
                        // Escape cancels; focus returns to the page when it closes.
                        onVisibleChanged: {
                            if (visible)
                                firstNameInput.forceActiveFocus(Qt.TabFocusReason);
                            else
                                page.forceActiveFocus();
                        }
                        Keys.onReturnPressed: vm.save()
                        Keys.onEnterPressed: vm.save()
                        Keys.onEscapePressed: vm.cancelEdit()

                        KilnTextField {
                            id: firstNameInput
                            objectName: "firstNameField"
                            Layout.fillWidth: true
                            label: "First Name"
                            errorText: vm.nameError
                            text: vm.firstNameInput
                            onTextChanged: vm.firstNameInput = text
                        }
                        KilnTextField {
                            objectName: "lastNameField"
                            Layout.fillWidth: true
                            label: "Last Name"
                            text: vm.lastNameInput
                            onTextChanged: vm.lastNameInput = text
                        }
                        KilnTextField {
                            objectName: "phoneField"
                            Layout.fillWidth: true
                            label: "Phone"
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            text: vm.phoneInput
                            onTextChanged: vm.phoneInput = text
                        }
                        KilnTextField {
                            objectName: "emailField"
                            Layout.fillWidth: true
                            label: "Email"
                            inputMethodHints: Qt.ImhEmailCharactersOnly
                            text: vm.emailInput
                            onTextChanged: vm.emailInput = text
                        }
                        KilnTextField {
                            objectName: "rateField"
                            Layout.fillWidth: true
                            label: "Hourly Rate"
                            errorText: vm.rateError
                            leadingIcon: "attach_money"
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            text: vm.rateInput
                            onTextChanged: vm.rateInput = text
                        }
                        KilnComboBox {
                            objectName: "statusBox"
                            Layout.fillWidth: true
                            label: "Status"
                            model: vm.statusOptions
                            currentIndex: vm.statusInput
                            onActivated: (index) => vm.statusInput = index
                        }
                    }
                }

                // Availability
                SectionCard {
                    objectName: "availabilityCard"
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingL
                    title: "Availability"
                    titleItem.font.pixelSize: 15 * Theme.uiScale

                    Repeater {
                        model: vm.availability
                        delegate: RowLayout {
                            id: dayRow
                            objectName: "availabilityDay"
                            required property string day
                            required property string iconName
                            required property string iconTone
                            required property string hours
                            Layout.fillWidth: true
                            spacing: Theme.spacingS
                            KilnText {
                                text: dayRow.day
                                color: Theme.text
                                font.pixelSize: 13 * Theme.uiScale
                                font.weight: Font.DemiBold
                                Layout.preferredWidth: 50 * Theme.uiScale
                            }
                            KilnIcon {
                                name: dayRow.iconName
                                size: 16 * Theme.uiScale
                                color: Theme[dayRow.iconTone]
                            }
                            KilnText {
                                text: dayRow.hours
                                color: Theme.mutedText
                                font.pixelSize: 13 * Theme.uiScale
                                Layout.fillWidth: true
                            }
                        }
                    }
                    KilnText {
                        visible: vm.availability.count === 0
                        text: "No availability set"
                        color: Theme.mutedText
                        font.pixelSize: 13 * Theme.uiScale
                    }
                    KilnButton {
                        objectName: "editAvailabilityButton"
                        kind: "text"
                        text: "Edit Availability"
                        onClicked: AppContext.openDialog(Qt.resolvedUrl("EditAvailabilityDialog.qml"),
                                                         { cleanerId: page.cleanerId })
                    }
                }

                // The top of the "Active Jobs" card; its rows are the list's delegates.
                CardSlice {
                    part: 0
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingL
                    implicitHeight: activeHead.implicitHeight + Theme.spacingL + Theme.spacingS
                    CardHeading {
                        id: activeHead
                        x: Theme.spacingL
                        y: Theme.spacingL
                        width: parent.width - 2 * Theme.spacingL
                        objectName: "activeJobsHeading"
                        title: "Active Jobs"
                        count: vm.activeCount
                        countColor: Theme.accent
                    }
                }
            }

            delegate: CardSlice {
                id: activeSlice
                required property string jobId
                required property string iconName
                required property string iconTone
                required property string title
                required property string subtitle
                part: 1
                width: bodyList.width - 32
                implicitHeight: activeRow.implicitHeight
                JobRow {
                    id: activeRow
                    x: Theme.spacingL
                    width: parent.width - 2 * Theme.spacingL
                    jobId: activeSlice.jobId
                    iconName: activeSlice.iconName
                    iconTone: activeSlice.iconTone
                    title: activeSlice.title
                    subtitle: activeSlice.subtitle
                    iconSize: 24
                }
            }

            footer: ColumnLayout {
                width: bodyList.width - 32
                spacing: 0

                CardSlice {
                    part: 2
                    Layout.fillWidth: true
                    implicitHeight: noActive.visible ? noActive.implicitHeight + Theme.spacingL + Theme.spacingS
                                                     : Theme.spacingL
                    KilnText {
                        id: noActive
                        x: Theme.spacingL
                        y: Theme.spacingXs
                        visible: vm.activeJobs.count === 0
                        text: "No active jobs assigned"
                        color: Theme.mutedText
                        font.pixelSize: 13 * Theme.uiScale
                    }
                }

                Rectangle {
                    objectName: "completedJobsCard"
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingL
                    implicitHeight: completedColumn.implicitHeight + 2 * Theme.spacingL
                    color: Theme.surface
                    radius: Theme.radiusCard
                    border.width: 1
                    border.color: Theme.border

                    ColumnLayout {
                        id: completedColumn
                        anchors.fill: parent
                        anchors.margins: Theme.spacingL
                        spacing: Theme.spacingS

                        CardHeading {
                            objectName: "completedJobsHeading"
                            Layout.fillWidth: true
                            title: "Completed Jobs"
                            count: vm.completedCount
                            countColor: Theme.success
                        }
                        Repeater {
                            model: vm.completedJobs
                            delegate: JobRow {
                                required jobId
                                required iconName
                                required iconTone
                                required title
                                required subtitle
                                Layout.fillWidth: true
                                iconSize: 20
                            }
                        }
                        KilnText {
                            visible: vm.completedJobs.count === 0
                            text: "No completed jobs yet"
                            color: Theme.mutedText
                            font.pixelSize: 13 * Theme.uiScale
                        }
                        KilnText {
                            objectName: "moreText"
                            visible: vm.moreText.length > 0
                            text: vm.moreText
                            color: Theme.mutedText
                            font.pixelSize: 12 * Theme.uiScale
                        }
                    }
                }
            }
        }
    }

    // A piece of a card: 0 the top (rounded top corners), 1 a middle band, 2 the bottom.
    component CardSlice: Item {
        property int part: 1
        clip: true
        Rectangle {
            readonly property real cut: Theme.radiusCard + 1
            width: parent.width
            y: parent.part === 0 ? 0 : -cut
            height: parent.height + (parent.part === 1 ? 2 * cut : cut)
            color: Theme.surface
            radius: Theme.radiusCard
            border.width: 1
            border.color: Theme.border
        }
    }

    component CardHeading: RowLayout {
        property string title
        property string count
        property color countColor
        KilnText {
            text: parent.title
            color: Theme.text
            font.pixelSize: 15 * Theme.uiScale
            font.weight: Font.DemiBold
            Layout.fillWidth: true
        }
        KilnText {
            objectName: "jobsCount"
            text: parent.count
            color: parent.countColor
            font.pixelSize: 15 * Theme.uiScale
            font.bold: true
        }
    }

    // One job: status icon, "client - number", date (and property). A tap opens the job.
    component JobRow: ItemDelegate {
        id: jobRow
        property string jobId
        property string iconName
        property string iconTone: "accent"
        property string title
        property string subtitle
        property real iconSize: 24
        objectName: "jobRow"
        padding: 0
        topPadding: 4
        bottomPadding: 4
        onClicked: page.openJob(jobId)
        Accessible.name: subtitle.length > 0 ? title + ", " + subtitle : title
        Accessible.onPressAction: clicked()
        contentItem: RowLayout {
            spacing: Theme.spacingM
            KilnIcon {
                name: jobRow.iconName
                size: jobRow.iconSize * Theme.uiScale
                color: Theme[jobRow.iconTone]
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                KilnText {
                    objectName: "jobTitle"
                    text: jobRow.title
                    color: Theme.text
                    font.pixelSize: 13 * Theme.uiScale
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                KilnText {
                    objectName: "jobSubtitle"
                    text: jobRow.subtitle
                    color: Theme.mutedText
                    font.pixelSize: 12 * Theme.uiScale
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
        }
        background: Rectangle {
            color: jobRow.hovered ? Qt.alpha(Theme.text, 0.05) : "transparent"
            radius: 4
        }
    }
}
