#include "core/persistence/persistence_service.h"

#include "core/files/private_files.h"

#include "core/logging/logger.h"
#include "core/settings/settings_keys.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <stdexcept>

namespace vellicor::persistence {
namespace {

using historykey::HistoryKeyResult;

logging::Logger& log() {
  return logging::Logger::named("PersistenceService");
}

QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const quillet::QuilletError& e) {
    return QString::fromStdString(e.toString());
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return "unknown error";
  }
}

void warnCurrent(const QString& prefix) {
  log().warning(prefix + errorText(std::current_exception()));
}

// Renames path to <path>.<tag>-<UTC yyyyMMddTHHmmssZ> (with "-2", "-3", ... when taken) and
// returns the new path; "" when there was nothing to move. Throws when the rename fails.
QString moveAside(const QString& path, const QString& tag) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) {
    return {};
  }
  const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss'Z'");
  const QString base = path + "." + tag + "-" + stamp;
  QString target = base;
  for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
    target = base + "-" + QString::number(n);
  }
  if (!QFile::rename(path, target) && !QDir().rename(path, target)) {
    throw std::runtime_error("Cannot move " + path.toStdString() + " aside to " +
                             target.toStdString());
  }
  return target;
}

void makeFolder(const QString& path) {
  if (!files::makePrivatePath(path)) {
    throw std::runtime_error("Cannot create the folder " + path.toStdString());
  }
}

}  // namespace

PersistenceService::PersistenceService(Key, Dependencies deps,
                                       std::unique_ptr<preferences::PreferenceStore> prefs)
    : deps_(std::move(deps)),
      preferences_(std::move(prefs)),
      settings_(*preferences_, deps_.currentLocale),
      keyStore_(*deps_.secureStore) {}

QFuture<std::shared_ptr<PersistenceService>> PersistenceService::initPersistence(
    Dependencies deps) {
  std::shared_ptr<PersistenceService> service;
  bool encrypted = true;
  try {
    const QString prefsPath = QDir(deps.appSupportDir).filePath(deps.preferenceFileName);
    std::unique_ptr<preferences::PreferenceStore> prefs;
    try {
      prefs = deps.openPreferences(prefsPath);
    } catch (const std::exception& e) {
      // The one retry, on a fresh file: one that cannot be read at all is kept beside it.
      const QString aside = moveAside(prefsPath, "corrupt");
      log().warning(QString("The preference file cannot be read (%1); ").arg(e.what()) +
                    (aside.isEmpty()
                         ? QString("starting with default settings.")
                         : "it was kept as " + aside + " and default settings are used."));
      prefs = deps.openPreferences(prefsPath);
    }
    for (const QString& warning : prefs->openWarnings()) {
      log().warning(warning);
    }
    service = std::make_shared<PersistenceService>(Key{}, std::move(deps), std::move(prefs));
    service->deps_.chooseLanguage(service->preferences_->getString(settings::keys::locale));
    service->settings_.seedFirstStart();
    service->imagesDir_ = QDir(service->deps_.appSupportDir).filePath("images");
    encrypted = service->settings_.loadHistoryEncryption();
  } catch (...) {
    return QtFuture::makeExceptionalFuture<std::shared_ptr<PersistenceService>>(
        std::current_exception());
  }

  constexpr const char* kInitFailed =
      "Quillet history store initialization failed, keeping in-memory history for now: ";
  try {
    service->storeDir_ = service->computeStoreDir();
    makeFolder(*service->storeDir_);
    service->deps_.engine->initEngine(*service->storeDir_);
    service->storeReady_ = true;
    service->deps_.engine->registerHistoryAdapters();
    if (!encrypted) {
      service->historyBox_ = std::make_unique<HistoryBox>(service->openHistoryBox(nullptr));
      service->tellImageKey(nullptr);
      return QtFuture::makeReadyFuture(service);
    }
  } catch (...) {
    warnCurrent(kInitFailed);
    service->historyBox_.reset();
    service->tellImageKey(nullptr);
    return QtFuture::makeReadyFuture(service);
  }
  return service->keyStore_.getOrCreateHistoryKey().then([service](const HistoryKeyResult& key) {
    try {
      if (!key.key) {
        log().warning("History encryption requested but key unavailable (" +
                      historykey::toString(key.status) +
                      "); falling back to unencrypted history box.");
      }
      service->historyBox_ = std::make_unique<HistoryBox>(service->openHistoryBox(&key));
    } catch (...) {
      warnCurrent(kInitFailed);
      service->historyBox_.reset();
    }
    service->tellImageKey(&key);
    return service;
  });
}

QString PersistenceService::computeStoreDir() const {
  return QDir(deps_.appSupportDir).filePath("quillet");
}

