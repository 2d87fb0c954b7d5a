#pragma once

#include <QString>
#include <Qt>

namespace vellicor::ui::search {

enum class KeyPhase { down, repeat, up };

// One key event as the history window's key handler sees it.
struct KeyEventInfo {
  int key = 0;     // Qt::Key, the logical key
  QString text{};  // the character the event carries ("" for none)
  Qt::KeyboardModifiers modifiers{};
  KeyPhase phase = KeyPhase::down;
};

// What the window knows when the key arrives.
struct KeyContext {
  bool searchOpen = false;
  bool filterTextEmpty = true;  // the filter's search text (it follows the field after a delay)
  bool fieldTextEmpty = true;   // the search field's own text
  bool fieldHasFocus = false;
};

enum class KeyAction {
  ignored,  // the event travels on (the field edits its text, the app's shortcuts)
  handled,  // taken without any action
  closeSearch,
  hideWindow,
  typeIntoSearch,  // open the search with the field's text followed by the event's character
};

// The key handler of the list and of the search bar:
// - Escape: down closes the search when it is open, else hides the window; up and repeat are
//   taken without action.
// - Backspace: down or repeat closes the search when it is open and both the filter's text and
//   the field's text are empty (a pending delete of the last character only waits); otherwise
//   ignored, so the field deletes.
// - Any other key, down only: a printable ASCII key (32..126) carrying a character, while the
//   field does not have the focus and neither Control, Alt nor Meta is held, types into the
//   search. Everything else is ignored.
KeyAction decideKey(const KeyEventInfo& event, const KeyContext& context);

}  // namespace vellicor::ui::search
