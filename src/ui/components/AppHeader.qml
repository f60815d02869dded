import QtQuick
import QtQuick.Layouts
import Scrubline

// A screen's app bar: optional back arrow, the title, and actions (its children) at the right.
// Background and text follow the theme's title bar: background colour, text colour, flat.
Rectangle {
    id: root

    property string title
    property bool showBack: false
    default property alias actions: actionRow.data
    property alias titleItem: titleLabel

    signal backClicked()

    implicitHeight: Math.max(64, titleLabel.implicitHeight + 24)
    color: Theme.background

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.showBack ? Theme.spacingS : Theme.spacingL
        anchors.rightMargin: Theme.spacingS
        spacing: Theme.spacingS

        KilnIconButton {
            objectName: "backButton"
            visible: root.showBack
            iconName: "arrow_back"
            toolTipText: "Back"
            onClicked: root.backClicked()
        }

        KilnText {
            id: titleLabel
            text: root.title
            color: Theme.text
            font.pixelSize: Theme.titleLarge
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        Row {
            id: actionRow
            spacing: Theme.spacingXs
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
