import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The sync group: approved devices (with an admin's menu on the others), the devices waiting
// for approval (an admin approves or rejects them), and a note for members.
Item {
    id: page

    readonly property alias viewModel: vm

    ManageDevicesViewModel {
        id: vm
    }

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
            title: "Manage Devices"
            showBack: true
            onBackClicked: AppContext.popPage()

            KilnIconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                toolTipText: "Refresh"
                onClicked: vm.refresh()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "loadingIndicator"
                anchors.centerIn: parent
                visible: vm.loading
                running: vm.loading
            }

            EmptyState {
                objectName: "noManifest"
                anchors.fill: parent
                visible: !vm.loading && !vm.hasManifest && vm.errorText.length === 0
                iconName: "devices"
                title: "No sync directory configured"
                message: "Set up sync first to manage devices"
            }

            ErrorState {
                objectName: "manifestError"
                anchors.fill: parent
                visible: !vm.loading && vm.errorText.length > 0
                title: "The device list cannot be read"
                reason: vm.errorText
            }

            KilnScrollPage {
                id: body
                objectName: "devicesBody"
                anchors.fill: parent
                visible: !vm.loading && vm.hasManifest
                contentHeight: column.implicitHeight + 2 * Theme.spacingL

                ColumnLayout {
                    id: column
                    x: Math.max(Theme.spacingL, (body.width - width) / 2)
                    y: Theme.spacingL
                    width: Math.min(body.width - 2 * Theme.spacingL, 760 * Theme.uiScale)
                    spacing: Theme.spacingS

                    SectionLabel { text: "APPROVED DEVICES" }

                    KilnCard {
                        Layout.fillWidth: true
                        implicitHeight: devicesColumn.implicitHeight + 2 * padding
                        padding: Theme.spacingS

                        ColumnLayout {
                            id: devicesColumn
                            width: parent.width
                            spacing: 0

                            KilnText {
                                visible: vm.devices.count === 0
                                Layout.margins: Theme.spacingS
                                text: "No devices"
                                color: Theme.mutedText
                                font.pixelSize: Theme.bodyMedium
                            }

                            Repeater {
                                model: vm.devices
                                delegate: DeviceRow {
                                    onPromoteAsked: id => vm.promote(id)
                                    onRemoveAsked: (id, question) => {
                                        removeDialog.deviceId = id;
                                        removeDialog.text = question;
                                        removeDialog.open();
                                    }
                                }
                            }
                        }
                    }

                    SectionLabel {
                        Layout.topMargin: Theme.spacingL
                        text: "PENDING APPROVAL"
                    }

                    KilnCard {
                        Layout.fillWidth: true
                        implicitHeight: pendingColumn.implicitHeight + 2 * padding
                        padding: Theme.spacingS

                        ColumnLayout {
                            id: pendingColumn
                            width: parent.width
                            spacing: 0

                            RowLayout {
                                objectName: "noPending"
                                visible: vm.pending.count === 0
                                Layout.margins: Theme.spacingS
                                spacing: Theme.spacingM
                                KilnIcon {
                                    name: "check_circle_outline"
                                    size: 20 * Theme.uiScale
                                    color: Theme.success
                                }
                                KilnText {
                                    text: "No pending devices"
                                    color: Theme.mutedText
                                    font.pixelSize: Theme.bodyMedium
                                }
                            }

                            Repeater {
                                model: vm.pending
                                delegate: SettingsEntry {
                                    id: pendingRow
                                    required property string deviceId
                                    required property string name
                                    required property string requested

                                    objectName: "pendingRow"
                                    clickable: false
                                    subtitleLines: 2
                                    iconName: "device_unknown"
                                    iconColor: Theme.warning
                                    title: name
                                    subtitle: requested
                                    Accessible.name: name + ", " + requested

                                    KilnIconButton {
                                        objectName: "approveButton"
                                        visible: vm.admin
                                        iconName: "check_circle"
                                        iconColor: Theme.success
                                        toolTipText: "Approve"
                                        onClicked: vm.approve(pendingRow.deviceId)
                                    }
                                    KilnIconButton {
                                        objectName: "rejectButton"
                                        visible: vm.admin
                                        iconName: "cancel"
                                        iconColor: Theme.error
                                        toolTipText: "Reject"
                                        onClicked: vm.reject(pendingRow.deviceId)
                                    }
                                }
                            }
                        }
                    }

                    KilnCard {
                        objectName: "adminNote"
                        visible: !vm.admin
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.spacingL
                        implicitHeight: noteRow.implicitHeight + 2 * padding

                        RowLayout {
                            id: noteRow
                            width: parent.width
                            spacing: Theme.spacingM
                            KilnIcon {
                                name: "info_outline"
                                size: 20 * Theme.uiScale
                                color: Theme.mutedText
                            }
                            KilnText {
                                Layout.fillWidth: true
                                text: "Only admins can approve or reject pending devices."
                                color: Theme.mutedText
                                font.pixelSize: 13 * Theme.uiScale
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: removeDialog
        objectName: "removeDialog"
        property string deviceId
        title: "Remove Device?"
        confirmText: "Remove"
        onConfirmed: vm.remove(deviceId)
    }

    // One approved device: icon, name with the "This device" badge, role and last seen, and for
    // an admin a menu on the other devices.
    component DeviceRow: Item {
        id: row

        required property string deviceId
        required property string name
        required property bool self
        required property string icon
        required property string tone
        required property string subtitle
        required property bool canManage
        required property bool canPromote
        required property string removeQuestion

        signal promoteAsked(string deviceId)
        signal removeAsked(string deviceId, string question)

        objectName: "deviceRow"
        Layout.fillWidth: true
        implicitHeight: Math.max(56 * Math.max(1, Theme.uiScale * 0.9), content.implicitHeight + 16)
        Accessible.role: Accessible.StaticText
        Accessible.name: name + (self ? ", This device" : "") + ", " + subtitle

        RowLayout {
            id: content
            anchors.fill: parent
            spacing: Theme.spacingL

            KilnIcon {
                Layout.leftMargin: Theme.spacingS
                name: row.icon
                size: 24 * Theme.uiScale
                color: Theme[row.tone]
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingS
                    KilnText {
                        objectName: "deviceName"
                        Layout.fillWidth: !row.self
                        Layout.maximumWidth: Math.ceil(implicitWidth) + 1
                        text: row.name
                        textFormat: Text.PlainText
                        color: Theme.text
                        font.pixelSize: Theme.bodyLarge
                        font.bold: row.self
                        elide: Text.ElideRight
                    }
                    Rectangle {
                        objectName: "thisDeviceBadge"
                        visible: row.self
                        implicitWidth: badgeText.implicitWidth + 12
                        implicitHeight: badgeText.implicitHeight + 4
                        radius: 4
                        color: Qt.alpha(Theme.accent, 0.15)
                        KilnText {
                            id: badgeText
                            anchors.centerIn: parent
                            text: "This device"
                            color: Theme.accent
                            font.pixelSize: 10 * Theme.uiScale
                        }
                    }
                    Item { Layout.fillWidth: true }
                }
                KilnText {
                    objectName: "deviceSubtitle"
                    Layout.fillWidth: true
                    text: row.subtitle
                    textFormat: Text.PlainText
                    color: Theme.mutedText
                    font.pixelSize: Theme.labelMedium
                    wrapMode: Text.Wrap
                }
            }
            KilnIconButton {
                id: menuButton
                objectName: "deviceMenuButton"
                visible: row.canManage
                iconName: "more_vert"
                toolTipText: "Device actions"
                onClicked: deviceMenu.popup(menuButton, 0, menuButton.height)
            }
        }

        KilnMenu {
            id: deviceMenu
            objectName: "deviceMenu"
            model: row.canPromote ? ["Promote to Admin", "Remove Device"] : ["Remove Device"]
            onTriggered: index => {
                if (row.canPromote && index === 0)
                    row.promoteAsked(row.deviceId);
                else
                    row.removeAsked(row.deviceId, row.removeQuestion);
            }
        }
    }
}
