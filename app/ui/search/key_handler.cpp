/*
 * Maps a key event and the window's search state to an action. Escape and Backspace are checked
 * first and in every phase, while all other keys count only when pressed down.
 */
#include "ui/search/key_handler.h"

namespace vellicor::ui::search {

namespace {

// Requires a printable first character, so keys with empty text or a control character never type
// into the search.
bool carriesCharacter(const QString& text) {
  return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

KeyAction decideKey(const KeyEventInfo& event, const KeyContext& context) {
  if (event.key == Qt::Key_Escape) {
    if (event.phase != KeyPhase::down) {
      return KeyAction::handled;
    }
    return context.searchOpen ? KeyAction::closeSearch : KeyAction::hideWindow;
  }
  if (event.key == Qt::Key_Backspace) {
    if (event.phase != KeyPhase::up && context.searchOpen && context.filterTextEmpty &&
        context.fieldTextEmpty) {
      return KeyAction::closeSearch;
    }
    return KeyAction::ignored;
  }
  if (event.phase != KeyPhase::down) {
    return KeyAction::ignored;
  }
  // With any of these held, a key is a shortcut rather than typing; Shift alone still types.
  constexpr Qt::KeyboardModifiers chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  // Example: key 65 with text "a", the field unfocused and no chord held, gives typeIntoSearch.
  if (event.key >= 32 && event.key <= 126 && carriesCharacter(event.text) &&
      !context.fieldHasFocus && !(event.modifiers & chords)) {
    return KeyAction::typeIntoSearch;
  }
  return KeyAction::ignored;
}

}  // namespace vellicor::ui::search
