#pragma once

#include "core/persistence/stored_records.h"
#include "store/quillet.h"

namespace vellicor::persistence {

// The storage adapters of the history records, in the store's field-indexed record layout:
// one byte with the number of fields, then per field one index byte and the value in the
// store's value encoding.
//
//   ClipboardEntry (type id 0, 9 fields): 0 id (integer), 1 text, 2 html, 3 imageFile (text
//   or null), 4 files (list of any values, each a ClipboardEntryFile through type id 1),
//   5 hash (big integer), 6 appName (text), 7 isFavorite (bool), 8 timestamp (date-time, UTC).
//   ClipboardEntryFile (type id 1, 2 fields): 0 path (text), 1 isDirectory (bool).
//
// Reading collects the pairs (a repeated index keeps the later value, unknown indexes are
// ignored) and builds the record; absent optional fields take their defaults.
class ClipboardEntryFileAdapter final : public quillet::TypeAdapter<StoredClipboardEntryFile> {
 public:
  static constexpr int kTypeId = 1;
  ClipboardEntryFileAdapter() : TypeAdapter(kTypeId) {}

  // Throws TypeError for a missing or mistyped path or isDirectory, RangeError "Not enough
  // bytes available." for a truncated record.
  quillet::Value read(quillet::BinaryReader& reader) const override;
  void write(quillet::BinaryWriter& writer, const StoredClipboardEntryFile& value) const override;

  bool operator==(const ClipboardEntryFileAdapter&) const { return true; }
};

class ClipboardEntryAdapter final : public quillet::TypeAdapter<StoredClipboardEntry> {
 public:
  static constexpr int kTypeId = 0;
  ClipboardEntryAdapter() : TypeAdapter(kTypeId) {}

  // The strict read: throws TypeError for a missing or mistyped id, hash or timestamp (and a
  // mistyped optional field), RangeError "Not enough bytes available." for a truncated record.
  // The hash is clamped to the signed 64-bit range; the id is truncated to an integer.
  static records::ClipboardEntry readEntry(quillet::BinaryReader& reader);

  // readEntry; a record it cannot decode gives an UnreadableClipboardEntry carrying the
  // error's text, so one damaged entry does not make the whole box unreadable. The frame's
  // bounds are kept by the store's reader whatever this read consumed.
  quillet::Value read(quillet::BinaryReader& reader) const override;
  // Throws ArgumentError for an entry whose timestamp is not a valid date-time.
  void write(quillet::BinaryWriter& writer, const StoredClipboardEntry& value) const override;

  bool operator==(const ClipboardEntryAdapter&) const { return true; }
};

}  // namespace vellicor::persistence

namespace quillet {
class TypeRegistry;
}

namespace vellicor::persistence {

// Registers the file adapter (type id 1) and then the entry adapter (type id 0), each only
// when no adapter is registered for its id; calling it again changes nothing.
void registerHistoryAdapters(quillet::TypeRegistry& registry);

}  // namespace vellicor::persistence
