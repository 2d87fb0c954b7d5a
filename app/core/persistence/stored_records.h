#pragma once

#include "core/records/clipboard_entry.h"
#include "core/records/clipboard_entry_file.h"
#include "store/quillet.h"

#include <string>

namespace vellicor::persistence {

// The history records as values of the store: a ClipboardEntry stored under its id, and each
// of its files inside it.
class StoredClipboardEntry final : public quillet::Object {
 public:
  explicit StoredClipboardEntry(records::ClipboardEntry entry) : entry_(std::move(entry)) {}
  const records::ClipboardEntry& entry() const { return entry_; }

  std::string typeName() const override { return "ClipboardEntry"; }
  bool equals(const quillet::Object& other) const override;
  std::string toString() const override { return entry_.toString().toStdString(); }

 private:
  records::ClipboardEntry entry_;
};

class StoredClipboardEntryFile final : public quillet::Object {
 public:
  explicit StoredClipboardEntryFile(records::ClipboardEntryFile file) : file_(std::move(file)) {}
  const records::ClipboardEntryFile& file() const { return file_; }

  std::string typeName() const override { return "ClipboardEntryFile"; }
  bool equals(const quillet::Object& other) const override;
  std::string toString() const override { return file_.toString().toStdString(); }

 private:
  records::ClipboardEntryFile file_;
};

// What the entry adapter reads from a stored entry it cannot decode (a missing or mistyped
// required field, a truncated record): the history skips it with a warning instead of
// failing the whole box. Never written: the store copies such a frame's bytes unchanged.
class UnreadableClipboardEntry final : public quillet::Object {
 public:
  explicit UnreadableClipboardEntry(std::string reason) : reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

  std::string typeName() const override { return "UnreadableClipboardEntry"; }
  std::string toString() const override { return "UnreadableClipboardEntry(" + reason_ + ")"; }

 private:
  std::string reason_;
};

}  // namespace vellicor::persistence
