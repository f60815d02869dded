import QtQuick
import Scrubline

// The pill-shaped badge beside names in lists and headers (radius 10).
StatusChip {
    radius: 10
    fontSize: 10 * Theme.uiScale
}
