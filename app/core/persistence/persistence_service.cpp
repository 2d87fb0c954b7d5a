/*
 * Owns the preferences and the clipboard history box, and decides where history lives. It can live
 * in a writable box, in a read-only box with changes held in unsaved_, or only in memoryEntries_
 * when the store cannot be used. initPersistence opens preferences, then the store; with
 * encryption it waits for the key, opens the encrypted box, repairs its order and folds in any
 * unencrypted outage box. A write failure switches to unsaved_, tells the user once, and retries
 * on a doubling timer until a write succeeds. resetHistoryStore deletes both boxes and reopens
 * one, keeping history in memory in between.
 */
#include "core/persistence/persistence_service.h"

#include "core/files/private_files.h"

#include "core/logging/logger.h"
#include "core/persistence/history_repair.h"
#include "core/persistence/stored_records.h"
#include "core/settings/settings_keys.h"

#include <QCoreApplication>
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

// Rethrows only to read the message. Anything that is neither a QuilletError nor a std::exception
// gets a fixed text.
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

// Meant to be called inside a catch block, where std::current_exception is the error being
// handled.
void warnCurrent(const QString& prefix) {
  log().warning(prefix + errorText(std::current_exception()));
}

// Renames path to <path>.<tag>-<UTC yyyyMMddTHHmmssZ> (with "-2", "-3", ... when taken) and
// returns the new path; "" when there was nothing to move. Throws when the rename fails.
QString moveAside(const QString& path, const QString& tag) {
  const QFileInfo info(path);
  // QFileInfo::exists is false for a dangling symlink, so a broken link is moved too.
  if (!info.exists() && !info.isSymLink()) {
    return {};
  }
  const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss'Z'");
  const QString base = path + "." + tag + "-" + stamp;
  QString target = base;
  // The first free name among base, base-2, base-3 and so on is used.
  for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
    target = base + "-" + QString::number(n);
  }
  // Either rename succeeding is enough; it throws only when both fail.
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
      keyStore_(*deps_.secureStore) {
  retryTimer_.setSingleShot(true);
  // The timer fires once per start; scheduleRetry starts it again after each failure.
  QObject::connect(&retryTimer_, &QTimer::timeout, [this] { retryUnsavedWrites(); });
}

