import QtQuick
import QtQuick.Layouts
import Scrubline

// One figure of the dashboard: label and icon on top, the value below in large type.
Rectangle {
    id: root

    property string label
    property string value
    property string iconName
    property string tone: "accent"

    Layout.fillWidth: true
    Layout.preferredWidth: 1 // the grid's columns share the width evenly
    implicitHeight: body.implicitHeight + 2 * Theme.spacingL
    color: Theme.surface
    radius: Theme.radiusCard
    border.width: 1
    border.color: Theme.border
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: Theme.spacingL
        spacing: Theme.spacingS

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            KilnText {
                Layout.fillWidth: true
                text: root.label
                color: Theme.mutedText
                font.pixelSize: Theme.labelMedium
                wrapMode: Text.Wrap
            }
            KilnIcon {
                name: root.iconName
                size: 22 * Theme.uiScale
                color: Theme[root.tone]
            }
        }
        KilnText {
            objectName: "value"
            Layout.fillWidth: true
            text: root.value
            color: Theme.text
            font.pixelSize: Theme.headlineMedium
            font.weight: Font.Bold
            // Large sums shrink to fit a narrow card rather than lose digits.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.titleSmall
            elide: Text.ElideRight
        }
    }
}
