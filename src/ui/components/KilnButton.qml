import QtQuick
import QtQuick.Controls
import Scrubline

// The kit's push button. kind: "filled" (accent background), "outlined" (accent text, border
// colour outline), "text" (accent text only), "destructive" (error background) or "warning"
// (warning background, for a replacing action that is not a deletion).
Button {
    id: root

    property string kind: "filled"
    property string iconName
    property bool busy: false
    // When set, the label wraps to keep the button within this width (a narrow window at a
    // large text size); otherwise it stays on one line.
    property real wrapWidth: 0

    readonly property bool filledLook: kind === "filled" || kind === "destructive" || kind === "warning"
    readonly property color fillColor: kind === "destructive" ? Theme.error
                                     : kind === "warning" ? Theme.warning : Theme.accent
    readonly property color foreground: {
        if (!enabled)
            return Qt.alpha(Theme.text, 0.38);
        // Black or white by contrast with the fill, from the theme.
        if (kind === "destructive")
            return Theme.onError;
        if (kind === "warning")
            return Theme.contentColorFor(Theme.warning);
        return filledLook ? Theme.onAccent : Theme.accent;
    }

    implicitHeight: Math.max(40, contentItem.implicitHeight + 16)
    leftPadding: kind === "text" ? 12 : 20
    rightPadding: leftPadding
    font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
    font.pixelSize: Theme.labelLarge
    font.weight: Font.DemiBold
    // Labels read as written ("Request Booking"), not in Material's capitals.
    font.capitalization: Font.MixedCase
    hoverEnabled: true
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing { radius: Theme.radiusButton + 3 }

    contentItem: Row {
        spacing: 8
        BusyIndicator {
            visible: root.busy
            running: root.busy
            width: 18 * Theme.uiScale
            height: width
            anchors.verticalCenter: parent.verticalCenter
            padding: 0
        }
        KilnIcon {
            id: icon
            visible: !root.busy && root.iconName.length > 0
            name: root.iconName
            size: 18 * Theme.uiScale
            color: root.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        KilnText {
            text: root.text
            font: root.font
            color: root.foreground
            anchors.verticalCenter: parent.verticalCenter
            width: root.wrapWidth > 0
                   ? Math.min(implicitWidth, root.wrapWidth - root.leftPadding - root.rightPadding
                              - (icon.visible ? icon.width + parent.spacing : 0))
                   : implicitWidth
            wrapMode: root.wrapWidth > 0 ? Text.Wrap : Text.NoWrap
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        implicitWidth: 64
        radius: Theme.radiusButton
        color: {
            if (root.filledLook)
                return root.enabled ? root.fillColor : Qt.alpha(Theme.text, 0.12);
            return "transparent";
        }
        border.width: root.kind === "outlined" ? 1 : 0
        border.color: Theme.border

        // Hover and press wash over any kind.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.foreground
            opacity: root.pressed ? 0.16 : (root.hovered || root.visualFocus ? 0.08 : 0)
        }
    }
}
