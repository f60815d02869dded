import QtQuick
import QtQuick.Controls
import Scrubline

// An on/off switch in the accent colour. toggled() tells the owner, which decides the state:
// bind checked to the stored value.
Switch {
    id: root

    property string accessibleName

    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    hoverEnabled: true
    padding: 4
    implicitWidth: indicator.implicitWidth + leftPadding + rightPadding
    implicitHeight: indicator.implicitHeight + topPadding + bottomPadding
    Accessible.role: Accessible.CheckBox
    Accessible.name: accessibleName
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: flip()
    Accessible.onToggleAction: flip()
    // As a click does: the owners listen to toggled().
    function flip() {
        if (!enabled)
            return;
        toggle();
        toggled();
    }
    Keys.onReturnPressed: toggle(), toggled()
    Keys.onEnterPressed: toggle(), toggled()

    FocusRing { radius: height / 2 + 3 }

    indicator: Rectangle {
        implicitWidth: 44
        implicitHeight: 24
        x: root.leftPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        radius: height / 2
        color: root.checked ? (root.enabled ? Theme.accent : Qt.alpha(Theme.accent, 0.38))
                            : Qt.alpha(Theme.text, root.enabled ? 0.12 : 0.06)
        border.width: root.checked ? 0 : 1
        border.color: Qt.alpha(Theme.text, root.enabled ? 0.5 : 0.2)

        Rectangle {
            width: root.checked ? 18 : 14
            height: width
            radius: width / 2
            anchors.verticalCenter: parent.verticalCenter
            x: root.checked ? parent.width - width - 3 : 5
            color: root.checked ? Theme.onAccent : Qt.alpha(Theme.text, root.enabled ? 0.6 : 0.3)
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    contentItem: Item {}
}
