import QtQuick
import QtQuick.Layouts
import Scrubline

// A line above a list that is shown, for what it could not look up (a second list that failed
// to load): the rows stay, the notice says what is missing from them. Hidden while text is "".
Rectangle {
    id: root

    property string text

    visible: text.length > 0
    implicitHeight: visible ? row.implicitHeight + 2 * Theme.spacingS : 0
    color: Qt.alpha(Theme.warning, 0.12)
    border.width: 1
    border.color: Qt.alpha(Theme.warning, 0.35)
    radius: Theme.radiusInput
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spacingS
        spacing: Theme.spacingS
        KilnIcon {
            name: "warning"
            size: 20 * Theme.uiScale
            color: Theme.warning
        }
        KilnText {
            objectName: "listNotice"
            text: root.text
            color: Theme.text
            font.pixelSize: Theme.bodySmall
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
