import QtQuick
import Scrubline

// Text in the theme's font (the system font when the theme names none) and text colour. Plain
// text unless a caller asks otherwise: most texts carry record data, and markup in a name must
// show as typed, never render (rich text can even load images from addresses).
Text {
    textFormat: Text.PlainText
    color: Theme.text
    // An empty family would defeat the font fallback (a bold weight could then come from any
    // installed family), so "no font" means the application's own family.
    font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
    font.pixelSize: Theme.bodyMedium
}
