import QtQuick
import Scrubline

// A list of ListTile rows that works from the keyboard: one Tab stop, arrows (and Page Up/Down,
// Home, End) move the current row, Enter or Space opens it. Named for screen readers.
ListView {
    id: root

    property string accessibleName

    function openCurrent() {
        if (currentItem && typeof currentItem.opened === "function")
            currentItem.opened();
    }

    activeFocusOnTab: true
    keyNavigationEnabled: true
    highlightFollowsCurrentItem: false
    onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
    onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0

    Accessible.role: Accessible.List
    Accessible.name: accessibleName

    Keys.onReturnPressed: openCurrent()
    Keys.onEnterPressed: openCurrent()
    Keys.onSpacePressed: openCurrent()
    Keys.onPressed: (event) => {
        const page = Math.max(1, Math.floor(height / 80));
        if (event.key === Qt.Key_Home && count > 0) currentIndex = 0;
        else if (event.key === Qt.Key_End && count > 0) currentIndex = count - 1;
        else if (event.key === Qt.Key_PageDown && count > 0) currentIndex = Math.min(count - 1, currentIndex + page);
        else if (event.key === Qt.Key_PageUp && count > 0) currentIndex = Math.max(0, currentIndex - page);
        else return;
        event.accepted = true;
    }
}
