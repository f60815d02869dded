import QtQuick
import QtQuick.Controls
import Scrubline

// A page body that scrolls vertically and brings the control that takes keyboard focus into
// view, so Tab never moves to a button below the fold unseen.
Flickable {
    id: root

    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: KilnScrollBar {}

    function reveal(item) {
        let up = item;
        while (up && up !== root.contentItem)
            up = up.parent;
        if (!up || contentHeight <= height)
            return;
        const top = item.mapToItem(root.contentItem, 0, 0).y;
        const margin = Theme.spacingL;
        if (top < contentY)
            contentY = Math.max(0, top - margin);
        else if (top + item.height > contentY + height)
            contentY = Math.min(contentHeight - height, top + item.height - height + margin);
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            root.reveal(root.Window.activeFocusItem);
        }
    }
}
