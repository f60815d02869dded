import QtQuick
import QtQuick.Layouts
import Scrubline

// The 1-pixel line between the entries of a settings card.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    color: Theme.border
}
