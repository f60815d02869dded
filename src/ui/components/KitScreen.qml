import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// Every piece of the component kit on one page, in every role colour, so the kit can be judged
// in each theme (scrubline-shot --screen kit). Not reachable from the app's navigation.
Item {
    id: page

    // The shot tool opens one of the pop-ups: "date", "time", "sheet", "confirm", "menu".
    property string showPopup
    readonly property alias datePicker: datePicker
    readonly property alias timePicker: timePicker
    readonly property alias sheet: sheet
    readonly property alias confirm: confirm
    readonly property alias menu: menu

    readonly property var roles: [
        { name: "accent", color: Theme.accent },
        { name: "success", color: Theme.success },
        { name: "warning", color: Theme.warning },
        { name: "error", color: Theme.error },
        { name: "muted", color: Theme.mutedText }
    ]

    Component.onCompleted: {
        AppContext.snackBar.showAction("Update available: v1.0.9", "Download", 8000, true);
        switch (showPopup) {
        case "date": datePicker.openAt("2025-03-05", "2025-03-03", "2026-03-03"); break;
        case "time": timePicker.openAt(14, 7); break;
        case "sheet": sheet.open(); break;
        case "confirm": confirm.open(); break;
        case "menu": menu.popup(menuButton, 0, menuButton.height); break;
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
            title: "Component kit"
            showBack: true
            onBackClicked: AppContext.popPage()
            KilnIconButton { iconName: "filter_list"; toolTipText: "Filter" }
            KilnIconButton { id: menuButton; iconName: "more_vert"; toolTipText: "More"; onClicked: menu.popup(menuButton, 0, menuButton.height) }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: flow.implicitHeight + 2 * Theme.spacingL
            clip: true
            ScrollBar.vertical: KilnScrollBar {}

            Flow {
                id: flow
                x: Theme.spacingL
                y: Theme.spacingL
                width: parent.width - 2 * Theme.spacingL
                spacing: Theme.spacingL

                readonly property real cardWidth: width >= 760 ? (width - spacing) / 2 : width

                SectionCard {
                    objectName: "kitButtonsCard"
                    width: flow.cardWidth
                    title: "Buttons"
                    Flow {
                        Layout.fillWidth: true
                        spacing: Theme.spacingS
                        KilnButton { objectName: "kitFilled"; text: "Filled"; iconName: "check_circle" }
                        KilnButton { objectName: "kitOutlined"; text: "Outlined"; kind: "outlined"; iconName: "person_add" }
                        KilnButton { objectName: "kitText"; text: "Text"; kind: "text" }
                        KilnButton { objectName: "kitDestructive"; text: "Delete"; kind: "destructive" }
                        KilnButton { text: "Submitting..."; busy: true; enabled: false }
                        KilnButton { text: "Disabled"; enabled: false }
                    }
                }

                SectionCard {
                    width: flow.cardWidth
                    title: "Status chips and badges"
                    Flow {
                        Layout.fillWidth: true
                        spacing: Theme.spacingS
                        Repeater {
                            model: page.roles
                            StatusChip { required property var modelData; objectName: "kitChip_" + modelData.name; text: modelData.name; tint: modelData.color }
                        }
                        Repeater {
                            model: page.roles
                            StatusBadge { required property var modelData; text: modelData.name; tint: modelData.color }
                        }
                        StatusChip { text: "Completed"; tint: Theme.success; iconName: "check_circle" }
                    }
                }

                SectionCard {
                    width: flow.cardWidth
                    title: "Text fields"
                    KilnTextField { Layout.fillWidth: true; label: "First Name"; leadingIcon: "person" }
                    KilnTextField { Layout.fillWidth: true; label: "Email"; text: "ada@example.com"; leadingIcon: "email" }
                    KilnTextField { objectName: "kitErrorField"; Layout.fillWidth: true; label: "Phone"; errorText: "Required" }
                    KilnTextField { Layout.fillWidth: true; placeholderText: "Search clients..."; leadingIcon: "search"; trailingIcon: "clear"; text: "smith" }
                    KilnComboBox { objectName: "kitCombo"; Layout.fillWidth: true; label: "Client"; leadingIcon: "person"; textRole: "text"; valueRole: "id"; model: [{ id: "c1", text: "Ada Lovelace" }, { id: "c2", text: "Grace Hopper" }]; currentIndex: 0 }
                    KilnComboBox { Layout.fillWidth: true; label: "Property"; leadingIcon: "home"; model: ["Main St 4"]; currentIndex: -1 }
                    KilnTextArea { objectName: "kitTextArea"; Layout.fillWidth: true; label: "Notes"; leadingIcon: "notes"; text: "Gate code 1234\nKey under the mat" }
                    KilnTextArea { Layout.fillWidth: true; placeholderText: "Any specific requests or areas of focus..."; leadingIcon: "notes" }
                    KilnFieldButton { Layout.fillWidth: true; label: "Date"; leadingIcon: "calendar_today"; text: "Sat, Mar 15, 2025" }
                }

                SectionCard {
                    width: flow.cardWidth
                    title: "Info rows and avatars"
                    InfoRow { Layout.fillWidth: true; iconName: "cleaning_services"; label: "Service"; value: "Deep Clean" }
                    InfoRow { Layout.fillWidth: true; iconName: "event"; label: "Date"; value: "Saturday, March 15, 2025" }
                    InfoRow { Layout.fillWidth: true; label: "Notes"; value: "Side door code 4411. Please use the green products in the hall cupboard." }
                    Row {
                        spacing: Theme.spacingS
                        Repeater {
                            model: page.roles
                            Avatar { required property var modelData; required property int index; text: ["AL", "GH", "KJ", "?", "M"][index]; tint: modelData.color }
                        }
                    }
                }

                SectionCard {
                    width: flow.cardWidth
                    title: "Choices"
                    SegmentedControl { model: ["Dark", "Light", "High Contrast"]; currentIndex: 0 }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 6
                        ChoiceChip { label: "Solarpunk"; showSwatch: true; swatch: "#37C97A"; selected: true }
                        ChoiceChip { label: "KDE / Breeze"; showSwatch: true; swatch: "#3DAEE9" }
                        ChoiceChip { label: "Dracula"; showSwatch: true; swatch: "#BD93F9" }
                        ChoiceChip { label: "Status: active"; deletable: true }
                    }
                    KilnTabBar { Layout.fillWidth: true; model: ["Overview", "Properties", "Jobs", "Invoices", "Notes"]; currentIndex: 1 }
                }

                KilnCard {
                    objectName: "kitEmptyCard"
                    width: flow.cardWidth
                    implicitHeight: 220
                    EmptyState {
                        objectName: "kitEmpty"
                        anchors.fill: parent
                        iconName: "people_outline"
                        title: "No cleaners yet"
                        message: "Tap + to add your first cleaner"
                        actionText: "Add Cleaner"
                        actionIcon: "person_add"
                    }
                }

                KilnCard {
                    width: flow.cardWidth
                    implicitHeight: 220
                    ErrorState {
                        anchors.fill: parent
                        title: "Clients could not be loaded"
                        reason: "Record 3f2a… in \"clients\" is not valid JSON."
                    }
                }
            }
        }
    }

    Fab {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingL
        anchors.bottomMargin: 96
        iconName: "person_add"
        toolTipText: "Add client"
    }

    KilnDatePicker { id: datePicker }
    KilnTimePicker { id: timePicker }
    BottomSheet {
        id: sheet
        title: "Filter by status"
        model: ["All Statuses", "lead", "contacted", "quoted", "active", "inactive", "blocked"]
        selectedIndex: 4
    }
    ConfirmDialog {
        id: confirm
        title: "Delete Cleaner?"
        text: "Remove Ada Lovelace? This cannot be undone."
    }
    KilnMenu {
        id: menu
        model: [{ text: "Edit", icon: "edit" }, { text: "Delete", icon: "delete", color: Theme.error }]
    }
}
