import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Booking Confirmed", over the shell: the reference number with its copy button, the booking's
// details, its pending status, and the ways back (the Dashboard, or the form for another one).
Item {
    id: page

    // Set by the booking form: the created job's JSON text, the service and its price.
    property string jobJson
    property string serviceName
    property real price
    property string repeatText
    readonly property alias viewModel: vm

    BookingConfirmationViewModel {
        id: vm
        jobJson: page.jobJson
        serviceName: page.serviceName
        price: page.price
        repeatText: page.repeatText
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
            title: "Booking Confirmed"
            titleItem.objectName: "pageTitle"
        }

        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: column.implicitHeight + 2 * Theme.spacingL
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: KilnScrollBar {}

            ColumnLayout {
                id: column
                width: Math.min(500, flick.width - 2 * Theme.spacingL)
                x: (flick.width - width) / 2
                y: Theme.spacingL
                spacing: Theme.spacingL

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 96 * Theme.uiScale
                    implicitHeight: implicitWidth
                    radius: width / 2
                    color: Qt.alpha(Theme.success, 0.12)

                    KilnIcon {
                        anchors.centerIn: parent
                        name: "check_circle"
                        size: 64 * Theme.uiScale
                        color: Theme.success
                    }
                }

                KilnText {
                    text: "Booking Submitted!"
                    color: Theme.text
                    font.pixelSize: Theme.headlineSmall
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                KilnText {
                    text: "Your cleaning request has been received. We'll assign a cleaner and confirm your appointment shortly."
                    color: Theme.mutedText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                Rectangle {
                    objectName: "referencePanel"
                    Layout.fillWidth: true
                    implicitHeight: referenceColumn.implicitHeight + 2 * Theme.spacingL
                    radius: Theme.radiusCard
                    color: Qt.alpha(Theme.accent, 0.08)
                    border.width: 1
                    border.color: Qt.alpha(Theme.accent, 0.20)

                    ColumnLayout {
                        id: referenceColumn
                        anchors.fill: parent
                        anchors.margins: Theme.spacingL
                        spacing: Theme.spacingXs

                        KilnText {
                            text: "Reference Number"
                            color: Theme.mutedText
                            font.pixelSize: Theme.bodySmall
                            horizontalAlignment: Text.AlignHCenter
                            Layout.fillWidth: true
                        }
                        RowLayout {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.maximumWidth: referenceColumn.width
                            spacing: Theme.spacingXs

                            // A number too long for the panel breaks rather than runs off it.
                            KilnText {
                                objectName: "referenceNumber"
                                Layout.fillWidth: true
                                Layout.maximumWidth: Math.ceil(implicitWidth)
                                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                text: vm.referenceNumber
                                textFormat: Text.PlainText
                                color: Theme.accent
                                font.pixelSize: Theme.headlineSmall
                                font.bold: true
                                font.letterSpacing: 1.2
                            }
                            KilnIconButton {
                                objectName: "copyButton"
                                iconName: "content_copy"
                                iconColor: Theme.accent
                                iconSize: 20 * Theme.uiScale
                                toolTipText: "Copy reference number"
                                enabled: vm.valid
                                onClicked: vm.copyReference()
                            }
                        }
                    }
                }

                SectionCard {
                    objectName: "detailsCard"
                    Layout.fillWidth: true
                    title: "Booking Details"

                    Repeater {
                        model: vm.details
                        delegate: InfoRow {
                            required iconName
                            required label
                            required value
                            objectName: "detailRow"
                            Layout.fillWidth: true
                            // Wider than 100 so that "Est. Duration" fits beside its icon, also in the
                            // terminal theme's monospace font.
                            labelWidth: 150
                        }
                    }
                }

                Rectangle {
                    objectName: "statusPanel"
                    Layout.fillWidth: true
                    implicitHeight: statusRow.implicitHeight + 2 * Theme.spacingM
                    radius: Theme.radiusCard
                    color: Qt.alpha(Theme.warning, 0.08)
                    border.width: 1
                    border.color: Qt.alpha(Theme.warning, 0.20)

                    RowLayout {
                        id: statusRow
                        anchors.fill: parent
                        anchors.margins: Theme.spacingM
                        spacing: Theme.spacingS

                        KilnIcon {
                            name: "schedule"
                            size: 20 * Theme.uiScale
                            color: Theme.warning
                            Layout.alignment: Qt.AlignVCenter
                        }
                        KilnText {
                            text: "Status: Pending \u2014 awaiting cleaner assignment"
                            color: Theme.warning
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingS
                    spacing: Theme.spacingS

                    KilnWideButton {
                        id: dashboardButton
                        objectName: "dashboardButton"
                        iconName: "home"
                        text: "Back to Dashboard"
                        onClicked: vm.backToDashboard()
                    }
                    KilnWideButton {
                        objectName: "bookAnotherButton"
                        kind: "outlined"
                        iconName: "add_circle"
                        text: "Book Another Cleaning"
                        onClicked: vm.bookAnother()
                    }
                }
            }
        }
    }
}
