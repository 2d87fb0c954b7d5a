import QtQuick
import Vellicor

// The application's own keys, below everything inside it: a key that a focused control or an
// inner handler takes never arrives here. Escape closes the topmost pushed page; dialogs close
// themselves on Escape. The Select key is left unbound.
FocusScope {
    Keys.onEscapePressed: event => {
        Navigator.maybePop();
        event.accepted = true;
    }
}
