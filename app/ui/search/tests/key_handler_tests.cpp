/*
 * Checks decideKey, which maps one key event plus the search's state (a KeyContext) to a
 * KeyAction, against a table of cases. Each row pairs an event built by key() with one of the
 * named contexts and the action expected. The contexts model the moments around the debounce, when
 * the field's text and the filter's text can differ. In the rows shown, Backspace closes the
 * search only when both texts are empty.
 */
#include "ui/search/key_handler.h"

#include <gtest/gtest.h>

namespace vellicor::ui::search {
namespace {

// One row: a name for the failure message, the event, the state it arrives in, and the action
// decideKey must return.
struct KeyCase {
  const char* name;
  KeyEventInfo event;
  KeyContext context;
  KeyAction expected;
};

// All KeyContext defaults. The rows use it as the closed search with the list focused ("Escape
// with search closed hides").
constexpr KeyContext kListClosed{};
// Search open with the field focused. The text flags are left at their defaults, and the rows
// treat this as the empty search ("Backspace in an empty search closes it").
constexpr KeyContext kOpenEmpty{.searchOpen = true, .fieldHasFocus = true};
constexpr KeyContext kOpenWithText{
    .searchOpen = true, .filterTextEmpty = false, .fieldTextEmpty = false, .fieldHasFocus = true};
// The last character was just deleted: the field is empty, the filter still has it.
constexpr KeyContext kDeletePending{
    .searchOpen = true, .filterTextEmpty = false, .fieldTextEmpty = true, .fieldHasFocus = true};
// Typed into an empty search within the debounce: the field has text, the filter not yet.
constexpr KeyContext kTypePending{
    .searchOpen = true, .filterTextEmpty = true, .fieldTextEmpty = false, .fieldHasFocus = true};
// Search open with text, but the list holds the focus. A printable key is then typed into the
// search instead of being left to the field.
constexpr KeyContext kOpenListFocused{
    .searchOpen = true, .filterTextEmpty = false, .fieldTextEmpty = false};

// Text defaults to none, so arrows, F5 and the bare Escape carry no character. The phase defaults
// to a fresh press, so repeats and releases must be asked for.
KeyEventInfo key(int k, const char* text = "", Qt::KeyboardModifiers modifiers = {},
                 KeyPhase phase = KeyPhase::down) {
  // fromUtf8 keeps the non-Latin letter of the table as one character.
  return {.key = k, .text = QString::fromUtf8(text), .modifiers = modifiers, .phase = phase};
}

// The table's rules: a character from space to tilde, keypad digits included, pressed without
// Ctrl, Alt or Meta is typed into search unless the focused field edits it. Repeats, releases,
// other keys, other characters and keys without text are ignored. Escape closes an open search,
// else hides the window; its release or repeat is only swallowed. Backspace closes an empty open
// search on press or repeat.
TEST(KeyHandler, DecidesEveryKeyOfTheTable) {
  const KeyCase cases[] = {
      {"letter opens search", key(Qt::Key_A, "a"), kListClosed, KeyAction::typeIntoSearch},
      {"shifted letter", key(Qt::Key_A, "A", Qt::ShiftModifier), kListClosed,
       KeyAction::typeIntoSearch},
      {"space is printable", key(Qt::Key_Space, " "), kListClosed, KeyAction::typeIntoSearch},
      {"tilde is the last printable", key(Qt::Key_AsciiTilde, "~"), kListClosed,
       KeyAction::typeIntoSearch},
      {"keypad digit", key(Qt::Key_5, "5", Qt::KeypadModifier), kListClosed,
       KeyAction::typeIntoSearch},
      {"letter with the list focused while open", key(Qt::Key_B, "b"), kOpenListFocused,
       KeyAction::typeIntoSearch},
      {"letter in the focused field edits it", key(Qt::Key_B, "b"), kOpenWithText,
       KeyAction::ignored},
      {"Ctrl+F", key(Qt::Key_F, "\x06", Qt::ControlModifier), kListClosed, KeyAction::ignored},
      {"Ctrl+F with a printable text", key(Qt::Key_F, "f", Qt::ControlModifier), kListClosed,
       KeyAction::ignored},
      {"Alt+X", key(Qt::Key_X, "x", Qt::AltModifier), kListClosed, KeyAction::ignored},
      {"Meta+V", key(Qt::Key_V, "v", Qt::MetaModifier), kListClosed, KeyAction::ignored},
      {"letter repeat", key(Qt::Key_A, "a", {}, KeyPhase::repeat), kListClosed, KeyAction::ignored},
      {"letter up", key(Qt::Key_A, "a", {}, KeyPhase::up), kListClosed, KeyAction::ignored},
      {"arrow down", key(Qt::Key_Down), kListClosed, KeyAction::ignored},
      {"F5", key(Qt::Key_F5), kListClosed, KeyAction::ignored},
      {"Enter", key(Qt::Key_Return, "\r"), kListClosed, KeyAction::ignored},
      {"Tab", key(Qt::Key_Tab, "\t"), kListClosed, KeyAction::ignored},
      {"non-Latin letter", key(0x0627, "\u0627"), kListClosed, KeyAction::ignored},
      {"printable key without a character", key(Qt::Key_A), kListClosed, KeyAction::ignored},
      {"Escape with search open closes it", key(Qt::Key_Escape), kOpenWithText,
       KeyAction::closeSearch},
      {"Escape with search closed hides", key(Qt::Key_Escape), kListClosed, KeyAction::hideWindow},
      {"Escape up", key(Qt::Key_Escape, "", {}, KeyPhase::up), kOpenWithText, KeyAction::handled},
      {"Escape repeat", key(Qt::Key_Escape, "", {}, KeyPhase::repeat), kListClosed,
       KeyAction::handled},
      {"Backspace in an empty search closes it", key(Qt::Key_Backspace, "\b"), kOpenEmpty,
       KeyAction::closeSearch},
      {"Backspace repeat in an empty search", key(Qt::Key_Backspace, "\b", {}, KeyPhase::repeat),
       kOpenEmpty, KeyAction::closeSearch},
      {"Backspace up", key(Qt::Key_Backspace, "\b", {}, KeyPhase::up), kOpenEmpty,
       KeyAction::ignored},
      {"Backspace deletes text", key(Qt::Key_Backspace, "\b"), kOpenWithText, KeyAction::ignored},
      {"Backspace while a delete is pending waits", key(Qt::Key_Backspace, "\b"), kDeletePending,
       KeyAction::ignored},
      {"Backspace while typing is pending deletes", key(Qt::Key_Backspace, "\b"), kTypePending,
       KeyAction::ignored},
      {"Backspace with search closed", key(Qt::Key_Backspace, "\b"), kListClosed,
       KeyAction::ignored},
  };
  // Every row is checked instead of stopping at the first mismatch. The streamed name tells which
  // row failed.
  for (const KeyCase& c : cases) {
    EXPECT_EQ(decideKey(c.event, c.context), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vellicor::ui::search
