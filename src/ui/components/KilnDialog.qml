import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// Modal dialog: surface background, radius 12, 1 px border, title in the text colour. Buttons
// go in footer (usually a DialogActions row); the content is the dialog's children.
Dialog {
    id: root

    property real preferredWidth: 400 * Math.max(1, Theme.uiScale * 0.85)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: Math.min(preferredWidth + leftPadding + rightPadding,
                    (parent ? parent.width : preferredWidth) - 32)
    padding: Theme.spacingXl
    topPadding: Theme.spacingM
    bottomPadding: Theme.spacingS
    font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
    font.pixelSize: Theme.bodyMedium

    header: KilnText {
        visible: root.title.length > 0
        text: root.title
        color: Theme.text
        font.pixelSize: Theme.headlineSmall
        wrapMode: Text.Wrap
        topPadding: Theme.spacingXl
        leftPadding: Theme.spacingXl
        rightPadding: Theme.spacingXl
        bottomPadding: Theme.spacingS
    }

    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusDialog
        border.width: 1
        border.color: Theme.border
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }
}
