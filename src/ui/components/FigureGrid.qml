import QtQuick
import QtQuick.Layouts
import Scrubline

// A row of figure cards that goes two by two once four no longer fit with their labels at the
// UI scale, and one under another when two would break a label's word (large UI scales in a
// narrow window). Its cards share the width evenly (Layout.fillWidth, Layout.preferredWidth: 1).
GridLayout {
    columns: width > 600 * Theme.uiScale ? 4 : width > 220 * Theme.uiScale ? 2 : 1
    columnSpacing: Theme.spacingM
    rowSpacing: Theme.spacingM
}
