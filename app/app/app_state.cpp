/*
 * Builds every state notifier in a single constructor and wires them together. The notifiers hold
 * references to one another, so the member declaration order is also the construction order.
 * Clipboard capture and the paste hotkeys are created last, because they depend on the history,
 * the image store and the clipboard state. The remaining members are thin forwards to these
 * objects.
 */
#include "app/app_state.h"

#include "core/clipboard/settings_capture.h"

namespace vellicor::app {

// Members are initialised in declaration order, so persistence_ and searchCache_ already exist
// when settings_, history_, filter_ and views_ take them. The copyBack_ lambdas read persistence_
// and settings_ only when they are called.
AppState::AppState(StateOverrides overrides, StateServices services)
    : services_(std::move(services)),
      persistence_(std::move(overrides.persistence)),
      arguments_(std::move(overrides.arguments)),
      accentColor_(overrides.accentColor),
      version_(services_.version),
      settings_(persistence_->settings(), services_.settingsSideEffects),
      history_(*persistence_, persistence_->initialHistory()),
      filter_(searchCache_),
      views_(history_, filter_, searchCache_),
      images_(history::convertBmpToPng,
              [stored = services_.storedImages](const QByteArray& image) {
                // With no stored-images service, the image bytes pass through unchanged and are
                // written as a plain file.
                return stored != nullptr ? stored->toDisk(image) : image;
              }),
      copyBack_{.clipboard = services_.clipboard,
                .runner = services_.runner,
                .imagesDir = [this] { return persistence_->imagesDir(); },
                .preserveFormatting = [this] { return settings_.value().preserveFormatting; },
                .isMounted = services_.isMounted,
                .showErrorSnackBar = services_.showErrorSnackBar,
                .handOffImage =
                    [stored = services_.storedImages](const QString& path) {
                      // With no stored-images service, the stored path itself is handed to the
                      // clipboard.
                      return stored != nullptr ? stored->handOff(path) : path;
                    },
                .releaseImage =
                    [stored = services_.storedImages](const QString& path) {
                      if (stored != nullptr) {
                        stored->release(path);
                      }
                    }} {
  // Built in the body rather than in the initialiser list, because it takes references to
  // history_, images_ and *persistence_, and it must exist before pasteHotkeys_ reads
  // *clipboardState_.
  clipboardState_ = std::make_unique<clipboard::ClipboardStateNotifier>(clipboard::CaptureServices{
      .clipboard = services_.clipboard,
      .history = history_,
      .persistence = *persistence_,
      .images = images_,
      .runner = services_.runner,
      .clock = services_.clock,
      .settings = [this] { return clipboard::captureSettingsOf(settings_.value()); },
      .isMounted = services_.isMounted,
      .newEntryNotifier = services_.newEntryNotifier,
  });
  // Paste hotkeys copy through this state's copyEntry, so they go through the same copy-back
  // services as any other copy.
  pasteHotkeys_ = std::make_unique<paste::PasteHotkeys>(paste::PasteHotkeys::Services{
      .history = history_,
      .clipboardState = *clipboardState_,
      .runner = services_.runner,
      .copyEntry = [this](const records::ClipboardEntry& entry) { return copyEntry(entry); },
      .isMounted = services_.isMounted,
      .beforePasteKeystroke = services_.beforePasteKeystroke,
  });
}

AppState::~AppState() = default;

void AppState::startCapture() {
  clipboardState_->startWatching();
}

QFuture<void> AppState::initialized() const {
  // When no initial read was started while building, there is nothing to wait for.
  if (!clipboardState_->initialReadDispatched()) {
    return QtFuture::makeReadyFuture();  // the first read waits for the views
  }
  QFuture<records::ClipboardState> read = clipboardState_->initialRead();
  // The read's value is discarded and any failure is swallowed, so the returned future always
  // finishes and never fails.
  return read.then([](records::ClipboardState) {}).onFailed([] {});
}

bool AppState::hasPendingWrites() const {
  // A pending write on either side counts.
  return clipboardState_->busy() || history_.busy();
}

QFuture<bool> AppState::copyEntry(const records::ClipboardEntry& entry) {
  // alive_ is shared with the copy so that work still in flight can check it.
  return paste::copyEntryToClipboard(entry, copyBack_, alive_);
}

}  // namespace vellicor::app
