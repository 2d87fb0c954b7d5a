/*
 * FakeHistoryEngine keeps each box's contents in a map keyed by box name and hands out a
 * RecordingBox over that same shared map on every open. Reopening a box therefore sees what
 * earlier writes left, and setting a box aside or deleting it empties it. Every RecordingBox
 * appends to the engine's single log, so tests can read the order of writes across all boxes. The
 * key each box was last opened with is remembered, so reopening it with a different one throws
 * BoxKeyMismatchError. The public fields both inject failures and record what was called.
 */
#pragma once

// Test doubles of the store for the persistence tests: a box that logs every call and can
// fail from a given call on, and an engine over such boxes whose contents outlive closing
// (like files), with box files in a real folder so that setting them aside can be checked.

#include "core/persistence/box_access.h"
#include "core/persistence/stored_records.h"
#include "store/quillet.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace vellicor::persistence::testing {

using Contents = std::unordered_map<quillet::Key, quillet::Value, quillet::KeyHash>;

// Integer keys print in decimal and all other keys as their string.
inline std::string keyText(const quillet::Key& key) {
  return key.isInt() ? std::to_string(key.asInt()) : key.asString();
}

// Formats values for the log: strings are quoted, bytes appear only as a count, and int lists
// print without spaces (for example [2,1]); any other kind falls back to toString.
inline std::string valueText(const quillet::Value& v) {
  using K = quillet::Value::Kind;
  switch (v.kind()) {
    case K::integer:
      return std::to_string(v.asInt());
    case K::string:
      return '"' + std::string(v.asString()) + '"';
    case K::bytes:
      return "<" + std::to_string(v.asBytes().size()) + " bytes>";
    case K::intList: {
      std::string s = "[";
      for (std::size_t i = 0; i < v.asIntList().size(); ++i) {
        s += (i ? "," : "") + std::to_string(v.asIntList()[i]);
      }
      return s + "]";
    }
    default:
      return v.toString();
  }
}

// log_ is a reference into the engine, so the engine must outlive its boxes. Reads call checkOpen
// but not call(), so they are neither logged nor counted toward injected failures.
class RecordingBox final : public BoxAccess {
 public:
  RecordingBox(QString name, std::shared_ptr<Contents> contents, QStringList& log)
      : name_(std::move(name)), contents_(std::move(contents)), log_(log) {}

  QString name() const override { return name_; }
  quillet::Value get(const quillet::Key& key, const quillet::Value& fallback) const override {
    checkOpen();
    const auto it = contents_->find(key);
    return it == contents_->end() ? fallback : it->second;
  }
  void put(const quillet::Key& key, const quillet::Value& value) override {
    // call() throws before the value is stored, so a failed put leaves the contents unchanged.
    call("put " + keyText(key) + " " + valueText(value));
    (*contents_)[key] = value;
  }
  // One line for the whole write: "write: put 2, put __order__ [2,1], delete 1".
  void write(const quillet::WriteBatch& batch) override {
    std::string text;
    for (const auto& [key, value] : batch.operations()) {
      text += text.empty() ? "write: " : ", ";
      if (!value) {
        text += "delete " + keyText(key);
      } else if (value->kind() == quillet::Value::Kind::object) {
        text += "put " + keyText(key);
      } else {
        text += "put " + keyText(key) + " " + valueText(*value);
      }
    }
    // An empty batch is not logged, not counted and never fails.
    if (text.empty()) {
      return;
    }
    // The whole batch is logged and checked before anything is applied, so a failing write changes
    // no key at all.
    call(text);
    for (const auto& [key, value] : batch.operations()) {
      if (value) {
        (*contents_)[key] = *value;
      } else {
        contents_->erase(key);
      }
    }
  }
  void compact() override { call("compact"); }
  std::vector<quillet::Key> keys() const override {
    checkOpen();
    std::vector<quillet::Key> keys;
    for (const auto& [key, value] : *contents_) {
      keys.push_back(key);
    }
    // Sorted with KeyLess so the result does not depend on the hash order of the unordered map.
    std::sort(keys.begin(), keys.end(), quillet::KeyLess());
    return keys;
  }

  // After n more successful writes (or compactions), every later one throws; with a message,
  // always that one (one cause, as a full disk gives).
  void failFrom(int n, std::string message = {}) {
    // calls_ counts failed attempts too. Example: with calls_ at 3, failFrom(2) sets the limit to
    // 5, so calls 3 and 4 succeed and every call from 5 on throws.
    failFrom_ = calls_ + n;
    failMessage_ = std::move(message);
  }
  // Writes work again.
  void heal() { failFrom_ = -1; }
  // After close, every get, keys, put, write and compact throws "Box has already been closed."
  void close() { open_ = false; }
  bool isOpen() const { return open_; }
  const Contents& contents() const { return *contents_; }

