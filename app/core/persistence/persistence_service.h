#pragma once

#include "core/history/history_persistence.h"
#include "core/historykey/history_encryption_key_store.h"
#include "core/persistence/box_access.h"
#include "core/persistence/history_box.h"
#include "core/persistence/unsaved_history.h"
#include "core/preferences/preference_store.h"
#include "core/securestore/secure_store.h"
#include "core/settings/settings_preferences.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace vellicor::persistence {

// The single owner of what the application keeps on disk besides the image files: the
// preference store with the settings, the images folder's path and the history box of the
// store, encrypted with the history key unless encryption is off. When the box cannot be
// opened the history is kept in memory (in-memory mode) so that everything else still works.
// Warnings go to logger PersistenceService. Lives for the process; UI thread only.
class PersistenceService final : public history::HistoryPersistence,
                                 public std::enable_shared_from_this<PersistenceService> {
 public:
  // The history boxes, in the store folder "quillet" of the application-support folder.
  static constexpr char kEncryptedBox[] = "history_enc";
  static constexpr char kPlainBox[] = "history_plain";

  struct Dependencies {
    QString appSupportDir;  // absolute; QStandardPaths::AppDataLocation
    // Opens the preference store's file; throws preferences::PreferenceError.
    std::function<std::unique_ptr<preferences::PreferenceStore>(const QString& filePath)>
        openPreferences;
    QString preferenceFileName;  // the store's file, directly in appSupportDir
    // Chooses the UI language: the stored tag, or the system's languages when none.
    std::function<void(const std::optional<QString>& storedTag)> chooseLanguage;
    settings::SettingsPreferences::CurrentLocale currentLocale;
    securestore::SecureStore* secureStore = nullptr;  // must outlive the service
    HistoryStoreEngine* engine = nullptr;             // must outlive the service
    // Told which key the image files are to be encrypted with whenever a history box has been
    // opened (or start-up fell back to memory): the history key while "history_enc" is open,
    // none for the plain box.
    std::function<void(const QString& imagesDir, const std::optional<historykey::HistoryKey>& key)>
        imageKeyChanged;
  };

  // Starts the service:
  //   1. opens the preference store; when that fails, moves its file aside (kept as
  //      "<file>.corrupt-<time>") and opens it once more (a second failure fails the
  //      returned future);
  //   2. chooses the UI language ("locale" stored: that tag; absent: the system's);
  //   3. seeds the first-start keys; 4. sets imagesDir to <appSupportDir>/images;
  //   5. encrypted = "history_encryption", true when absent;
  //   6. guarded: creates <appSupportDir>/quillet, starts the engine there, registers the
  //      history adapters, and opens "history_enc" with the history key (or, without a key,
  //      "history_plain" with a WARNING), or "history_plain" when not encrypted;
  //   7. any failure in 6: WARNING "Quillet history store initialization failed, keeping
  //      in-memory history for now: <error>", and in-memory mode.
  // An encrypted box that cannot be read with the key it gets (a newly made key, or a key
  // mismatch reported by the store) is never opened over: its files are renamed aside with a
  // WARNING naming where they went, and a set-aside box that the key reads is put back, else
  // a new empty box is opened.
  // When the stored "history_encryption" is gone (a damaged preference file), the boxes on
  // disk decide: an unencrypted box and no encrypted one keep encryption off (a WARNING says
  // so). With the key at hand, an unencrypted box left by a keyring outage is merged into the
  // encrypted one and removed. A box that cannot be opened for writing is opened read-only.
  // The opened box's order is checked against its entries: entries it does not name are put
  // back (newest first by timestamp, then id), with a WARNING giving the counts.
  static QFuture<std::shared_ptr<PersistenceService>> initPersistence(Dependencies deps);

  // HistoryPersistence. Box mode: the box's counter and writeHistoryBox. A write the box
  // refuses (disk full, I/O error, a read-only box) is kept in memory and written again with
  // the next change and on a timer with back-off: a WARNING once per cause, the user told
  // once (reportProblem), an INFO line when writing works again. In-memory mode:
  // memoryLastId + 1, and setMemoryEntries(list).
  std::int64_t nextEntryId() override;
  void persistHistory(const history::HistoryChange& change) override;
  QString imagesDir() const override { return imagesDir_; }

  // The history notifier's initial state: loadHistoryEntries of the box, else memoryEntries.
  QList<records::ClipboardEntry> initialHistory() const;

  // Closes and deletes both history boxes and opens the one the setting asks for (the plain
  // box, with a WARNING, when no key can be had), then writes memoryEntries into it. From
  // the moment the old box is closed until the new one is open, history writes go to memory
  // and are flushed into the new box. On failure: WARNING "Failed to reset Quillet history
  // store: <error>" and in-memory mode. The future never fails. One reset at a time.
  QFuture<void> resetHistoryStore(bool encrypted);

  // With a box open and memoryEntries not empty: writes them (writeAllEntries), sets the
  // counter to their largest id and empties memoryEntries. Otherwise nothing. Throws what
  // the box throws, leaving memoryEntries as they were.
  void flushPendingEntries();

  // Compacts the open box; a failure is logged ("Failed to compact Quillet history box: ")
  // and the box stays open. Nothing in in-memory mode.
  void compactHistoryBox();

  void setMemoryEntries(const QList<records::ClipboardEntry>& list);

  // Where the user is told that the history cannot be saved (once per outage); a problem
  // found before one was set is handed to it at once.
  void setProblemReporter(std::function<void(const QString& message)> report);
  // History changes waiting for the box to take them (none while everything is written).
  const std::optional<UnsavedHistory>& unsavedHistory() const { return unsaved_; }
  bool boxReadOnly() const { return readOnlyBox_; }
  // Writes the unsaved changes now (reopening a read-only box for writing first). True when
  // nothing is left unsaved. Runs by itself with the next change and on the retry timer.
  bool retryUnsavedWrites();
  // The retry timer's next delay: 5 s, doubled after each failed attempt up to 5 minutes.
  int retryDelayMs() const { return retryDelayMs_; }

  preferences::PreferenceStore& preferences() const { return *preferences_; }
  settings::SettingsPreferences& settings() { return settings_; }
  HistoryBox* historyBox() const { return historyBox_.get(); }
  bool inMemoryMode() const { return historyBox_ == nullptr; }
  const std::optional<QString>& storeDir() const { return storeDir_; }
  bool storeReady() const { return storeReady_; }
  const QList<records::ClipboardEntry>& memoryEntries() const { return memoryEntries_; }
  std::int64_t memoryLastId() const { return memoryLastId_; }

  PersistenceService(const PersistenceService&) = delete;
  PersistenceService& operator=(const PersistenceService&) = delete;

 private:
  struct Key {
    explicit Key() = default;
  };

 public:
  PersistenceService(Key, Dependencies deps, std::unique_ptr<preferences::PreferenceStore> prefs);

 private:
  QString computeStoreDir() const;
  void prepareEngine();
  // Opens "history_enc" with key or "history_plain" without; see initPersistence.
  std::shared_ptr<BoxAccess> openHistoryBox(const historykey::HistoryKeyResult* key);
  // Keeps the files of a history box that cannot be read (the store renames them aside).
  void setBoxAside(const QString& name, const QString& why);
  // Opens the box that the reset asks for and flushes memoryEntries into it.
  void finishReset(const historykey::HistoryKeyResult* key);
  void tellImageKey(const historykey::HistoryKeyResult* key) const;
  // openHistoryBox, or the box opened read-only (with unsaved changes from then on) when it
  // cannot be opened for writing.
  std::shared_ptr<BoxAccess> openHistoryBoxForUse(const historykey::HistoryKeyResult* key);
  // Puts entries missing from the open box's order back into it.
  void repairOrder();
  // Moves the entries of an unencrypted box left by a keyring outage into the open
  // encrypted box and removes the unencrypted one.
  void mergeOutageBox();
  // A write the box refused: keeps it unsaved, warns once per cause, tells the user once and
  // arms the retry timer.
  void writeFailed(const QString& cause);
  void tellUser(const QString& message);
  void scheduleRetry();

  Dependencies deps_;
  std::unique_ptr<preferences::PreferenceStore> preferences_;
  settings::SettingsPreferences settings_;
  historykey::HistoryEncryptionKeyStore keyStore_;
  QString imagesDir_;
  std::unique_ptr<HistoryBox> historyBox_;
  std::optional<QString> storeDir_;
  bool storeReady_ = false;
  QList<records::ClipboardEntry> memoryEntries_;
  std::int64_t memoryLastId_ = 0;

  // The open box's name and key, for reopening it.
  QString boxName_;
  std::optional<historykey::HistoryKey> boxKey_;
  bool readOnlyBox_ = false;
  std::optional<UnsavedHistory> unsaved_;
  QSet<QString> warnedCauses_;  // this outage's causes, each warned once
  bool userTold_ = false;
  std::optional<QString> untoldProblem_;
  std::function<void(const QString&)> reportProblem_;
  QTimer retryTimer_;
  int retryDelayMs_ = kFirstRetryMs;
  static constexpr int kFirstRetryMs = 5000;
  static constexpr int kLastRetryMs = 300000;
};

}  // namespace vellicor::persistence
