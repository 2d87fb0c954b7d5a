import QtQuick
import Vellicor

// The frame of the application's small dialogs: an AlertDialog whose title and content are
// at most 412 wide. See AlertDialog for complete(), finished() and the content slots:
//     const dialog = confirmDialog.createObject(page, {title: ...});
//     dialog.finished.connect(result => { if (result === true) ... });
//     dialog.open();
AlertDialog {
    bodyWidthLimit: 412
}
