import QtQuick
import QtQuick.Layouts
import Scrubline

// A KilnButton across the whole width of its column layout, its icon and label centred.
KilnButton {
    Layout.fillWidth: true
    // The padding below depends on the width, so neither the implicit width nor the layout's
    // preferred width may depend on the padding.
    Layout.preferredWidth: implicitWidth
    implicitWidth: contentItem.implicitWidth + 40
    implicitHeight: 48 * Math.min(1.3, Theme.uiScale)
    leftPadding: Math.max(20, (width - contentItem.implicitWidth) / 2)
}