QFuture<std::shared_ptr<PersistenceService>> PersistenceService::initPersistence(
    Dependencies deps) {
  std::shared_ptr<PersistenceService> service;
  bool encrypted = true;
  bool choiceLost = false;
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
      // This second open is not caught here: a second failure reaches the outer catch and the
      // returned future fails.
      prefs = deps.openPreferences(prefsPath);
    }
    for (const QString& warning : prefs->openWarnings()) {
      log().warning(warning);
    }
    service = std::make_shared<PersistenceService>(Key{}, std::move(deps), std::move(prefs));
    service->deps_.chooseLanguage(service->preferences_->getString(settings::keys::locale));
    // Records whether the encryption setting was stored at all, before the settings are seeded.
    choiceLost = !service->preferences_->getBool(settings::keys::historyEncryption).has_value();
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
    // Lets resetHistoryStore skip initEngine once it has run.
    service->storeReady_ = true;
    service->deps_.engine->registerHistoryAdapters();
    // Applies only when the setting was missing, encryption would be on, and the unencrypted box
    // is the only box on disk.
    if (choiceLost && encrypted && service->deps_.engine->boxFileExists(kPlainBox) &&
        !service->deps_.engine->boxFileExists(kEncryptedBox)) {
      // A first start has neither box: this history was kept unencrypted by choice.
      encrypted = false;
      service->settings_.saveHistoryEncryption(false);
      log().warning(
          "The stored history encryption setting was lost; the unencrypted history box exists "
          "and no encrypted one, so encryption stays off until it is turned on in the settings.");
    }
    if (!encrypted) {
      // A null key result opens the unencrypted box.
      service->historyBox_ = std::make_unique<HistoryBox>(service->openHistoryBoxForUse(nullptr));
      service->repairOrder();
      service->tellImageKey(nullptr);
      return QtFuture::makeReadyFuture(service);
    }
  } catch (...) {
    warnCurrent(kInitFailed);
    // With no box, persistHistory keeps history in memoryEntries_.
    service->historyBox_.reset();
    service->tellImageKey(nullptr);
    return QtFuture::makeReadyFuture(service);
  }
  // The continuation captures the shared pointer, which keeps the service alive until the key
  // arrives.
  return service->keyStore_.getOrCreateHistoryKey().then([service](const HistoryKeyResult& key) {
    try {
      if (!key.key) {
        log().warning("History encryption requested but key unavailable (" +
                      historykey::toString(key.status) +
                      "); falling back to unencrypted history box.");
      }
      // A result without a key opens the unencrypted box, because openHistoryBox decides by
      // key->key.
      service->historyBox_ = std::make_unique<HistoryBox>(service->openHistoryBoxForUse(&key));
    } catch (...) {
      warnCurrent(kInitFailed);
      service->historyBox_.reset();
      service->tellImageKey(&key);
      return service;
    }
    service->repairOrder();
    // Only with a real key is the encrypted box open; mergeOutageBox checks that as well.
    if (key.key) {
      service->mergeOutageBox();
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
  // Set before opening so that the read-only fallback and retryUnsavedWrites reopen the same box
  // with the same key.
  boxName_ = name;
  boxKey_ = boxKey;
  if (encrypted && key->newlyCreated) {
    // Whatever was encrypted before was written under a key that is gone.
    setBoxAside(name, "a new history key was made");
  }
  const auto restoreAside = [&] {
    // A key that was replaced and then put back finds its box again.
    if (const auto from = deps_.engine->restoreBoxAside(name, boxKey)) {
      log().warning("The history box \"" + name + "\" set aside as " + *from +
                    " can be read with the current key; it is used again.");
    }
  };
  try {
    if (!deps_.engine->boxFileExists(name)) {
      // Called only when no box file is in place: here when the file is missing, and below after
      // setBoxAside has moved it.
      restoreAside();
    }
    return deps_.engine->openBox(name, boxKey);
  } catch (const BoxKeyMismatchError&) {
    setBoxAside(name, encrypted ? "it was written under another key"
                                : "none of its frames can be read without a key");
    restoreAside();
    // A second mismatch here is not caught and goes to the caller.
    return deps_.engine->openBox(name, boxKey);
  }
}

std::shared_ptr<BoxAccess> PersistenceService::openHistoryBoxForUse(const HistoryKeyResult* key) {
  readOnlyBox_ = false;
  try {
    return openHistoryBox(key);
  } catch (const BoxKeyMismatchError&) {
    // A key mismatch is passed on rather than opened read-only.
    throw;
  } catch (const quillet::QuilletError& e) {
    const QString cause = QString::fromStdString(e.toString());
    std::shared_ptr<BoxAccess> box;
    try {
      // Opened again read-only, so the stored history can still be shown.
      box = deps_.engine->openBox(boxName_, boxKey_, true);
    } catch (const quillet::QuilletError&) {
      tellUser("Clipboard history cannot be opened (" + cause +
               "). New copies are kept only until Vellicor quits.");
      throw;
    }
    readOnlyBox_ = true;
    unsaved_.emplace();
    // A HistoryBox is built here only to read the next id from the box.
    unsaved_->noteId(HistoryBox(box).peekNextId() - 1);  // ids go on above the stored ones
    // Stops writeFailed from logging this same cause again.
    warnedCauses_.insert(cause);
    log().warning("The history box \"" + boxName_ +
                  "\" cannot be opened for writing; its history is shown read-only and new "
                  "copies are kept in memory until it can be written: " +
                  cause);
    tellUser("Clipboard history cannot be saved (" + cause +
             "). New copies are kept and saved when writing works again.");
    scheduleRetry();
    return box;
  }
}

void PersistenceService::repairOrder() {
  if (!historyBox_) {
    return;
  }
  const OrderRepair plan = planOrderRepair(historyBox_->box());
  if (!plan.needed()) {
    return;
  }
  log().warning(
      QString("The history order of box \"%1\" names %2 of the %3 entries it holds (%4); %5 "
              "entries were put back, newest first, and %6 duplicates of re-copied entries "
              "removed.")
          .arg(boxName_)
          .arg(plan.listed)
          .arg(plan.entriesInBox)
          .arg(plan.orderUnreadable ? "the order is missing or damaged" : "entries not listed")
          .arg(plan.restored)
          .arg(plan.duplicates.size()));
  // With a writable box the repair is written at once. If that fails, or the box is read-only, the
  // plan waits in unsaved_.
  if (!unsaved_) {
    try {
      writeHistoryBox(historyBox_->box(), plan.duplicates, plan.order, false, {});
      return;
    } catch (const quillet::QuilletError& e) {
      unsaved_.emplace();
      // The box's last id is noted so that ids handed out while unsaved stay above the stored
      // ones.
      unsaved_->noteId(historyBox_->peekNextId() - 1);
      unsaved_->setOrder(plan.order, plan.duplicates);
      writeFailed(QString::fromStdString(e.toString()));
      return;
    }
  }
  unsaved_->setOrder(plan.order, plan.duplicates);
}

void PersistenceService::mergeOutageBox() {
  // Runs only for a writable encrypted box that has an unencrypted box on disk beside it.
  if (!historyBox_ || unsaved_ || boxName_ != kEncryptedBox ||
      !deps_.engine->boxFileExists(kPlainBox)) {
    return;
  }
  try {
    auto plain = deps_.engine->openBox(kPlainBox, std::nullopt);
    const OrderRepair plainPlan = planOrderRepair(*plain);
    QList<records::ClipboardEntry> outage;
    // plainPlan.order already includes the entries a repair would restore. Ids without a stored
    // entry give no object and are skipped.
    for (std::int64_t id : plainPlan.order) {
      const quillet::Value v = plain->get(quillet::Key(id), quillet::Value());
      if (const auto* stored = v.objectAs<StoredClipboardEntry>()) {
        outage.append(stored->entry());
      }
    }
    BoxAccess& box = historyBox_->box();
    const QList<records::ClipboardEntry> current = loadHistoryEntries(box);
    // Every integer key counts, including entries the current order does not list, so no outage
    // entry gets an id that is already stored.
    QList<std::int64_t> taken;
    for (const quillet::Key& k : box.keys()) {
      if (k.isInt()) {
        taken.append(k.asInt());
      }
    }
    const MergedHistory merged = mergeHistories(current, outage, taken);
    writeHistoryBox(box, merged.replacedIds, records::entryIdsOf(merged.entries), false,
                    merged.added);
    std::int64_t largest = 0;
    for (const records::ClipboardEntry& entry : merged.entries) {
      largest = std::max(largest, entry.id);
    }
    // As in nextEntryId, setNextId is given the last id in use. The max keeps the counter from
    // dropping below ids already handed out.
    historyBox_->setNextId(std::max(largest, historyBox_->peekNextId() - 1));
    deps_.engine->closeBox(kPlainBox);
    // The unencrypted box is deleted only after the merged history was written. On failure it
    // stays on disk, and a later start can try again.
    deps_.engine->deleteBoxFromDisk(kPlainBox);
    log().info(QString("Moved %1 entries kept unencrypted while the keyring was unavailable into "
                       "the encrypted history and removed the unencrypted box.")
                   .arg(merged.added.size()));
  } catch (...) {
    warnCurrent(
        "The entries kept unencrypted while the keyring was unavailable could not be moved into "
        "the encrypted history yet: ");
    if (deps_.engine->isBoxOpen(kPlainBox)) {
      deps_.engine->closeBox(kPlainBox);
    }
  }
}

void PersistenceService::setProblemReporter(std::function<void(const QString&)> report) {
  reportProblem_ = std::move(report);
  // A problem raised before any reporter existed is delivered once, then forgotten.
  if (reportProblem_ && untoldProblem_) {
    const QString message = *untoldProblem_;
    untoldProblem_.reset();
    reportProblem_(message);
  }
}

void PersistenceService::tellUser(const QString& message) {
  // Only the first problem reaches the user until a successful retry or a reset clears userTold_.
  // Without a reporter it is kept for setProblemReporter.
  if (userTold_) {
    return;
  }
  userTold_ = true;
  if (reportProblem_) {
    reportProblem_(message);
  } else {
    untoldProblem_ = message;
  }
}

void PersistenceService::writeFailed(const QString& cause) {
  // Each distinct cause is logged once; warnedCauses_ is cleared when writing works again.
  if (!warnedCauses_.contains(cause)) {
    warnedCauses_.insert(cause);
    log().warning(
        "Cannot save the clipboard history; its changes are kept in memory and written when the "
        "box takes writes again: " +
        cause);
  }
  tellUser("Clipboard history cannot be saved (" + cause +
           "). New copies are kept and saved when writing works again.");
  scheduleRetry();
}

void PersistenceService::scheduleRetry() {
  // Without an event loop (tests) only changes retry.
  if (QCoreApplication::instance() != nullptr && !retryTimer_.isActive()) {
    retryTimer_.start(retryDelayMs_);
  }
}

bool PersistenceService::retryUnsavedWrites() {
  if (!unsaved_) {
    return true;
  }
  // Stopped because this call is the retry; a failure below starts it again through writeFailed.
  retryTimer_.stop();
  try {
    // A read-only box, or no box, is first reopened for writing. If that fails, the box is
    // reopened read-only before the error goes on, so history stays readable.
    if (readOnlyBox_ || !historyBox_) {
      // The box's file is read again: what it holds now is what the unsaved changes go on.
      historyBox_.reset();
      deps_.engine->closeBox(boxName_);
      try {
        historyBox_ = std::make_unique<HistoryBox>(deps_.engine->openBox(boxName_, boxKey_));
        readOnlyBox_ = false;
      } catch (...) {
        historyBox_ = std::make_unique<HistoryBox>(deps_.engine->openBox(boxName_, boxKey_, true));
        throw;
      }
    }
    unsaved_->writeTo(*historyBox_);
  } catch (const quillet::QuilletError& e) {
    writeFailed(QString::fromStdString(e.toString()));
    // writeFailed has already started the timer with the old delay. The doubled delay, capped at
    // kLastRetryMs, applies to the next failure.
    retryDelayMs_ = std::min(retryDelayMs_ * 2, kLastRetryMs);
    return false;
  }
  log().info(QString("The clipboard history is saved again (%1 changed entries written).")
                 .arg(unsaved_->entryCount()));
  // All outage state is cleared, so a later failure logs and tells the user again.
  unsaved_.reset();
  warnedCauses_.clear();
  userTold_ = false;
  untoldProblem_.reset();
  retryDelayMs_ = kFirstRetryMs;
  return true;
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
  if (unsaved_) {
    // Above every id of the box and every id handed out since it stopped taking writes.
    const std::int64_t id =
        historyBox_ ? historyBox_->peekNextId(unsaved_->lastId() + 1) : unsaved_->lastId() + 1;
    unsaved_->noteId(id);
    return id;
  }
  if (historyBox_) {
    const std::int64_t id = historyBox_->peekNextId();
    try {
      // Recording the id at once keeps it from being handed out twice. If that write fails, the id
      // is still returned and unsaved_ takes over counting.
      historyBox_->setNextId(id);
    } catch (const quillet::QuilletError& e) {
      unsaved_.emplace();
      unsaved_->noteId(id);
      writeFailed(QString::fromStdString(e.toString()));
    }
    return id;
  }
  // Without a box, ids come from the in-memory counter that setMemoryEntries keeps.
  return ++memoryLastId_;
}

void PersistenceService::persistHistory(const history::HistoryChange& change) {
  if (unsaved_) {
    // Every change also triggers a retry, which is how retries happen when no timer runs.
    unsaved_->add(change);
    retryUnsavedWrites();
    return;
  }
  if (!historyBox_) {
    // In memory, the change's whole list replaces what was kept.
    setMemoryEntries(change.list);
    return;
  }
  try {
    writeHistoryBox(
        historyBox_->box(), change.deletedIds,
        change.writeOrder ? std::optional(records::entryIdsOf(change.list)) : std::nullopt,
        change.clear, change.entries);
  } catch (const quillet::QuilletError& e) {
    // The box took none of it (a failed write is rolled back whole).
    unsaved_.emplace();
    unsaved_->noteId(historyBox_->peekNextId() - 1);
    unsaved_->add(change);
    writeFailed(QString::fromStdString(e.toString()));
  }
}

QList<records::ClipboardEntry> PersistenceService::initialHistory() const {
  if (!historyBox_) {
    return memoryEntries_;
  }
  // Sources in order of priority: memory when there is no box, then a whole list held in unsaved_,
  // then the box's contents.
  if (unsaved_ && unsaved_->list()) {
    return *unsaved_->list();
  }
  QList<records::ClipboardEntry> entries = loadHistoryEntries(historyBox_->box());
  if (unsaved_) {
    // A rebuilt order that the box could not take yet.
    const OrderRepair plan = planOrderRepair(historyBox_->box());
    if (plan.needed()) {
      entries.clear();
      for (std::int64_t id : plan.order) {
        const quillet::Value v = historyBox_->box().get(quillet::Key(id), quillet::Value());
        if (const auto* stored = v.objectAs<StoredClipboardEntry>()) {
          entries.append(stored->entry());
        }
      }
    }
  }
  return entries;
}

void PersistenceService::setMemoryEntries(const QList<records::ClipboardEntry>& list) {
  memoryEntries_ = list;
  // An empty list resets the counter. Otherwise the counter only grows: e.g. a counter at 9 with
  // list ids 4 and 7 stays at 9.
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
  // Entries kept in memory while no box was open are written into the new box.
  writeAllEntries(historyBox_->box(), memoryEntries_);
  std::int64_t largest = 0;
  for (const records::ClipboardEntry& entry : memoryEntries_) {
    largest = std::max(largest, entry.id);
  }
  // The largest written id becomes the last one in use, so new ids go above it.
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
    // From here until the new box is open, history writes go to memoryEntries (with what the
    // old box could not take).
    if (unsaved_) {
      // A whole list held for the old box becomes the memory history. Held changes without one are
      // discarded along with the boxes being deleted.
      if (unsaved_->list()) {
        setMemoryEntries(*unsaved_->list());
      }
      unsaved_.reset();
      retryTimer_.stop();
      warnedCauses_.clear();
      userTold_ = false;
    }
    readOnlyBox_ = false;
    historyBox_.reset();
    // Both boxes are removed, whichever one was in use.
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
    // With no box, history stays in memory.
    historyBox_.reset();
    return QtFuture::makeReadyFuture();
  }
  if (!encrypted) {
    finishReset(nullptr);
    return QtFuture::makeReadyFuture();
  }
  // shared_from_this needs the service to be owned by a shared_ptr, as initPersistence makes it.
  // The captured pointer keeps the service alive for the continuation.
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
    historyBox_ = std::make_unique<HistoryBox>(openHistoryBoxForUse(key));
    // unsaved_ here means the new box opened read-only. The memory history is queued as one
    // whole-list change, clearing the box when the list is empty, and its ids are noted so that
    // new ids go above them.
    if (unsaved_) {
      unsaved_->add({.writeOrder = true,
                     .list = memoryEntries_,
                     .clear = memoryEntries_.isEmpty(),
                     .entries = memoryEntries_});
      for (const records::ClipboardEntry& entry : memoryEntries_) {
        unsaved_->noteId(entry.id);
      }
      setMemoryEntries({});
      tellImageKey(key);
      return;
    }
    // With a writable box, the memory history is written directly.
    flushPendingEntries();
  } catch (...) {
    warnCurrent("Failed to reset Quillet history store: ");
    historyBox_.reset();
  }
  // The image key is reported on failure as well.
  tellImageKey(key);
}

void PersistenceService::tellImageKey(const HistoryKeyResult* key) const {
  if (deps_.imageKeyChanged) {
    // A result without a key passes nullopt, the same as no result.
    deps_.imageKeyChanged(imagesDir_, key != nullptr ? key->key : std::nullopt);
  }
}

void PersistenceService::compactHistoryBox() {
  if (!historyBox_) {
    return;
  }
  try {
    // A compaction failure is only logged; the box stays in use.
    historyBox_->box().compact();
  } catch (...) {
    warnCurrent("Failed to compact Quillet history box: ");
  }
}

}  // namespace vellicor::persistence