std::shared_ptr<BoxAccess> PersistenceService::openHistoryBox(const HistoryKeyResult* key) {
  const bool encrypted = key != nullptr && key->key.has_value();
  const QString name = encrypted ? kEncryptedBox : kPlainBox;
  const std::optional<historykey::HistoryKey> boxKey =
      encrypted ? key->key : std::optional<historykey::HistoryKey>();
  if (encrypted && key->newlyCreated) {
    // Whatever was encrypted before was written under a key that is gone.
    setBoxAside(name, "a new history key was made");
  }
  try {
    return deps_.engine->openBox(name, boxKey);
  } catch (const BoxKeyMismatchError&) {
    setBoxAside(name, encrypted ? "it was written under another key"
                                : "none of its frames can be read without a key");
    return deps_.engine->openBox(name, boxKey);
  }
}

void PersistenceService::setBoxAside(const QString& name, const QString& why) {
  // Never open a box over history that cannot be kept: a failed rename throws here.
  const QStringList kept = deps_.engine->setBoxAside(name);
  if (!kept.isEmpty()) {
    log().warning("The history box \"" + name + "\" cannot be read with the current key (" + why +
                  "); its files were kept as " + kept.join(", "));
  }
}

std::int64_t PersistenceService::nextEntryId() {
  if (historyBox_) {
    return historyBox_->nextId();
  }
  return ++memoryLastId_;
}

void PersistenceService::persistHistory(bool writeOrder, const QList<records::ClipboardEntry>& list,
                                        const QList<std::int64_t>& deletedIds, bool clear,
                                        const QList<records::ClipboardEntry>& entries) {
  if (!historyBox_) {
    setMemoryEntries(list);
    return;
  }
  writeHistoryBox(historyBox_->box(), deletedIds,
                  writeOrder ? std::optional(records::entryIdsOf(list)) : std::nullopt, clear,
                  entries);
}

QList<records::ClipboardEntry> PersistenceService::initialHistory() const {
  return historyBox_ ? loadHistoryEntries(historyBox_->box()) : memoryEntries_;
}

void PersistenceService::setMemoryEntries(const QList<records::ClipboardEntry>& list) {
  memoryEntries_ = list;
  if (list.isEmpty()) {
    memoryLastId_ = 0;
    return;
  }
  for (const records::ClipboardEntry& entry : list) {
    memoryLastId_ = std::max(memoryLastId_, entry.id);
  }
}

void PersistenceService::flushPendingEntries() {
  if (!historyBox_ || memoryEntries_.isEmpty()) {
    return;
  }
  writeAllEntries(historyBox_->box(), memoryEntries_);
  std::int64_t largest = 0;
  for (const records::ClipboardEntry& entry : memoryEntries_) {
    largest = std::max(largest, entry.id);
  }
  historyBox_->setNextId(largest);
  setMemoryEntries({});
}

QFuture<void> PersistenceService::resetHistoryStore(bool encrypted) {
  try {
    if (!storeDir_ || storeDir_->isEmpty()) {
      storeDir_ = computeStoreDir();
    }
    makeFolder(*storeDir_);
    if (!storeReady_) {
      deps_.engine->initEngine(*storeDir_);
      storeReady_ = true;
    }
    deps_.engine->registerHistoryAdapters();
    // From here until the new box is open, history writes go to memoryEntries.
    historyBox_.reset();
    for (const char* name : {kEncryptedBox, kPlainBox}) {
      if (deps_.engine->isBoxOpen(name)) {
        deps_.engine->closeBox(name);
      }
      try {
        deps_.engine->deleteBoxFromDisk(name);
      } catch (...) {
        // A box file that cannot be deleted does not stop the reset.
      }
    }
  } catch (...) {
    warnCurrent("Failed to reset Quillet history store: ");
    historyBox_.reset();
    return QtFuture::makeReadyFuture();
  }
  if (!encrypted) {
    finishReset(nullptr);
    return QtFuture::makeReadyFuture();
  }
  auto self = shared_from_this();
  return keyStore_.getOrCreateHistoryKey().then(
      [self](const HistoryKeyResult& key) { self->finishReset(&key); });
}

void PersistenceService::finishReset(const HistoryKeyResult* key) {
  try {
    if (key != nullptr && !key->key) {
      log().warning("History encryption requested but key unavailable (" +
                    historykey::toString(key->status) + "); using unencrypted history box.");
    }
    historyBox_ = std::make_unique<HistoryBox>(openHistoryBox(key));
    flushPendingEntries();
  } catch (...) {
    warnCurrent("Failed to reset Quillet history store: ");
    historyBox_.reset();
  }
  tellImageKey(key);
}

void PersistenceService::tellImageKey(const HistoryKeyResult* key) const {
  if (deps_.imageKeyChanged) {
    deps_.imageKeyChanged(imagesDir_, key != nullptr ? key->key : std::nullopt);
  }
}

void PersistenceService::compactHistoryBox() {
  if (!historyBox_) {
    return;
  }
  try {
    historyBox_->box().compact();
  } catch (...) {
    warnCurrent("Failed to compact Quillet history box: ");
  }
}

}  // namespace vellicor::persistence
