import QtQuick
import QtQuick.Layouts
import Scrubline

// A settings section's label above its cards: "APPEARANCE".
KilnText {
    Layout.fillWidth: true
    Layout.topMargin: Theme.spacingS
    color: Theme.mutedText
    font.pixelSize: Theme.labelMedium
    font.weight: Font.DemiBold
    font.letterSpacing: 1
    Accessible.role: Accessible.Heading
}
