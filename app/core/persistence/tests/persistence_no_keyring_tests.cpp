// The persistence service with the desktop's secure store where none can be reached (no
// session bus): the plain box is used, with the key store's and the fallback warnings.
#include "core/logging/logger.h"
#include "core/persistence/desktop_persistence.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/quillet_history_engine.h"
#include "core/preferences/testing/memory_preference_store.h"
#include "core/securestore/tests/keyring_daemon.h"
#include "i18n/translation_registry.h"
#include "securestore/secret_service_store.h"
#include "store/quillet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vellicor::persistence {
namespace {

TEST(NoKeyring, ThePlainBoxIsUsed) {
  QTemporaryDir dir;
  quillet::StorageEngine engine;
  QuilletHistoryEngine historyEngine(engine);
  platform::linux_desktop::SecretServiceStore secure("vellicor-persistence-test");
  QStringList warnings;
  // Each log record, whatever its logger or level, is appended as "logger: message" while the
  // listener lives, so the test can count exactly which warnings initialisation raised.
  logging::ScopedRecordListener listener(
      [&](const logging::LogRecord& r) { warnings.append(r.loggerName + ": " + r.message); });

  PersistenceService::Dependencies d;
  d.appSupportDir = dir.path();
  d.preferenceFileName = "preferences.json";
  d.openPreferences = [](const QString&) -> std::unique_ptr<preferences::PreferenceStore> {
    return std::make_unique<preferences::MemoryPreferenceStore>();
  };
  d.chooseLanguage = [](const std::optional<QString>&) {};
  d.currentLocale = [] { return i18n::AppLocale::en; };
  d.secureStore = &secure;
  d.engine = &historyEngine;
  // await blocks until the initialisation future finishes. With no session bus the secure store's
  // read fails, so the key store reports its storage as unavailable instead of making a key.
  auto service = securestore::testing::await(PersistenceService::initPersistence(d));

  EXPECT_FALSE(service->inMemoryMode());
  EXPECT_TRUE(engine.isBoxOpen("history_plain"));
  // Exactly two warnings, in this order: the key store's, then the service's fallback. The first
  // is matched by prefix only, because its tail carries the bus error text.
  ASSERT_EQ(warnings.size(), 2) << warnings.join("\n").toStdString();
  EXPECT_TRUE(warnings[0].startsWith("HistoryEncryptionKeyStore: Secure storage unavailable: "));
  EXPECT_EQ(warnings[1],
            "PersistenceService: History encryption requested but key unavailable "
            "(HistoryEncryptionKeyStatus.storageUnavailable); falling back to unencrypted "
            "history box.");
  // The fallback opens the plain box but leaves the stored preference alone, so encryption is
  // still asked for at the next start.
  EXPECT_EQ(service->preferences().getBool("history_encryption"), true);
}

TEST(NoKeyring, DesktopServiceUsesTheApplicationSupportFolder) {
  QTemporaryDir data;
  // The desktop service puts its application-support folder under XDG_DATA_HOME, so pointing it at
  // a temporary folder keeps the test off the real one. The folder name "vellicor" comes from the
  // application name set in main.
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  quillet::StorageEngine engine;
  QuilletHistoryEngine historyEngine(engine);
  platform::linux_desktop::SecretServiceStore secure("vellicor-persistence-test");
  i18n::TranslationRegistry languages;
  auto service = securestore::testing::await(initDesktopPersistence(
      {.secureStore = secure, .engine = historyEngine, .languages = languages}));
  const QString support = QDir(data.path()).filePath("vellicor");
  EXPECT_EQ(service->imagesDir(), QDir(support).filePath("images"));
  EXPECT_EQ(service->storeDir(), QDir(support).filePath("quillet"));
  // The preference file and the plain box file exist on disk, so the desktop service really wrote
  // to the folder and did not fall back to memory.
  EXPECT_TRUE(QFile::exists(QDir(support).filePath("preferences.json")));
  EXPECT_TRUE(QFile::exists(QDir(support).filePath("quillet/history_plain.quillet")));
  EXPECT_FALSE(service->inMemoryMode());
  // A fresh preference file is seeded with version 1.
  EXPECT_EQ(service->preferences().getInt("version"), 1);
}

}  // namespace
}  // namespace vellicor::persistence

int main(int argc, char** argv) {
  // No session bus, so nothing can be reached or activated.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellicor-no-bus");
  QCoreApplication app(argc, argv);
  // The support folder checked in the desktop test is named after this application name.
  QCoreApplication::setApplicationName("vellicor");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
