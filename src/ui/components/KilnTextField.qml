import QtQuick
import QtQuick.Controls
import Scrubline

// Filled text input: surface fill, 1 px border-colour outline (radius 6), 2 px accent outline
// when focused, a label that floats to the top edge once focused or filled, the hint inside,
// and errorText (set by the view model) under the box in the error colour.
FocusScope {
    id: root

    property string label
    // Read by screen readers instead of the label where the label alone is not enough
    // ("From" in a row of seven days).
    property string accessibleName
    property alias text: input.text
    property string placeholderText
    property string errorText
    property string leadingIcon
    property string trailingIcon
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property alias validator: input.validator
    property alias maximumLength: input.maximumLength
    property alias readOnly: input.readOnly
    property alias input: input

    readonly property bool hasError: errorText.length > 0
    readonly property bool floating: input.activeFocus || input.text.length > 0 || input.preeditText.length > 0
    readonly property color outlineColor: hasError ? Theme.error
                                                   : (input.activeFocus ? Theme.accent : Theme.border)

    signal accepted()
    signal editingFinished()
    signal trailingClicked()

    implicitWidth: 240
    implicitHeight: box.height + (errorLabel.visible ? errorLabel.implicitHeight + 4 : 0)
    // The input itself is in the Tab chain, not this scope: Tab from the input then moves on to
    // the next control instead of coming back into this field.
    activeFocusOnTab: false

    Rectangle {
        id: box
        width: parent.width
        height: Math.max(56 * Math.min(1.2, Theme.uiScale), input.implicitHeight + labelText.font.pixelSize + 16)
        color: Theme.surface
        radius: Theme.radiusInput
        border.width: input.activeFocus ? 2 : 1
        border.color: root.outlineColor
        opacity: root.enabled ? 1 : 0.6

        // The whole box takes the click (label, hint, icon area, padding): focus and a cursor
        // at the nearest position. Under the input, which handles clicks on itself.
        MouseArea {
            objectName: "fieldBoxArea"
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            enabled: root.enabled
            onPressed: (mouse) => {
                input.forceActiveFocus(Qt.MouseFocusReason);
                const p = mapToItem(input, mouse.x, mouse.y);
                input.cursorPosition = input.positionAt(Math.max(0, Math.min(p.x, input.width)), 0);
            }
        }

        KilnIcon {
            id: lead
            visible: root.leadingIcon.length > 0
            name: root.leadingIcon
            size: 22 * Theme.uiScale
            color: root.hasError ? Theme.error : (input.activeFocus ? Theme.accent : Theme.mutedText)
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
        }

        KilnIconButton {
            id: trail
            visible: root.trailingIcon.length > 0
            iconName: root.trailingIcon
            iconSize: 20 * Theme.uiScale
            iconColor: Theme.mutedText
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            onClicked: root.trailingClicked()
        }

        KilnText {
            id: labelText
            text: root.label
            color: root.hasError ? Theme.error : (input.activeFocus ? Theme.accent : Theme.mutedText)
            // One animated value drives size and place: a Behavior on font.pixelSize itself
            // could stop half-way when focus passed through quickly (a label left small).
            property real lift: root.floating ? 1 : 0
            Behavior on lift { NumberAnimation { duration: 120 } }
            font.pixelSize: Theme.bodyLarge + (Theme.labelMedium - Theme.bodyLarge) * lift
            x: input.x
            y: 6 + ((box.height - height) / 2 - 6) * (1 - lift)
            elide: Text.ElideRight
            width: input.width
        }

        TextInput {
            id: input
            focus: true
            activeFocusOnTab: true
            Accessible.role: Accessible.EditableText
            Accessible.name: root.accessibleName.length > 0 ? root.accessibleName
                           : root.label.length > 0 ? root.label : root.placeholderText
            Accessible.description: root.errorText
            Accessible.passwordEdit: echoMode === TextInput.Password
            anchors.left: lead.visible ? lead.right : parent.left
            anchors.leftMargin: lead.visible ? 12 : 16
            anchors.right: trail.visible ? trail.left : parent.right
            anchors.rightMargin: trail.visible ? 4 : 16
            y: root.label.length > 0 ? box.height - height - 8 : (box.height - height) / 2
            color: Theme.text
            selectionColor: Qt.alpha(Theme.accent, 0.4)
            selectedTextColor: Theme.text
            font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
            font.pixelSize: Theme.bodyLarge
            clip: true
            selectByMouse: true
            onAccepted: root.accepted()
            onEditingFinished: root.editingFinished()

            KilnText {
                // The hint shows only while the label sits above it.
                visible: input.text.length === 0 && (root.floating || root.label.length === 0)
                text: root.placeholderText
                color: Theme.mutedText
                font: input.font
                elide: Text.ElideRight
                width: parent.width
            }
        }

        MouseArea {
            anchors.fill: input
            cursorShape: Qt.IBeamCursor
            acceptedButtons: Qt.NoButton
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
