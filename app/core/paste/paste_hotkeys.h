#pragma once

#include "core/history/future_utils.h"
#include "core/history/history_actions.h"
#include "core/records/clipboard_entry.h"
#include "core/records/clipboard_state.h"
#include "core/runner_api/runner_api.h"
#include "core/state/notifier.h"

#include <QFuture>

#include <cstdint>
#include <functional>
#include <optional>

namespace vellicor::paste {

struct PasteCandidate {
  records::ClipboardEntry entry;
};

// The entry just older than the clipboard's one: the only entry of a one-entry history; the
// second when the clipboard's id is none or unknown; else the one after it, wrapping to the
// second. history must not be empty.
PasteCandidate pickPreviousEntry(const history::HistoryList& history,
                                 std::optional<std::int64_t> clipboardId);

// The two paste hotkeys and the state of the sequential run. UI thread only.
class PasteHotkeys {
 public:
  struct Services {
    state::Notifier<history::HistoryList>& history;
    state::Notifier<records::ClipboardState>& clipboardState;
    runner_api::RunnerApi& runner;
    // Puts an entry back on the clipboard; true once it is there (copyEntryToClipboard).
    std::function<QFuture<bool>(const records::ClipboardEntry&)> copyEntry;
    // Whether the application's views are still up.
    std::function<bool()> isMounted = [] { return true; };
    // Called right before the runner is asked for the keystroke: the keys this program sends
    // itself must not run its own hotkeys.
    std::function<void()> beforePasteKeystroke = [] {};
  };

  explicit PasteHotkeys(Services services);

  // Each finishes when the press is handled. A copy that fails pastes nothing.
  QFuture<void> handlePastePreviousHotkey();
  QFuture<void> handlePasteSequentialHotkey();
  // Asks the runner for Ctrl+V; a failure is logged ("Failed to simulate paste") and swallowed.
  QFuture<void> requestSimulatePaste();

  std::optional<std::int64_t> sequenceHash() const { return sequenceHash_; }
  std::optional<std::int64_t> sequenceNextId() const { return sequenceNextId_; }

 private:
  template <typename Then>
  QFuture<void> copyThen(const records::ClipboardEntry& entry, Then then);

  Services services_;
  std::optional<std::int64_t> sequenceHash_;
  std::optional<std::int64_t> sequenceNextId_;
  history::Lifetime lifetime_;
};

}  // namespace vellicor::paste
