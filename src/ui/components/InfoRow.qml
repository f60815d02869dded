import QtQuick
import QtQuick.Layouts
import Scrubline

// A detail line: optional icon and the label in a fixed column (muted), then the value (text
// colour), which wraps. Too narrow for both side by side (large UI scales), the value goes
// under its label.
GridLayout {
    id: root

    property string iconName
    property string label
    property string value
    property real labelWidth: 120
    property color valueColor: Theme.text

    readonly property bool stacked: width < 2.5 * labelWidth * Theme.uiScale

    columns: stacked ? 1 : 2
    columnSpacing: Theme.spacingS
    rowSpacing: 0

    // A fixed column, so values line up whether or not a row has an icon.
    Item {
        Layout.preferredWidth: root.labelWidth * Theme.uiScale
        Layout.fillWidth: root.stacked
        Layout.alignment: Qt.AlignTop
        implicitHeight: labelRow.implicitHeight

        Row {
            id: labelRow
            width: parent.width
            spacing: Theme.spacingS

            KilnIcon {
                id: icon
                visible: root.iconName.length > 0
                name: root.iconName
                size: 18 * Theme.uiScale
                color: Theme.mutedText
                anchors.verticalCenter: parent.verticalCenter
            }
            KilnText {
                text: root.label
                color: Theme.mutedText
                font.pixelSize: Theme.bodyMedium
                elide: Text.ElideRight
                width: parent.width - (icon.visible ? icon.width + labelRow.spacing : 0)
            }
        }
    }

    KilnText {
        text: root.value
        color: root.valueColor
        font.pixelSize: Theme.bodyMedium
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
    }
}
