import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// "Update Available": the offered version, this one, and the release notes. Drawn in its own
// fixed colours whatever the theme. "Later", Escape or a click outside close it; "Download"
// closes it and then opens the download address.
KilnDialog {
    id: root
    objectName: "updateDialog"

    property string latestVersion
    property string currentVersion
    property string releaseNotes
    readonly property alias viewModel: vm

    readonly property color blue: "#58A6FF"
    readonly property color grey: "#8B949E"

    title: "Update Available"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    UpdateDialogViewModel {
        id: vm
        latestVersion: root.latestVersion
        currentVersion: root.currentVersion
        releaseNotes: root.releaseNotes
    }

    background: Rectangle {
        color: "#1E1E2E"
        radius: 12
    }

    header: Item {
        implicitHeight: titleRow.implicitHeight + Theme.spacingXl + Theme.spacingS
        implicitWidth: titleRow.implicitWidth + 2 * Theme.spacingXl
        RowLayout {
            id: titleRow
            x: Theme.spacingXl
            y: Theme.spacingXl
            width: parent.width - 2 * Theme.spacingXl
            spacing: 8
            KilnIcon {
                name: "system_update"
                size: 24 * Theme.uiScale
                color: root.blue
            }
            KilnText {
                objectName: "titleText"
                Layout.fillWidth: true
                text: root.title
                color: "white"
                font.pixelSize: 16 * Theme.uiScale
                wrapMode: Text.Wrap
            }
        }
    }

    ColumnLayout {
        spacing: 0

        KilnText {
            objectName: "versionLine"
            Layout.fillWidth: true
            text: vm.versionLine
            color: root.blue
            font.pixelSize: 18 * Theme.uiScale
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        KilnText {
            objectName: "currentLine"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: vm.currentLine
            color: root.grey
            font.pixelSize: 13 * Theme.uiScale
            wrapMode: Text.Wrap
        }
        Rectangle {
            objectName: "notesBox"
            visible: vm.hasNotes
            Layout.fillWidth: true
            Layout.topMargin: 12
            // Long notes scroll inside the box instead of pushing the buttons off the window.
            Layout.preferredHeight: Math.min(notesText.implicitHeight + 20, 240 * Theme.uiScale)
            color: "#161B22"
            radius: 8

            Flickable {
                id: notesFlick
                anchors.fill: parent
                anchors.margins: 10
                clip: true
                contentWidth: width
                contentHeight: notesText.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: KilnScrollBar {}

                KilnText {
                    id: notesText
                    objectName: "notesText"
                    width: notesFlick.width
                    text: vm.releaseNotes
                    color: root.grey
                    font.pixelSize: 12 * Theme.uiScale
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    footer: DialogActions {
        Button {
            id: laterButton
            objectName: "laterButton"
            text: "Later"
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.name: text
            Accessible.onPressAction: if (enabled) clicked()
            implicitHeight: 40
            leftPadding: 12
            rightPadding: 12
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: root.close()

            contentItem: KilnText {
                text: laterButton.text
                color: root.grey
                font.pixelSize: Theme.labelLarge
                font.weight: Font.DemiBold
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 6
                color: Qt.rgba(1, 1, 1, laterButton.pressed ? 0.12
                                       : laterButton.hovered ? 0.06 : 0)
                FocusRing {
                    control: laterButton
                    radius: 9
                    border.color: root.blue
                }
            }
        }
        Button {
            id: downloadButton
            objectName: "downloadButton"
            text: "Download"
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.name: text
            Accessible.onPressAction: if (enabled) clicked()
            implicitHeight: 40
            leftPadding: 16
            rightPadding: 16
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: {
                root.close();
                vm.download();
            }

            contentItem: Row {
                spacing: 8
                KilnIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "download"
                    size: 16 * Theme.uiScale
                    color: "black"
                }
                KilnText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: downloadButton.text
                    color: "black"
                    font.pixelSize: Theme.labelLarge
                    font.weight: Font.DemiBold
                }
            }
            background: Rectangle {
                radius: 6
                color: downloadButton.pressed ? Qt.darker(root.blue, 1.15)
                                              : downloadButton.hovered ? Qt.lighter(root.blue, 1.08)
                                                                       : root.blue
                FocusRing {
                    control: downloadButton
                    radius: 9
                    border.color: "white"
                }
            }
        }
    }
}
