import QtQuick

// One half of the horizontal page slide: the page's x from `from` to `to`.
Transition {
    id: slide

    property real from: 0
    property real to: 0

    XAnimator {
        from: slide.from
        to: slide.to
        duration: 300
        easing.type: Easing.OutCubic
    }
}
