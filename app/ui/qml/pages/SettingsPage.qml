import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// The settings screen: six sections of rows, then the version line. Holds no state: every
// row shows the published settings and calls a setter (Settings) or its row's controller
// (SettingsActions.<row>); the dialogs return results and the page acts on them.
Page {
    id: page

    objectName: "settingsPage"
    background: Rectangle { color: Theme.surface }
    header: PageTopBar { title: Tr.common.settings }

    function openDialog(name, properties, onResult) {
        const component = Qt.createComponent("qrc:/Vellicor/dialogs/" + name + ".qml");
        if (component.status !== Component.Ready) {
            console.warn("Cannot open dialog " + name + ": " + component.errorString());
            return null;
        }
        const dialog = component.createObject(page, properties);
        if (onResult)
            dialog.finished.connect(onResult);
        dialog.open();
        return dialog;
    }

    function editHistoryLimit() {
        openDialog("HistoryLimitDialog", {
            title: Tr.settings.maxHistoryItems,
            initialText: String(Settings.historyDepth),
            hint: SettingsActions.historyLimit.historyLimitHint
        }, result => {
            if (typeof result === "string")
                SettingsActions.historyLimit.applyHistoryLimit(result);
        });
    }

    function toggleHistoryEncryption(value) {
        if (value === Settings.historyEncryption)
            return;
        openDialog("ConfirmDialog", {
            title: Settings.historyEncryption ? Tr.encryption.disableTitle
                                              : Tr.encryption.enableTitle
        }, result => {
            if (result === true)
                SettingsActions.encryption.changeHistoryEncryption(value);
        });
    }

    // The clear-history operation asks its own dialog (over this page) and clears.
    function clearHistory() {
        ClearHistory.request();
    }

    function openAboutPage() {
        logoPreload.source = SettingsActions.links.logoAsset(Screen.devicePixelRatio);
        if (logoPreload.status !== Image.Loading)
            Navigator.push("AboutPage");
        else
            logoPreload.pushWhenLoaded = true;
    }

    // The logo of the About screen, loaded before the screen is pushed.
    Image {
        id: logoPreload

        property bool pushWhenLoaded: false

        visible: false
        asynchronous: true
        onStatusChanged: {
            if (pushWhenLoaded && status !== Image.Loading) {
                pushWhenLoaded = false;
                Navigator.push("AboutPage");
            }
        }
    }

    Flickable {
        id: scroller

        objectName: "settingsScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * 15
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        SettingsColumn {
            id: column

            x: Math.max((scroller.width - 540) / 2, 15)
            y: 15
            width: scroller.width - 2 * x
            page: page
        }
    }
}
