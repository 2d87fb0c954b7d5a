import QtQuick
import QtQuick.Controls
import Vellicor

// A dropdown of integer keys with a tooltip label: the hint while `value` is none (-1),
// otherwise the chosen item's text, one line, elided, at most `maxWidth` wide. Highlighted
// while a value is chosen. Choosing an item emits `chosen(key)`.
ToggleHighlight {
    id: dropdown

    property string label
    property string hint
    // [{value: int, text: string}], in menu order.
    property var items: []
    property int value: -1
    property real maxWidth: 200

    signal chosen(int key)

    readonly property int _index: {
        for (let i = 0; i < items.length; ++i) {
            if (items[i].value === value)
                return i;
        }
        return -1;
    }

    on: value !== -1
    // The text takes 24 to maxWidth; the arrow comes after it. Given less room (a narrow
    // window), the box takes what it gets and the text is cut.
    implicitWidth: box.leftPadding + Theme.spacing
                   + Math.max(24, Math.min(dropdown.maxWidth, Math.ceil(metrics.advanceWidth)))
                   + (box.indicator ? box.indicator.width : 0) + box.rightPadding
    implicitHeight: box.height

    ComboBox {
        id: box

        objectName: dropdown.objectName + "Box"
        width: dropdown.width
        model: dropdown.items
        textRole: "text"
        valueRole: "value"
        currentIndex: dropdown._index
        displayText: dropdown._index < 0 ? dropdown.hint : dropdown.items[dropdown._index].text
        flat: true
        font: Theme.labelLarge
        focusPolicy: Qt.StrongFocus
        onActivated: index => dropdown.chosen(dropdown.items[index].value)

        TextMetrics {
            id: metrics

            font: box.font
            text: box.displayText
        }

        contentItem: Label {
            objectName: "dropdownText"
            leftPadding: Theme.spacing
            rightPadding: box.indicator ? box.indicator.width : 0
            text: box.displayText
            font: box.font
            color: dropdown._index < 0 ? Theme.onSurfaceVariant : Theme.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
        }

        delegate: ItemDelegate {
            required property var modelData
            required property int index

            width: ListView.view ? ListView.view.width : implicitWidth
            enabled: true
            highlighted: box.highlightedIndex === index
            contentItem: Label {
                objectName: "dropdownItemText"
                text: modelData.text
                font: Theme.bodyMedium
                color: Theme.onSurface
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
            }
        }

        popup.background: Rectangle {
            color: Theme.surfaceContainer
            radius: Theme.menuRadius
        }

        ToolTip.visible: hovered && !popup.visible
        ToolTip.delay: 500
        ToolTip.text: dropdown.label
    }
}
