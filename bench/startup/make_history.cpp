// Fills the application-support folder of $XDG_DATA_HOME with N text entries of about 200
// characters in the encrypted history box, through the application's own persistence service
// and the desktop's keyring (so vellicor finds the key).
// Usage: startup_make_history [N [LENGTH]]; with LENGTH, every text is padded to LENGTH characters.
#include "core/persistence/desktop_persistence.h"
#include "core/persistence/quillet_history_engine.h"
#include "i18n/translation_registry.h"
#include "securestore/secret_service_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>

using namespace vellicor;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("vellicor"));
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int length = argc > 2 ? std::atoi(argv[2]) : 0;
  const auto engine = persistence::makeOwnedQuilletHistoryEngine();
  platform::linux_desktop::SecretServiceStore secure;
  i18n::TranslationRegistry languages;
  QFuture<std::shared_ptr<persistence::PersistenceService>> started =
      persistence::initDesktopPersistence(
          {.secureStore = secure, .engine = *engine, .languages = languages});
  QDeadlineTimer deadline(30000);
  while (!started.isFinished() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  const std::shared_ptr<persistence::PersistenceService> service = started.result();
  if (service->inMemoryMode() || service->historyBox() == nullptr) {
    std::fprintf(stderr, "no history box could be opened\n");
    return 1;
  }
  service->preferences().setInt(QStringLiteral("history_depth"), 10000);
  QList<records::ClipboardEntry> entries;
  const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-count);
  for (int i = 0; i < count; ++i) {
    records::ClipboardEntry entry;
    entry.id = service->nextEntryId();
    const QChar letter(u'a' + i % 26);
    const QString prefix = QStringLiteral("Entry %1: ").arg(i);
    entry.text = length > 0 ? prefix.leftJustified(length, letter) : prefix + QString(190, letter);
    entry.hash = 1'000'000 + i;
    entry.appName = QStringLiteral("Editor %1").arg(i % 7);
    entry.timestamp = start.addSecs(i);
    entries.prepend(entry);
  }
  service->persistHistory({.writeOrder = true, .list = entries, .entries = entries});
  std::printf("%d entries written\n", static_cast<int>(entries.size()));
  return 0;
}
