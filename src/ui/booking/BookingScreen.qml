import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "Book" section: the five-step booking form in a centred column at most 600 px wide, its
// summary and the submit button. A booking opens the confirmation page over the shell.
Item {
    id: screen

    readonly property alias viewModel: vm

    BookingViewModel {
        id: vm
        onBooked: (properties) =>
                  AppContext.pushPage(Qt.resolvedUrl("BookingConfirmationScreen.qml"), properties)
    }

    function openDatePicker() {
        datePicker.openAt(vm.dateIso, vm.firstPickableIso(), vm.lastPickableIso());
    }
    function openTimePicker() {
        timePicker.openAt(vm.startHour, vm.startMinute);
    }

    // The first field takes the focus when the form opens.
    Component.onCompleted: {
        if (vm.hasClients)
            clientBox.forceActiveFocus();
    }

    component SectionLabel: KilnText {
        color: Theme.text
        font.pixelSize: Theme.titleSmall
        font.weight: Font.DemiBold
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingS
        wrapMode: Text.Wrap
    }

    // A box with one line of text: neutral (surface) or tinted with a role colour.
    component Notice: Rectangle {
        property alias text: noticeText.text
        property color tint: Theme.mutedText
        property bool neutral: true

        Layout.fillWidth: true
        implicitHeight: noticeText.implicitHeight + 2 * Theme.spacingM
        radius: Theme.radiusCard
        color: neutral ? Theme.surface : Qt.alpha(tint, 0.08)
        border.width: 1
        border.color: neutral ? Theme.border : Qt.alpha(tint, 0.30)

        KilnText {
            id: noticeText
            objectName: "noticeText"
            anchors.fill: parent
            anchors.margins: Theme.spacingM
            verticalAlignment: Text.AlignVCenter
            color: parent.neutral ? Theme.mutedText : parent.tint
            wrapMode: Text.Wrap
        }
    }

    component SummaryRow: RowLayout {
        property string label
        property string value
        property bool emphasised: false

        Layout.fillWidth: true
        spacing: Theme.spacingM

        // The label keeps its width; the value takes the rest and wraps there, so a long value
        // grows the row downwards instead of pushing the label (which loops the layout).
        KilnText {
            text: parent.label
            color: Theme.mutedText
            Layout.alignment: Qt.AlignTop
        }
        KilnText {
            objectName: "summaryValue"
            text: parent.value
            textFormat: Text.PlainText
            color: Theme.text
            font.pixelSize: parent.emphasised ? Theme.titleMedium : Theme.bodyMedium
            font.bold: parent.emphasised
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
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
            title: "Book a Cleaning"
        }

        // While the clients are still being read at start-up, it says so (not "add one").
        ListStatus {
            id: clientsStatus
            collection: "clients"
        }

        EmptyState {
            objectName: "noClientsState"
            visible: !vm.hasClients
            Layout.fillWidth: true
            Layout.fillHeight: true
            iconName: clientsStatus.loading ? "hourglass_empty" : "person_add"
            iconSize: 80 * Theme.uiScale
            title: clientsStatus.loading ? clientsStatus.loadingText
                                         : "Add a client first to book a cleaning"
        }

        Flickable {
            id: flick
            objectName: "bookingForm"
            visible: vm.hasClients
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: form.implicitHeight + 2 * Theme.spacingL
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: KilnScrollBar {}

            // Keeps the field that takes the focus (by Tab) in view.
            function reveal(item) {
                if (!item || !flick.visible)
                    return;
                const top = item.mapToItem(flick.contentItem, 0, 0).y;
                const margin = Theme.spacingL;
                if (top - margin < flick.contentY)
                    flick.contentY = Math.max(0, top - margin);
                else if (top + item.height + margin > flick.contentY + flick.height)
                    flick.contentY = Math.min(flick.contentHeight - flick.height,
                                              top + item.height + margin - flick.height);
            }
            Connections {
                target: screen.Window.window
                // The whole row of the form that holds the focus (not just the text cursor's
                // editor inside a field).
                function onActiveFocusItemChanged() {
                    for (let p = screen.Window.window.activeFocusItem; p; p = p.parent) {
                        if (p.parent === form) {
                            flick.reveal(p);
                            return;
                        }
                    }
                }
            }

            ColumnLayout {
                id: form
                width: Math.min(600, flick.width - 2 * Theme.spacingL)
                x: (flick.width - width) / 2
                y: Theme.spacingL
                spacing: Theme.spacingM

                // Header
                Rectangle {
                    objectName: "formHeader"
                    Layout.fillWidth: true
                    implicitHeight: headerColumn.implicitHeight + 2 * Theme.spacingL
                    radius: Theme.radiusCard
                    color: Qt.alpha(Theme.accent, 0.08)
                    border.width: 1
                    border.color: Qt.alpha(Theme.accent, 0.20)

                    ColumnLayout {
                        id: headerColumn
                        anchors.fill: parent
                        anchors.margins: Theme.spacingL
                        spacing: Theme.spacingS

                        KilnIcon {
                            name: "calendar_month"
                            size: 40 * Theme.uiScale
                            color: Theme.accent
                            Layout.alignment: Qt.AlignHCenter
                        }
                        KilnText {
                            text: "Request a Cleaning"
                            color: Theme.text
                            font.pixelSize: Theme.headlineSmall
                            font.bold: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        KilnText {
                            text: "Fill out the details below and we'll get you scheduled."
                            color: Theme.mutedText
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }

                SectionLabel { text: "1. Select Client" }
                KilnComboBox {
                    id: clientBox
                    objectName: "clientBox"
                    Layout.fillWidth: true
                    label: "Client"
                    leadingIcon: "person"
                    model: vm.clients
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: vm.clientIndex
                    onActivated: (index) => vm.selectClient(index)
                }

                SectionLabel { text: "2. Select Property" }
                Notice {
                    objectName: "selectClientFirst"
                    visible: !vm.hasClient
                    text: "Select a client first"
                }
                KilnComboBox {
                    id: propertyBox
                    objectName: "propertyBox"
                    visible: vm.hasClient && vm.hasProperties
                    Layout.fillWidth: true
                    label: "Property"
                    leadingIcon: "house"
                    model: vm.properties
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: vm.propertyIndex
                    onActivated: (index) => vm.selectProperty(index)
                }
                Notice {
                    objectName: "noPropertiesNotice"
                    visible: vm.hasClient && !vm.hasProperties
                    neutral: false
                    tint: Theme.warning
                    text: "No properties found for this client. Add a property first."
                }

                SectionLabel { text: "3. Choose Service" }
                Repeater {
                    model: vm.services
                    delegate: ServiceCard {
                        required property int index
                        objectName: "serviceCard" + index
                        Layout.fillWidth: true
                        onClicked: vm.selectService(index)
                    }
                }
                Notice {
                    objectName: "noServicesNotice"
                    visible: !vm.hasServices
                    text: "No services configured"
                }

                SectionLabel { text: "4. Date & Time" }
                GridLayout {
                    Layout.fillWidth: true
                    columnSpacing: Theme.spacingM
                    rowSpacing: Theme.spacingM
                    // One under the other when side by side would cut the date or the time.
                    columns: (width - columnSpacing) / 2
                             >= Math.max(dateField.fullWidth, timeField.fullWidth) ? 2 : 1

                    KilnFieldButton {
                        id: dateField
                        objectName: "dateField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: "Date"
                        leadingIcon: "calendar_today"
                        text: vm.dateText
                        onClicked: screen.openDatePicker()
                    }
                    KilnFieldButton {
                        id: timeField
                        objectName: "timeField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: "Start Time"
                        leadingIcon: "access_time"
                        text: vm.startTimeText
                        onClicked: screen.openTimePicker()
                    }
                }

                RepeatFields {
                    objectName: "bookingRepeat"
                    repeatForm: vm.repeat
                    Layout.fillWidth: true
                }

                SectionLabel { text: "5. Special Instructions (optional)" }
                KilnTextArea {
                    objectName: "notesField"
                    Layout.fillWidth: true
                    lines: 3
                    leadingIcon: "notes"
                    placeholderText: "Any specific requests or areas of focus..."
                    accessibleName: "Special Instructions"
                    onTextChanged: vm.notes = text
                }

                Rectangle {
                    objectName: "bookingSummary"
                    visible: vm.showSummary
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingS
                    implicitHeight: summaryColumn.implicitHeight + 2 * Theme.spacingL
                    radius: Theme.radiusCard
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.border

                    ColumnLayout {
                        id: summaryColumn
                        anchors.fill: parent
                        anchors.margins: Theme.spacingL
                        spacing: Theme.spacingS

                        KilnText {
                            text: "Booking Summary"
                            color: Theme.text
                            font.pixelSize: Theme.titleMedium
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                            Layout.bottomMargin: Theme.spacingXs
                        }
                        SummaryRow { objectName: "summaryService"; label: "Service"; value: vm.summaryService }
                        SummaryRow { objectName: "summaryDate"; label: "Date"; value: vm.summaryDate }
                        SummaryRow { objectName: "summaryTime"; label: "Time"; value: vm.summaryTime }
                        SummaryRow { objectName: "summaryDuration"; label: "Est. Duration"; value: vm.summaryDuration }
                        SummaryRow { objectName: "summaryRepeat"; label: "Repeats"; value: vm.repeat.ruleText; visible: vm.repeat.repeats }
                        SummaryRow { objectName: "summaryRepeatEnd"; label: "Ends"; value: vm.repeat.endText; visible: vm.repeat.repeats && vm.repeat.valid }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.topMargin: Theme.spacingXs
                            Layout.bottomMargin: Theme.spacingXs
                            implicitHeight: 1
                            color: Theme.border
                        }
                        SummaryRow {
                            objectName: "summaryPrice"
                            label: "Estimated Price"
                            value: vm.summaryPrice
                            emphasised: true
                        }
                    }
                }

                KilnWideButton {
                    objectName: "submitButton"
                    Layout.topMargin: Theme.spacingS
                    implicitHeight: 52 * Math.min(1.3, Theme.uiScale)
                    iconName: "check_circle"
                    text: vm.submitting ? "Submitting..." : "Request Booking"
                    busy: vm.submitting
                    enabled: vm.canSubmit
                    onClicked: vm.submit()
                }
            }
        }
    }

    KilnDatePicker {
        id: datePicker
        objectName: "datePicker"
        onPicked: (iso) => vm.setDateIso(iso)
    }
    KilnTimePicker {
        id: timePicker
        objectName: "timePicker"
        onPicked: (hour, minute) => vm.setStartTime(hour, minute)
    }
}
