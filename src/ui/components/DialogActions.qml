import QtQuick
import QtQuick.Layouts
import Scrubline

// The right-aligned button row at the foot of a KilnDialog. When the row is wider than the
// dialog (large UI scales, narrow windows) the buttons go one a line, still at the right.
Item {
    id: root

    default property alias buttons: grid.data

    readonly property real rowWidth: {
        let total = 0;
        let shown = 0;
        for (let i = 0; i < grid.children.length; ++i) {
            const button = grid.children[i];
            if (button.visible) {
                total += button.implicitWidth;
                ++shown;
            }
        }
        return total + Math.max(0, shown - 1) * grid.columnSpacing;
    }
    // Against the dialog's width, which does not follow this row's height (its own width is
    // set while the dialog works out its height).
    readonly property real room: (parent ? parent.width : width) - 2 * Theme.spacingXl
    readonly property bool stacked: room > 0 && rowWidth > room

    implicitHeight: grid.implicitHeight + Theme.spacingL + Theme.spacingS
    implicitWidth: rowWidth + 2 * Theme.spacingXl

    GridLayout {
        id: grid
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingXl
        anchors.verticalCenter: parent.verticalCenter
        columns: root.stacked ? 1 : Math.max(1, children.length)
        // Mirrored when stacked: each button then sits at the right of its line.
        layoutDirection: root.stacked ? Qt.RightToLeft : Qt.LeftToRight
        columnSpacing: Theme.spacingS
        rowSpacing: Theme.spacingS
    }
}
