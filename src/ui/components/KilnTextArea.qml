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

    implicitWidth: 240
    implicitHeight: box.height + (errorLabel.visible ? errorLabel.implicitHeight + 4 : 0)
    activeFocusOnTab: true

    Accessible.role: Accessible.EditableText
    Accessible.name: label.length > 0 ? label : placeholderText
    Accessible.multiLine: true
    Accessible.description: errorText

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
        height: labelText.font.pixelSize + 16 + Math.max(1, root.lines) * metrics.height + 8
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

        KilnText {
            id: labelText
            text: root.label
            color: root.hasError ? Theme.error : (edit.activeFocus ? Theme.accent : Theme.mutedText)
            font.pixelSize: root.floating ? Theme.labelMedium : Theme.bodyLarge
            x: flick.x
            // Resting on the first line until it floats to the top edge.
            y: root.floating ? 6 : flick.y + (metrics.height - height) / 2
            elide: Text.ElideRight
            width: flick.width
            Behavior on y { NumberAnimation { duration: 120 } }
            Behavior on font.pixelSize { NumberAnimation { duration: 120 } }
        }

        Flickable {
            id: flick
            anchors.left: lead.visible ? lead.right : parent.left
            anchors.leftMargin: lead.visible ? 12 : 16
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.top: parent.top
            anchors.topMargin: root.label.length > 0 ? Theme.labelMedium + 12 : 10
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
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

        // A click anywhere in the box (also below the last line) puts the cursor in the text.
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            onPressed: (mouse) => {
                edit.forceActiveFocus(Qt.MouseFocusReason);
                const p = mapToItem(edit, mouse.x, mouse.y);
                edit.cursorPosition = edit.positionAt(p.x, p.y);
                mouse.accepted = false;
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
