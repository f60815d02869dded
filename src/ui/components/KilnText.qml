import QtQuick
import Scrubline

// Text in the theme's font (the system font when the theme names none) and text colour.
Text {
    color: Theme.text
    // An empty family would defeat the font fallback (a bold weight could then come from any
    // installed family), so "no font" means the application's own family.
    font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
    font.pixelSize: Theme.bodyMedium
}
