import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// Modal dialog: surface background, radius 12, 1 px border, title in the text colour. Buttons
// go in footer (usually a DialogActions row); the content is the dialog's first child, sized to
// the dialog. On opening the first control of the content takes focus; Enter in the content
// clicks submitButton when it is enabled (a multi-line field keeps its Enter); Escape cancels.
Dialog {
    id: root

    property real preferredWidth: 400 * Math.max(1, Theme.uiScale * 0.85)
    property Item submitButton: null

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    // A narrow window gives the fields the room of the margins.
    readonly property bool narrow: parent ? parent.width < preferredWidth + 2 * Theme.spacingXl + 32 : false

    width: Math.min(preferredWidth + leftPadding + rightPadding,
                    (parent ? parent.width : preferredWidth) - (narrow ? 16 : 32))
    padding: narrow ? Theme.spacingL : Theme.spacingXl
    topPadding: Theme.spacingM
    bottomPadding: Theme.spacingS
    font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
    font.pixelSize: Theme.bodyMedium

    header: KilnText {
        visible: root.title.length > 0
        text: root.title
        color: Theme.text
        font.pixelSize: Theme.headlineSmall
        wrapMode: Text.Wrap
        topPadding: Theme.spacingXl
        leftPadding: Theme.spacingXl
        rightPadding: Theme.spacingXl
        bottomPadding: Theme.spacingS
    }

    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusDialog
        border.width: 1
        border.color: Theme.border
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    contentItem: FocusScope {
        id: body

        readonly property Item content: children.length > 0 ? children[0] : null

        implicitWidth: content ? content.implicitWidth : 0
        implicitHeight: content ? content.implicitHeight : 0
        onContentChanged: {
            if (content) {
                content.width = Qt.binding(() => body.width);
                content.height = Qt.binding(() => body.height);
            }
        }

        function submit(event) {
            const button = root.submitButton;
            if (button && button.enabled && button.visible) {
                button.clicked();
                event.accepted = true;
            } else {
                event.accepted = false;
            }
        }
        Keys.onReturnPressed: (event) => submit(event)
        Keys.onEnterPressed: (event) => submit(event)
    }

    // The first control in Tab order inside the dialog (content, then footer).
    function focusFirstControl() {
        const first = root.contentItem.nextItemInFocusChain(true);
        let p = first;
        while (p && p !== root.contentItem && p !== root.footer)
            p = p.parent;
        if (p)
            first.forceActiveFocus(Qt.TabFocusReason);
        else if (root.footer)
            root.footer.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason);
    }
    onOpened: focusFirstControl()
}
