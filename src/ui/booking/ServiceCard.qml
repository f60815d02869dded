import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// One bookable service of the booking form: a radio mark, name and description, and at the
// right its whole-dollar price and hours. Clicking it (or Space or Enter) selects it.
AbstractButton {
    id: card

    required property string name
    required property string description
    required property string priceText
    required property string hoursText
    required property bool selected

    checkable: false
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: Theme.spacingM
    leftPadding: Theme.spacingM
    rightPadding: Theme.spacingL

    // What the accessibility bridge reports; Qt Quick Controls would say push button.
    readonly property int accessibleRole: Accessible.RadioButton
    Accessible.role: accessibleRole
    Accessible.name: name
    Accessible.description: priceText + ", " + hoursText
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: if (enabled) clicked()
    Accessible.onToggleAction: if (enabled) clicked()

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing { radius: Theme.radiusCard + 3 }

    background: Rectangle {
        radius: Theme.radiusCard
        color: card.selected ? Qt.alpha(Theme.accent, 0.10) : Theme.surface
        border.width: card.selected ? 2 : 1
        border.color: card.selected ? Theme.accent : Theme.border

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.text
            opacity: card.pressed ? 0.08 : (card.hovered ? 0.04 : 0)
        }
    }

    contentItem: RowLayout {
        spacing: Theme.spacingM

        KilnIcon {
            objectName: "radioIcon"
            name: card.selected ? "radio_button_checked" : "radio_button_unchecked"
            size: 24 * Theme.uiScale
            color: card.selected ? Theme.accent : Theme.mutedText
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            KilnText {
                objectName: "serviceName"
                text: card.name
                textFormat: Text.PlainText
                color: Theme.text
                font.pixelSize: Theme.bodyLarge
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            KilnText {
                text: card.description
                textFormat: Text.PlainText
                color: Theme.mutedText
                font.pixelSize: Theme.bodySmall
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.alignment: Qt.AlignVCenter
            KilnText {
                objectName: "servicePrice"
                text: card.priceText
                color: Theme.text
                font.pixelSize: Theme.bodyLarge
                font.bold: true
                Layout.alignment: Qt.AlignRight
            }
            KilnText {
                text: card.hoursText
                color: Theme.mutedText
                font.pixelSize: Theme.bodySmall
                Layout.alignment: Qt.AlignRight
            }
        }
    }
}
