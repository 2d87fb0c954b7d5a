import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// The frame of the application's small dialogs: a modal dialog with a title, the content (the
// items declared inside it, optional) and the action buttons (`actions`, DialogAction items)
// at its bottom end. Title and content are at most 412 wide and shrink with the window; the
// body scrolls when the window is too low.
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
    readonly property int bodyWidthLimit: 412
    readonly property int windowMargin: Theme.spacingLarge * 2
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
    readonly property real _bodyWidth: Math.min(bodyWidthLimit, _available,
                                                Math.max(titleLabel.implicitWidth,
                                                         _contentWidth, actionRow.implicitWidth))
    // The widest content item's own width (content items fill the body's width).
    readonly property real _contentWidth: {
        let widest = 0;
        for (let i = 0; i < body.children.length; ++i)
            widest = Math.max(widest, body.children[i].implicitWidth);
        return widest;
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    margins: windowMargin
    padding: Theme.spacingLarge + Theme.spacing
    topPadding: Theme.spacingLarge + Theme.spacing
    bottomPadding: Theme.spacingLarge
    locale: Tr.locale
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

        Label {
            id: titleLabel

            Layout.preferredWidth: dialog._bodyWidth
            Layout.maximumWidth: dialog._bodyWidth
            visible: text.length > 0
            text: dialog.title
            wrapMode: Text.Wrap
            font: Theme.headlineSmall
            color: Theme.onSurface
            horizontalAlignment: Text.AlignLeft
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
            ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height
                                                ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

            Item {
                id: body

                width: scroller.width
                height: childrenRect.height
            }
        }

        RowLayout {
            id: actionRow

            Layout.alignment: Qt.AlignRight
            spacing: Theme.spacing
        }
    }
}