 private:
  void checkOpen() const {
    if (!open_) {
      throw quillet::QuilletError("Box has already been closed.");
    }
  }
  void call(const std::string& text) {
    checkOpen();
    if (failFrom_ >= 0 && calls_ >= failFrom_) {
      ++calls_;
      // Without a message, each failure names its own operation, so different writes give
      // different causes.
      throw quillet::QuilletError(failMessage_.empty() ? "injected failure of " + text
                                                       : failMessage_);
    }
    ++calls_;
    log_.append(QString::fromStdString(text));
  }

  QString name_;
  std::shared_ptr<Contents> contents_;
  QStringList& log_;
  bool open_ = true;
  int failFrom_ = -1;
  std::string failMessage_;
  int calls_ = 0;
};

class FakeHistoryEngine final : public HistoryStoreEngine {
 public:
  void initEngine(const QString& folder) override {
    // The attempt is counted even when it fails, but home is set only after a successful start.
    ++inits;
    if (failInit) {
      throw quillet::QuilletError("injected init failure");
    }
    home = folder;
  }
  // The fake's stand-in for a box's file.
  QString boxFilePath(const QString& name) const { return QDir(home).filePath(name + ".box"); }
  QStringList setBoxAside(const QString& name) override {
    if (isBoxOpen(name)) {
      throw quillet::QuilletError("box is open");
    }
    const QString path = boxFilePath(name);
    if (!QFile::exists(path)) {
      return {};
    }
    // The counter is incremented before the rename is tried, so each target name is used once even
    // when an attempt fails.
    QString target = path + ".unreadable-" + QString::number(++asideCount);
    if (failSetAside || !QFile::rename(path, target)) {
      throw quillet::QuilletError("cannot rename " + path.toStdString());
    }
    // The contents and key are dropped, so the next open of this name creates a new, empty box.
    contents.erase(name);
    keys.erase(name);
    return {target};
  }
  void registerHistoryAdapters() override { ++adapterRegistrations; }
  bool isBoxOpen(const QString& name) const override {
    const auto it = open.find(name);
    // A box that was closed directly, not through closeBox, also counts as not open.
    return it != open.end() && it->second->isOpen();
  }
  std::optional<QString> restoreBoxAside(const QString&,
                                         const std::optional<historykey::HistoryKey>&) override {
    return std::nullopt;
  }
  bool boxFileExists(const QString& name) override { return QFile::exists(boxFilePath(name)); }
  std::shared_ptr<BoxAccess> openBox(const QString& name,
                                     const std::optional<historykey::HistoryKey>& key,
                                     bool readOnly = false) override {
    // Every attempt is recorded, failed ones included; readOnly only appears in this record and
    // does not block writes.
    opened.append(name + (key ? " encrypted" : "") + (readOnly ? " read-only" : ""));
    if (failOpen.contains(name)) {
      throw quillet::QuilletError("injected open failure of " + name.toStdString());
    }
    QFile file(boxFilePath(name));
    // An empty file is treated like a missing one, so it is neither checked against a key nor
    // kept.
    const bool hasFile = file.exists() && file.size() > 0;
    // A file opened before with no key and reopened with one (or the reverse) also counts as a
    // mismatch, because the two optionals differ.
    if (hasFile && keys.count(name) != 0 && keys.at(name) != key) {
      throw BoxKeyMismatchError("Box " + name.toStdString() + " does not match the key.");
    }
    if (!hasFile) {
      // Any contents still held under this name are replaced.
      contents[name] = std::make_shared<Contents>();  // a new file: a new, empty box
      if (!file.open(QIODevice::WriteOnly)) {
        throw quillet::QuilletError("cannot create " + file.fileName().toStdString());
      }
      // Gives the file some content so that later opens treat it as an existing box.
      file.write("frames");  // any bytes: the box now has a file with content
    } else if (contents.count(name) == 0) {
      contents[name] = std::make_shared<Contents>();
    }
    keys[name] = key;
    auto box = std::make_shared<RecordingBox>(name, contents[name], log);
    open[name] = box;
    return box;
  }
  void closeBox(const QString& name) override {
    if (open.count(name)) {
      open[name]->close();
      open.erase(name);
    }
  }
  void deleteBoxFromDisk(const QString& name) override {
    closeBox(name);
    QFile::remove(boxFilePath(name));
    contents.erase(name);
    keys.erase(name);
  }

  // Null for a name with no entry in open, meaning one never opened or closed through closeBox.
  RecordingBox* box(const QString& name) { return open.count(name) ? open[name].get() : nullptr; }

  QString home;
  bool failInit = false;
  bool failSetAside = false;
  int asideCount = 0;
  QStringList failOpen;
  int inits = 0;
  int adapterRegistrations = 0;
  QStringList opened;
  QStringList log;  // every write of every box, in order
  std::map<QString, std::shared_ptr<Contents>> contents;
  std::map<QString, std::optional<historykey::HistoryKey>> keys;
  std::map<QString, std::shared_ptr<RecordingBox>> open;
};

}  // namespace vellicor::persistence::testing
