import QtQuick
import QtQuick.Layouts
import Scrubline

// A screen's app bar: optional back arrow, the title, and actions (its children) at the right.
// Background and text follow the theme's title bar: background colour, text colour, flat.
// When the actions leave the title too little room (large UI scales, narrow windows), they go
// on a row of their own under it; a long title wraps.
Rectangle {
    id: root

    property string title
    property bool showBack: false
    default property alias actions: actionRow.data
    // Items shown right after the title (a status badge).
    property alias titleExtras: extrasRow.data
    property alias titleItem: titleLabel

    readonly property bool stacked: actionRow.implicitWidth + extrasRow.implicitWidth
                                    + (showBack ? backButton.implicitWidth : 0)
                                    + Math.min(titleLabel.implicitWidth, 160 * Theme.uiScale)
                                    + 3 * Theme.spacingS + Theme.spacingL > width

    signal backClicked()

    implicitHeight: Math.max(64, grid.implicitHeight + (stacked ? Theme.spacingM : 24))
    color: Theme.background

    GridLayout {
        id: grid
        anchors.fill: parent
        anchors.leftMargin: root.showBack ? Theme.spacingS : Theme.spacingL
        anchors.rightMargin: Theme.spacingS
        anchors.topMargin: root.stacked ? Theme.spacingS : 0
        anchors.bottomMargin: root.stacked ? Theme.spacingXs : 0
        columns: root.stacked ? 2 : 3
        columnSpacing: Theme.spacingS
        rowSpacing: 0

        KilnIconButton {
            id: backButton
            objectName: "backButton"
            visible: root.showBack
            iconName: "arrow_back"
            toolTipText: "Back"
            onClicked: root.backClicked()
        }

        // The extras follow the title, or go under it when they do not fit beside it.
        Flow {
            id: titleFlow
            spacing: Theme.spacingS
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Layout.columnSpan: root.showBack ? 1 : (root.stacked ? 2 : 1)

            KilnText {
                id: titleLabel
                // The page's name for a screen reader.
                Accessible.role: Accessible.Heading
                Accessible.name: root.title
                // Its one-line width from metrics: its own implicit width follows the wrapping.
                width: Math.min(Math.ceil(titleWidth.advanceWidth) + 1, titleFlow.width)
                text: root.title
                color: Theme.text
                font.pixelSize: Theme.titleLarge
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            // One title line high, so a badge sits level with the title's text.
            Item {
                visible: extrasRow.implicitWidth > 0
                width: extrasRow.implicitWidth
                height: Math.max(extrasRow.implicitHeight, titleMetrics.height)
                Row {
                    id: extrasRow
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            FontMetrics {
                id: titleMetrics
                font: titleLabel.font
            }
            TextMetrics {
                id: titleWidth
                font: titleLabel.font
                text: root.title
            }
        }

        Row {
            id: actionRow
            spacing: Theme.spacingXs
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            Layout.columnSpan: root.stacked ? 2 : 1
        }
    }
}
