import QtQuick
import QtQuick.Layouts
import Scrubline

// The right-aligned button row at the foot of a KilnDialog.
Item {
    default property alias buttons: row.data

    implicitHeight: row.implicitHeight + Theme.spacingL + Theme.spacingS
    implicitWidth: row.implicitWidth + 2 * Theme.spacingXl

    RowLayout {
        id: row
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingXl
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingS
    }
}
