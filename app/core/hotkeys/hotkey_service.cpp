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

QFuture<void> finished() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

}  // namespace

HotkeyService::HotkeyService(GlobalHotkeys& platform, Handlers handlers)
    : platform_(platform),
      showMain_{std::nullopt, std::move(handlers.toggleWindow)},
      pastePrevious_{std::nullopt, std::move(handlers.pastePrevious)},
      pasteSequential_{std::nullopt, std::move(handlers.pasteSequential)} {}

QFuture<void> HotkeyService::registerHotkeys(const QString& pastePreviousJson,
                                             const QString& pasteSequentialJson,
                                             const QString& showMainJson) {
  unregisterAllHotkeysOnce();
  const Hotkey show = parseStoredHotkey(showMainJson, defaultShowMainHotkey());
  const Hotkey previous = parseStoredHotkey(pastePreviousJson, defaultPastePreviousHotkey());
  const Hotkey sequential = parseStoredHotkey(pasteSequentialJson, defaultPasteSequentialHotkey());

  std::optional<Hotkey> wantedPrevious;
  if (!sameHotkey(previous, show)) {
    wantedPrevious = previous;
  }
  std::optional<Hotkey> wantedSequential;
  if (!sameHotkey(sequential, show) && !(wantedPrevious && sameHotkey(sequential, previous))) {
    wantedSequential = sequential;
  }

  // Release first: registering a combination that a stale slot still holds would be refused
  // (or, released afterwards, take the new registration with it).
  releaseIfStale(showMain_, show);
  releaseIfStale(pastePrevious_, wantedPrevious);
  releaseIfStale(pasteSequential_, wantedSequential);
  registerIfMissing(showMain_, show);
  registerIfMissing(pastePrevious_, wantedPrevious);
  registerIfMissing(pasteSequential_, wantedSequential);
  return finished();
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
    slot.registered = wanted;
    log().log(logging::Level::all, QStringLiteral("Registered hotkey: ") + wanted->toString());
  } catch (const std::exception& error) {
    log().warning(QStringLiteral("Failed to register hotkey: ") + wanted->toString(),
                  errorText(error));
  }
}

}  // namespace vellicor::hotkeys
