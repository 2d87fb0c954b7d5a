import QtQuick
import Vellicor

// Opens one clear-history dialog per request of `ClearHistory` (the menu, the settings
// screen) and hands its answer back.
Item {
    id: prompt

    Component {
        id: dialogComponent

        ClearHistoryDialog {}
    }

    Connections {
        target: ClearHistory
        function onOptionsRequested(clipboard, history, favorites) {
            const dialog = dialogComponent.createObject(prompt, {
                clipboard: clipboard, history: history, favorites: favorites
            });
            dialog.finished.connect(result => ClearHistory.answer(result === undefined ? null
                                                                                       : result));
            dialog.open();
        }
    }
}
