import QtQuick
import QtQuick.Controls
import Scrubline

// Tabs from a list of labels: the selected label and the indicator in the accent colour, the
// others in muted text, a border-colour line under the bar. When the labels do not fit (large
// UI scales, narrow windows) the strip scrolls sideways, keeps the current tab in view, and a
// fade with an arrow marks each edge where tabs are cut off.
TabBar {
    id: root

    property var model: []

    font.family: Theme.fontFamily.length > 0 ? Theme.fontFamily : Qt.application.font.family
    font.pixelSize: Theme.titleSmall
    font.capitalization: Font.MixedCase
    spacing: 0

    background: Rectangle {
        color: "transparent"
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.border
        }
    }

    // An Item around the list: the edge hints must stay put while the strip scrolls, and a
    // child of the TabBar itself would become a tab.
    contentItem: Item {
        ListView {
            id: strip
            objectName: "tabStrip"

            readonly property real hintWidth: 40 * Math.max(1, Theme.uiScale * 0.75)
            readonly property bool cutAtStart: contentX > originX + 0.5
            readonly property bool cutAtEnd: contentX + width < originX + contentWidth - 0.5

            // Scrolls so that the tab at index is wholly visible, clear of the edge hints.
            function reveal(index) {
                const tab = itemAtIndex(index);
                if (!tab || contentWidth <= width)
                    return;
                const start = originX, end = originX + contentWidth - width;
                let x = contentX;
                if (tab.x - (tab.x > start ? hintWidth : 0) < x)
                    x = tab.x - (tab.x > start ? hintWidth : 0);
                else if (tab.x + tab.width + hintWidth > x + width)
                    x = tab.x + tab.width + hintWidth - width;
                contentX = Math.max(start, Math.min(end, x));
            }
            // Moves by most of the visible width towards one end (-1 start, 1 end).
            function page(direction) {
                const start = originX, end = originX + contentWidth - width;
                contentX = Math.max(start, Math.min(end, contentX + direction * width * 0.7));
            }

            anchors.fill: parent
            model: root.contentModel
            currentIndex: root.currentIndex
            spacing: root.spacing
            orientation: ListView.Horizontal
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.HorizontalFlick
            interactive: contentWidth > width
            clip: true
            // Our tabs draw their own indicator; the style's moving highlight is not wanted.
            highlight: null
            highlightFollowsCurrentItem: false

            onCurrentIndexChanged: Qt.callLater(() => strip.reveal(strip.currentIndex))
            onWidthChanged: Qt.callLater(() => strip.reveal(strip.currentIndex))
            onContentWidthChanged: Qt.callLater(() => strip.reveal(strip.currentIndex))

            // A vertical wheel scrolls the strip sideways.
            WheelHandler {
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                enabled: strip.interactive
                onWheel: event => {
                    const delta = event.angleDelta.x !== 0 ? event.angleDelta.x : event.angleDelta.y;
                    const start = strip.originX,
                        end = strip.originX + strip.contentWidth - strip.width;
                    strip.contentX = Math.max(start, Math.min(end, strip.contentX - delta / 2));
                }
            }
        }

        EdgeHint {
            objectName: "tabScrollStart"
            view: strip
            atEnd: false
            visible: strip.cutAtStart
        }
        EdgeHint {
            objectName: "tabScrollEnd"
            view: strip
            atEnd: true
            visible: strip.cutAtEnd
        }
    }

    // A fade into the page over the cut-off tabs, with an arrow that scrolls that way.
    component EdgeHint: Item {
        id: hint

        property ListView view
        property bool atEnd

        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 1 // leave the line under the bar
        anchors.left: atEnd ? undefined : parent.left
        anchors.right: atEnd ? parent.right : undefined
        width: view.hintWidth * 1.5

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0
                    color: hint.atEnd ? Qt.alpha(Theme.background, 0) : Theme.background
                }
                GradientStop {
                    position: 0.6
                    color: Theme.background
                }
                GradientStop {
                    position: 1
                    color: hint.atEnd ? Theme.background : Qt.alpha(Theme.background, 0)
                }
            }
        }

        KilnIconButton {
            objectName: hint.objectName + "Button"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: hint.atEnd ? undefined : parent.left
            anchors.right: hint.atEnd ? parent.right : undefined
            iconName: hint.atEnd ? "chevron_right" : "chevron_left"
            iconColor: Theme.mutedText
            iconSize: 20 * Theme.uiScale
            implicitWidth: hint.view.hintWidth
            toolTipText: hint.atEnd ? "More tabs" : "Earlier tabs"
            // The tabs themselves take the keyboard; the arrow is for the mouse.
            focusPolicy: Qt.NoFocus
            onClicked: hint.view.page(hint.atEnd ? 1 : -1)
        }
    }

    Repeater {
        model: root.model

        TabButton {
            id: tab

            required property var modelData
            required property int index
            readonly property bool selected: root.currentIndex === index

            objectName: "tab" + index
            text: modelData
            width: implicitWidth
            hoverEnabled: true
            Accessible.name: text
            Accessible.selected: selected
            Accessible.onPressAction: root.setCurrentIndex(index)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            // Tabbing onto a tab under an edge brings it into view too.
            onActiveFocusChanged: if (activeFocus) Qt.callLater(() => strip.reveal(tab.index))

            FocusRing { anchors.margins: 2; radius: 4 }

            contentItem: KilnText {
                text: tab.text
                font: root.font
                color: tab.selected ? Theme.accent : Theme.mutedText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitHeight: 48
                color: tab.hovered ? Qt.alpha(Theme.text, 0.05) : "transparent"
                Rectangle {
                    objectName: "tabIndicator"
                    visible: tab.selected
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 3
                    radius: 1.5
                    color: Theme.accent
                }
            }
        }
    }
}
