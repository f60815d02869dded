import QtQuick
import QtQuick.Controls
import Scrubline

// Tooltip: surface box, 1 px border, radius 4, text at the tooltip size.
ToolTip {
    id: root

    delay: 600
    padding: 8

    contentItem: KilnText {
        text: root.text
        color: Theme.text
        font.pixelSize: Theme.tooltipSize
    }

    background: Rectangle {
        color: Theme.surface
        border.color: Theme.border
        border.width: 1
        radius: Theme.radiusTooltip
    }
}
