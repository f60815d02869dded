import QtQuick
import QtQuick.Layouts
import Scrubline

// The home screen: navigation between the nine sections, wide layout (rail, divider, screen)
// from 840 px up, narrow layout (screen over a five-item bottom bar) below. The shown screen is
// made afresh on every section change, so its transient state goes with it; a layout change
// keeps it, with what the user entered.
Item {
    id: shell

    readonly property alias viewModel: vm
    readonly property alias screen: screenLoader.item

    AppShellViewModel {
        id: vm
        availableWidth: shell.width
    }

    readonly property list<Component> screens: [
        Component { DashboardScreen {} },
        Component { BookingScreen {} },
        Component { ClientsScreen {} },
        Component { JobsScreen {} },
        Component { CalendarScreen {} },
        Component { CleanersScreen {} },
        Component { PropertiesScreen {} },
        Component { InvoicesScreen {} },
        Component { SettingsScreen {} }
    ]

    function rebuildScreen() {
        screenLoader.sourceComponent = null;
        screenLoader.sourceComponent = screens[vm.screenIndex];
    }

    Connections {
        target: vm
        function onScreenGenerationChanged() { shell.rebuildScreen() }
    }

    // The update check starts after the first frame the shell is part of, once per shell.
    Connections {
        target: shell.Window.window
        enabled: !vm.updateCheckStarted
        function onFrameSwapped() { vm.firstFrameShown() }
    }

    Component.onCompleted: rebuildScreen()

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        NavRail {
            id: rail
            objectName: "navRail"
            visible: vm.wide
            Layout.fillHeight: true
            Layout.preferredWidth: implicitWidth
            model: vm.sections
            currentIndex: vm.selectedIndex
            onActivated: (index) => vm.select(index)
        }

        Rectangle {
            objectName: "railDivider"
            visible: vm.wide
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Theme.border
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Loader {
                id: screenLoader
                objectName: "screenLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
            }

            BottomBar {
                id: bar
                objectName: "bottomBar"
                visible: !vm.wide
                Layout.fillWidth: true
                model: vm.barItems
                currentIndex: vm.barIndex
                onActivated: (index) => vm.selectBarItem(index)
            }
        }
    }
}
