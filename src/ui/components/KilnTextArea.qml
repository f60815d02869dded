import QtQuick
import QtQuick.Controls
import Scrubline

// Multi-line text input in KilnTextField's look: surface fill, 1 px border-colour outline, 2 px
// accent outline when focused, the label floating to the top edge once focused or filled, the
// hint inside, an optional leading icon. It shows `lines` lines and scrolls beyond them. Enter
// starts a new line; Tab and Shift+Tab move the focus on, as in every other field.
FocusScope {
    id: root

    property string label
    property alias text: edit.text
    property string placeholderText
    property string errorText
    property string leadingIcon
    property int lines: 3
    property alias readOnly: edit.readOnly
    property alias input: edit

    readonly property bool hasError: errorText.length > 0
    readonly property bool floating: edit.activeFocus || edit.text.length > 0 || edit.preeditText.length > 0
    readonly property color outlineColor: hasError ? Theme.error
                                                   : (edit.activeFocus ? Theme.accent : Theme.border)

    signal editingFinished()

    // What a screen reader calls the field: its label, else its hint.
    property string accessibleName: label.length > 0 ? label : placeholderText

    implicitWidth: 240
    implicitHeight: box.height + (errorLabel.visible ? errorLabel.implicitHeight + 4 : 0)
    // The editor itself is in the Tab chain, not this scope (as in KilnTextField).
    activeFocusOnTab: false

    // Passes the focus on instead of typing a tab character.
    function moveFocus(forward) {
        const inside = (item) => {
            for (let p = item; p; p = p.parent)
                if (p === root)
                    return true;
            return false;
        };
        let next = root.nextItemInFocusChain(forward);
        for (let guard = 0; next && inside(next) && guard < 100; ++guard)
            next = next.nextItemInFocusChain(forward);
        if (next && !inside(next))
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }

    FontMetrics {
        id: metrics
        font: edit.font
    }

    Rectangle {
        id: box
        width: parent.width
        height: flick.anchors.topMargin + Math.max(1, root.lines) * metrics.height + flick.anchors.bottomMargin
        color: Theme.surface
        radius: Theme.radiusInput
        border.width: edit.activeFocus ? 2 : 1
        border.color: root.outlineColor
        opacity: root.enabled ? 1 : 0.6

        KilnIcon {
            id: lead
            visible: root.leadingIcon.length > 0
            name: root.leadingIcon
            size: 22 * Theme.uiScale
            color: root.hasError ? Theme.error : (edit.activeFocus ? Theme.accent : Theme.mutedText)
            anchors.left: parent.left
            anchors.leftMargin: 12
            y: flick.y + (metrics.height - height) / 2
        }

        // The whole box takes the click (label, icon, padding, below the last line): focus and
        // the cursor at the nearest place. Under the editor, which handles clicks on itself.
        MouseArea {
            objectName: "areaBoxArea"
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            enabled: root.enabled
            onPressed: (mouse) => {
                edit.forceActiveFocus(Qt.MouseFocusReason);
                const p = mapToItem(edit, mouse.x, mouse.y);
                edit.cursorPosition = edit.positionAt(Math.max(0, Math.min(p.x, edit.width)),
                                                      Math.max(0, p.y));
            }
        }

        KilnText {
            id: labelText
            text: root.label
            color: root.hasError ? Theme.error : (edit.activeFocus ? Theme.accent : Theme.mutedText)
            // One animated value drives size and place, as in KilnTextField; at rest the label
            // sits on the first line.
            property real lift: root.floating ? 1 : 0
            Behavior on lift { NumberAnimation { duration: 120 } }
            font.pixelSize: Theme.bodyLarge + (Theme.labelMedium - Theme.bodyLarge) * lift
            x: flick.x
            y: 6 + (flick.y + (metrics.height - height) / 2 - 6) * (1 - lift)
            elide: Text.ElideRight
            width: flick.width
        }

        Flickable {
            id: flick
            anchors.left: lead.visible ? lead.right : parent.left
            anchors.leftMargin: lead.visible ? 12 : 16
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.top: parent.top
            anchors.topMargin: root.label.length > 0 ? Theme.labelMedium + 12 : 14
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            contentWidth: width
            contentHeight: edit.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            clip: true
            ScrollBar.vertical: KilnScrollBar {}

            function ensureVisible(r) {
                if (contentY > r.y)
                    contentY = r.y;
                else if (contentY + height < r.y + r.height)
                    contentY = r.y + r.height - height;
            }

            TextEdit {
                id: edit
                focus: true
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: root.accessibleName
                Accessible.multiLine: true
                Accessible.description: root.errorText
                width: flick.width - 8
                color: Theme.text
                selectionColor: Qt.alpha(Theme.accent, 0.4)
                selectedTextColor: Theme.text
                font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
                font.pixelSize: Theme.bodyLarge
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                selectByMouse: true
                persistentSelection: false
                onCursorRectangleChanged: flick.ensureVisible(cursorRectangle)
                onEditingFinished: root.editingFinished()

                Keys.onTabPressed: (event) => root.moveFocus(true)
                Keys.onBacktabPressed: (event) => root.moveFocus(false)

                KilnText {
                    // The hint shows only while the label sits above it.
                    visible: edit.text.length === 0 && edit.preeditText.length === 0
                             && (root.floating || root.label.length === 0)
                    text: root.placeholderText
                    color: Theme.mutedText
                    font: edit.font
                    elide: Text.ElideRight
                    width: parent.width
                }
            }
        }
    }

    KilnText {
        id: errorLabel
        objectName: "errorLabel"
        visible: root.hasError
        text: root.errorText
        color: Theme.error
        font.pixelSize: Theme.bodySmall
        anchors.top: box.bottom
        anchors.topMargin: 4
        leftPadding: 16
        width: parent.width
        wrapMode: Text.Wrap
    }
}
