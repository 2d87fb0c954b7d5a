import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vellicor

// The root view: the application frame in the runner's window, which sizes it. Themes come
// from `Theme` (rebuilt by the root controller), the language and its direction from `Tr`.
Item {
    id: root

    // The home page is pushed once every size is known: made earlier (the stack completes
    // before the items it is anchored to), its elided texts would be 0 high and a list would
    // make a delegate for every row.
    Component.onCompleted: stack.push(homePage, {}, StackView.Immediate)
    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface

    AppShortcuts {
        anchors.fill: parent
        focus: true

        StackView {
            id: stack

            objectName: "pageStack"
            anchors.fill: parent
            focus: true
            onDepthChanged: Navigator.depth = depth

            pushEnter: PageSlide { from: root.slideDistance; to: 0 }
            pushExit: PageSlide { from: 0; to: -root.slideDistance * root.asideFactor }
            popEnter: PageSlide { from: -root.slideDistance * root.asideFactor; to: 0 }
            popExit: PageSlide { from: 0; to: root.slideDistance }
        }
    }

    PageFocus { stack: stack }

    // The clear-history dialogs, for the menu and the settings screen.
    ClearHistoryPrompt {}

    // Every screen's errors, over its pages and dialogs.
    ErrorSnackBar { id: errorSnackBar }
    Connections {
        target: HistoryController
        function onErrorSnackBarRequested(message) { errorSnackBar.show(message) }
    }
    // The notifications-disabled dialog of the notification check.
    NotificationsDisabledPrompt {}

    Component {
        id: homePage

        HistoryPage {}
    }

    // Pages slide in from the trailing edge: from the right, or from the left when mirrored.
    readonly property real slideDistance: (LayoutMirroring.enabled ? -1 : 1) * width
    readonly property real asideFactor: 0.3

    Connections {
        target: Navigator
        function onPushRequested(page) {
            const component = Qt.createComponent("qrc:/Vellicor/pages/" + page + ".qml");
            if (component.status === Component.Ready)
                stack.push(component);
            else
                console.warn("Cannot open page " + page + ": " + component.errorString());
        }
        function onPopRequested() {
            if (stack.depth > 1)
                stack.pop();
        }
    }
}
