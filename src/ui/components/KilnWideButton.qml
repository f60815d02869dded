import QtQuick
import QtQuick.Layouts
import Scrubline

// A KilnButton across the whole width of its column layout, its icon and label centred.
KilnButton {
    Layout.fillWidth: true
    // A fixed preferred width: the padding below depends on the width, so the width must not
    // depend on the implicit width.
    Layout.preferredWidth: 100
    implicitHeight: 48 * Math.min(1.3, Theme.uiScale)
    leftPadding: Math.max(20, (width - contentItem.implicitWidth) / 2)
}
