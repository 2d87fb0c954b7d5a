import QtQuick
import QtQuick.Controls
import Vellicor

// The home page until the history page takes its place: the number of entries and the first
// line of each, newest first.
Page {
    id: page

    background: Rectangle { color: Theme.surface }

    header: Label {
        padding: Theme.spacing
        text: Tr.common.history + " · " + HistoryModel.count
        font: Theme.titleMedium
        color: Theme.onSurface
    }

    ListView {
        id: list

        anchors.fill: parent
        clip: true
        model: HistoryModel
        delegate: Label {
            required property var model

            width: ListView.view.width
            padding: Theme.spacing
            elide: Text.ElideRight
            text: model.text.split("\n")[0]
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
    }
}
