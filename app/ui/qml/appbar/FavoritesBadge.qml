import QtQuick
import QtQuick.Controls
import Vellicor

// The count of favourites in the shown list, over the favourites toggle's corner.
Rectangle {
    id: badge

    property int count: 0

    width: Math.max(height, countLabel.implicitWidth + Theme.spacing)
    height: countLabel.implicitHeight + 2
    radius: height / 2
    color: Theme.error

    Label {
        id: countLabel

        anchors.centerIn: parent
        text: badge.count
        font: Theme.labelSmall
        color: Theme.onError
    }
}
