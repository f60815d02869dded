import QtQuick
import QtQuick.Layouts
import Scrubline

// One upcoming job on the dashboard: status icon, client and when, the status chip. No action.
RowLayout {
    id: root

    required property string jobId
    required property string iconName
    required property string tone
    required property string clientName
    required property string whenLine
    required property string statusLabel
    required property bool repeats

    objectName: "upcomingJob"
    spacing: Theme.spacingM
    Accessible.role: Accessible.StaticText
    Accessible.name: clientName + ", " + whenLine + ", " + statusLabel
                     + (repeats ? ", repeat cleaning" : "")

    KilnIcon {
        name: root.iconName
        size: 24 * Theme.uiScale
        color: Theme[root.tone]
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        KilnText {
            Layout.fillWidth: true
            text: root.clientName
            color: Theme.text
            font.pixelSize: Theme.bodyLarge
            elide: Text.ElideRight
        }
        KilnText {
            Layout.fillWidth: true
            text: root.whenLine
            color: Theme.mutedText
            font.pixelSize: Theme.bodySmall
            elide: Text.ElideRight
        }
    }
    KilnIcon {
        objectName: "repeatIcon"
        visible: root.repeats
        name: "repeat"
        size: 18 * Theme.uiScale
        color: Theme.mutedText
    }
    StatusChip {
        text: root.statusLabel
        tint: Theme[root.tone]
    }
}
