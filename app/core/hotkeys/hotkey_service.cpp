/*
 * Keeps up to three global hotkeys registered with the platform: one shows the main window, one
 * pastes the previous entry and one pastes in sequence. Each slot pairs the hotkey wanted, as
 * computed by registerHotkeys, with the one actually registered. apply reconciles the two by
 * releasing stale registrations before registering missing ones. suspend and resume nest through a
 * counter: the first suspend releases everything, and only the last resume applies the wanted
 * hotkeys again. Platform errors are logged and do not propagate.
 */
#include "core/hotkeys/hotkey_service.h"

#include "core/logging/logger.h"

#include <QPromise>

namespace vellicor::hotkeys {

namespace {

logging::Logger& log() {
  return logging::Logger::named(QStringLiteral("HotkeyHelper"));
}

QString errorText(const std::exception& error) {
  return QString::fromStdString(error.what());
}

// A future that is already finished, since registration happens synchronously before it is
// returned.
QFuture<void> finished() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

}  // namespace

HotkeyService::HotkeyService(GlobalHotkeys& platform, Handlers handlers)
    : platform_(platform),
      showMain_{std::nullopt, std::move(handlers.toggleWindow), std::nullopt},
      pastePrevious_{std::nullopt, std::move(handlers.pastePrevious), std::nullopt},
      pasteSequential_{std::nullopt, std::move(handlers.pasteSequential), std::nullopt} {}

QFuture<void> HotkeyService::registerHotkeys(const QString& pastePreviousJson,
                                             const QString& pasteSequentialJson,
                                             const QString& showMainJson) {
  // The platform's unregisterAll runs on the first call only, guarded by allHotkeysUnregistered_.
  unregisterAllHotkeysOnce();
  const Hotkey show = parseStoredHotkey(showMainJson, defaultShowMainHotkey());
  const Hotkey previous = parseStoredHotkey(pastePreviousJson, defaultPastePreviousHotkey());
  const Hotkey sequential = parseStoredHotkey(pasteSequentialJson, defaultPasteSequentialHotkey());

  // Show main wins conflicts, then paste previous: previous is dropped if it equals show, and
  // sequential is dropped when it equals show or a previous that was kept.
  std::optional<Hotkey> wantedPrevious;
  if (!sameHotkey(previous, show)) {
    wantedPrevious = previous;
  }
  std::optional<Hotkey> wantedSequential;
  if (!sameHotkey(sequential, show) && !(wantedPrevious && sameHotkey(sequential, previous))) {
    wantedSequential = sequential;
  }
  // The paste-keystroke check comes after the conflict check: with previous and sequential both
  // Ctrl+V, sequential is dropped without a warning as a duplicate, and only previous is warned
  // about.
  for (std::optional<Hotkey>* paste : {&wantedPrevious, &wantedSequential}) {
    if (*paste && isPasteKeystroke(**paste)) {
      log().warning(QStringLiteral("Failed to register hotkey: ") + (*paste)->toString(),
                    QStringLiteral("the paste sends this keystroke itself"));
      paste->reset();
    }
  }
  // Storing the wanted hotkeys while suspended is enough: apply returns early and resume applies
  // them later.
  showMain_.wanted = show;
  pastePrevious_.wanted = wantedPrevious;
  pasteSequential_.wanted = wantedSequential;
  apply();
  return finished();
}

void HotkeyService::apply() {
  if (suspensions_ > 0) {
    return;
  }
  // Release first: registering a combination that a stale slot still holds would be refused
  // (or, released afterwards, take the new registration with it).
  for (Slot* slot : {&showMain_, &pastePrevious_, &pasteSequential_}) {
    releaseIfStale(*slot, slot->wanted);
  }
  for (Slot* slot : {&showMain_, &pastePrevious_, &pasteSequential_}) {
    registerIfMissing(*slot, slot->wanted);
  }
}

void HotkeyService::suspend() {
  // Only the first of nested suspends releases anything. releaseIfStale with no wanted hotkey
  // releases every registered slot, while the wanted hotkeys stay set for resume.
  if (suspensions_++ > 0) {
    return;
  }
  for (Slot* slot : {&showMain_, &pastePrevious_, &pasteSequential_}) {
    releaseIfStale(*slot, std::nullopt);
  }
}

void HotkeyService::resume() {
  // An unmatched resume is ignored, so the counter never goes below zero.
  if (suspensions_ == 0) {
    return;
  }
  if (--suspensions_ == 0) {
    apply();
  }
}

void HotkeyService::unregisterAllHotkeysOnce() {
  if (allHotkeysUnregistered_) {
    return;
  }
  allHotkeysUnregistered_ = true;
  try {
    platform_.unregisterAll();
  } catch (const std::exception& error) {
    log().warning(QStringLiteral("Failed to unregister hotkeys on init"), errorText(error));
  }
}

void HotkeyService::releaseIfStale(Slot& slot, const std::optional<Hotkey>& wanted) {
  if (!slot.registered || (wanted && sameHotkey(*wanted, *slot.registered))) {
    return;
  }
  // The slot is cleared before the platform call, so it counts as free even if unregistering
  // throws, and registerIfMissing may then register into it.
  const Hotkey stale = *std::exchange(slot.registered, std::nullopt);
  try {
    platform_.unregisterHotkey(stale);
  } catch (const std::exception& error) {
    log().warning(QStringLiteral("Failed to unregister hotkey: ") + stale.toString(),
                  errorText(error));
  }
}

void HotkeyService::registerIfMissing(Slot& slot, const std::optional<Hotkey>& wanted) {
  if (!wanted || slot.registered) {
    return;
  }
  try {
    platform_.registerHotkey(*wanted, slot.handler);
    // registered is set only after the platform accepts the hotkey, so a refused hotkey leaves the
    // slot empty and the next apply tries it again.
    slot.registered = wanted;
    log().log(logging::Level::all, QStringLiteral("Registered hotkey: ") + wanted->toString());
  } catch (const std::exception& error) {
    log().warning(QStringLiteral("Failed to register hotkey: ") + wanted->toString(),
                  errorText(error));
  }
}

}  // namespace vellicor::hotkeys
