import QtQuick
import QtQuick.Layouts
import Scrubline

// A row of figure cards that goes two by two once four no longer fit with their labels at the
// UI scale. Its cards share the width evenly (Layout.fillWidth, Layout.preferredWidth: 1).
GridLayout {
    columns: width > 600 * Theme.uiScale ? 4 : 2
    columnSpacing: Theme.spacingM
    rowSpacing: Theme.spacingM
}
