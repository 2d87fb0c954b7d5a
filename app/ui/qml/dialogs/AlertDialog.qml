import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vellicor

// The toolkit's standard alert dialog as the application draws it: a modal dialog with a
// title (and `titleActions` at its end), the content (the items declared inside it, optional)
// and the action buttons (`actions`, DialogAction items) at its bottom end, stacked when they
// do not fit in one row. Title and content
// are at most `bodyWidthLimit` wide and shrink with the window; the body scrolls when the
// window is too low.
//
// complete(result) closes the dialog with that result; Escape or a click outside closes it
// with none (undefined). Either way `finished(result)` is emitted once, after which a dialog
// made with createObject destroys itself:
//     const dialog = confirmDialog.createObject(page, {title: ...});
//     dialog.finished.connect(result => { if (result === true) ... });
//     dialog.open();
Dialog {
    id: dialog

    default property alias content: body.data
    property alias actions: actionRow.data
    property alias titleActions: titleActionRow.data
    property real bodyWidthLimit: Number.POSITIVE_INFINITY
    readonly property int windowMargin: Theme.spacingLarge
    property bool destroyOnFinish: true

    signal finished(var result)

    function complete(result) {
        _result = result;
        _completed = true;
        close();
    }

    property var _result
    property bool _completed: false
    readonly property real _available: Math.max(0, (parent ? parent.width : 0) - 2 * windowMargin
                                                   - leftPadding - rightPadding)
    // Dialogs take the width they may have: the limit, or what the window leaves.
    readonly property real _bodyWidth: Math.min(bodyWidthLimit, _available)

    parent: Overlay.overlay
    // Set, not implied: the implicit width can be taken before the content is laid out.
    width: _bodyWidth + leftPadding + rightPadding
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    margins: windowMargin
    padding: Theme.spacingLarge + Theme.spacing
    topPadding: Theme.spacingLarge + Theme.spacing
    bottomPadding: Theme.spacingLarge
    locale: Tr.locale
    // Popups live in the window's overlay, outside the root's theme: set it again.
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surfaceContainerHigh
    Material.foreground: Theme.onSurface
    // Opened from a page that is not the current one (the history page's prompt under the
    // settings screen), the dialog would not get the focus, and Escape would not reach it.
    onOpened: if (!activeFocus) forceActiveFocus()
    onClosed: {
        const result = _completed ? _result : undefined;
        finished(result);
        if (destroyOnFinish)
            destroy();
    }

    background: Rectangle {
        color: Theme.surfaceContainerHigh
        radius: Theme.dialogRadius
    }

    header: Item {}
    footer: Item {}

    contentItem: ColumnLayout {
        spacing: Theme.spacingLarge
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true

        RowLayout {
            id: titleRow

            Layout.preferredWidth: dialog._bodyWidth
            Layout.maximumWidth: dialog._bodyWidth
            visible: dialog.title.length > 0
            spacing: 5

            FittedLabel {
                objectName: "dialogTitle"
                Layout.fillWidth: true
                text: dialog.title
                baseFont: Theme.headlineSmall
                color: Theme.onSurface
                horizontalAlignment: Text.AlignLeft
            }

            RowLayout {
                id: titleActionRow

                spacing: 0
            }
        }

        Flickable {
            id: scroller

            Layout.preferredWidth: dialog._bodyWidth
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            Layout.maximumHeight: contentHeight
            visible: body.children.length > 0
            clip: contentHeight > height
            contentWidth: width
            contentHeight: body.childrenRect.height
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Item {
                id: body

                width: scroller.width
                height: childrenRect.height
            }
        }

        // The actions side by side at the end; one above the other, each at the end, when
        // they do not fit beside each other.
        GridLayout {
            id: actionRow

            readonly property real besideWidth: {
                let width = 0;
                let shown = 0;
                for (let i = 0; i < children.length; ++i) {
                    if (children[i].visible) {
                        width += children[i].implicitWidth;
                        ++shown;
                    }
                }
                return width + Math.max(0, shown - 1) * columnSpacing;
            }

            objectName: "dialogActions"
            Layout.alignment: Qt.AlignRight
            Layout.maximumWidth: dialog._bodyWidth
            columns: besideWidth <= dialog._bodyWidth ? Math.max(1, children.length) : 1
            columnSpacing: Theme.spacing
            rowSpacing: Theme.spacingSmall
        }
    }
}
