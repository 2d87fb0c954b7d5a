/*
 * Encodes and decodes clipboard entries and their file records in the store's field-indexed
 * layout. Reading first gathers the index/value pairs: file records go into a map, while entry
 * records go into a fixed array that decodes text fields straight to QString and shares repeated
 * application names. readEntry then checks each field and throws TypeError through mistyped. read
 * turns such errors into an UnreadableClipboardEntry. The writers emit a field count followed by
 * every field in index order.
 */
#include "core/persistence/history_record_adapters.h"

#include "store/quillet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace vellicor::persistence {
namespace {

using quillet::Value;
using Fields = std::map<int, Value>;

// One count byte, then count pairs of an index byte and a value.
Fields readFields(quillet::BinaryReader& reader) {
  const int count = reader.readByte();
  Fields fields;
  for (int i = 0; i < count; ++i) {
    const int index = reader.readByte();
    // insert_or_assign makes a repeated index keep its later value; indexes that are never looked
    // up simply stay unused in the map.
    fields.insert_or_assign(index, reader.readValue());
  }
  return fields;
}

const Value* field(const Fields& fields, int index) {
  const auto it = fields.find(index);
  return it == fields.end() ? nullptr : &it->second;
}

// Every decoding failure passes through here as a TypeError named record.field, for example
// "ClipboardEntry.hash: expected a big integer".
[[noreturn]] void mistyped(const char* record, const char* name, const char* expected) {
  throw quillet::TypeError(std::string(record) + "." + name + ": expected " + expected);
}

QString text(const Value& v) {
  const std::string_view bytes = v.asString();
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The type id of a string value.
constexpr std::uint8_t kStringTypeId = 4;

// One field of an entry record as read: a text field's string goes from the record's UTF-8
// bytes straight into a QString; anything else stays a value.
struct EntryField {
  // When present and text is set, a string was decoded directly; when present without text, value
  // holds the field as read, possibly null.
  bool present = false;
  std::optional<QString> text;
  Value value;
};

constexpr int kEntryFields = 9;

constexpr int kAppNameField = 6;

bool isTextField(int index) {
  return index == 1 || index == 2 || index == 3 || index == kAppNameField;
}

// The application names read last, most recent first: entries of one application share one
// name instead of one copy each (a loaded history has a handful of names over thousands of
// entries). Per thread, as the store reads on whichever thread owns it.
QString sharedAppName(std::string_view utf8) {
  constexpr std::size_t kRemembered = 8;
  // thread_local gives each thread its own cache, so no locking is needed; the QString returned
  // shares its data with the cached copy.
  thread_local std::array<QString, kRemembered> recent;
  const QUtf8StringView name(utf8.data(), static_cast<qsizetype>(utf8.size()));
  const auto same = [name](const QString& known) { return QAnyStringView::equal(known, name); };
  // The last place is the one given up for a new name.
  auto it = std::find_if(recent.begin(), recent.end() - 1, same);
  if (!same(*it)) {
    *it = name.toString();
  }
  std::rotate(recent.begin(), it, it + 1);
  return recent.front();
}

// The fields of an entry record; a later index replaces an earlier one, unknown ones are read
// and dropped.
std::array<EntryField, kEntryFields> readEntryFields(quillet::BinaryReader& reader) {
  std::array<EntryField, kEntryFields> fields;
  const int count = reader.readByte();
  for (int i = 0; i < count; ++i) {
    const int index = reader.readByte();
    // The type byte is only peeked, so a text field holding null or another type falls through to
    // readValue with the reader unmoved.
    if (isTextField(index) && reader.peekByte() == kStringTypeId) {
      reader.readByte();
      const std::string_view utf8 = reader.readStringView();
      EntryField& f = fields[static_cast<std::size_t>(index)];
      f.present = true;
      f.text = index == kAppNameField
                   ? sharedAppName(utf8)
                   : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
      // Clearing value matters when an index repeats: an earlier non-text value must not linger
      // beside the new text.
      f.value = Value();
      continue;
    }
    // Read even for an unknown index, so the reader moves past its value to the next pair.
    Value value = reader.readValue();
    if (index < kEntryFields) {
      EntryField& f = fields[static_cast<std::size_t>(index)];
      f.present = true;
      f.text.reset();
      f.value = std::move(value);
    }
  }
  return fields;
}

const Value* field(const std::array<EntryField, kEntryFields>& fields, int index) {
  const EntryField& f = fields[static_cast<std::size_t>(index)];
  // Text-decoded fields give null here; fields 1, 2, 3 and 6 are read through optionalText
  // instead.
  return f.present && !f.text ? &f.value : nullptr;
}

std::optional<QString> optionalText(const EntryField& f, const char* name) {
  if (f.text) {
    return f.text;
  }
  // Absent and explicit null both mean no text; only a value of another type is an error.
  if (!f.present || f.value.isNull()) {
    return std::nullopt;
  }
  if (!f.value.isString()) {
    mistyped("ClipboardEntry", name, "a text");
  }
  return text(f.value);
}

Value textValue(const std::optional<QString>& value) {
  // Absent text is written as null, which optionalText reads back as nullopt.
  return value ? Value(value->toStdString()) : Value();
}

void writeField(quillet::BinaryWriter& writer, int index, const Value& value) {
  writer.writeByte(index);
  writer.writeValue(value);
}

}  // namespace

bool StoredClipboardEntry::equals(const quillet::Object& other) const {
  const auto* o = dynamic_cast<const StoredClipboardEntry*>(&other);
  return o != nullptr && o->entry_ == entry_;
}

bool StoredClipboardEntryFile::equals(const quillet::Object& other) const {
  const auto* o = dynamic_cast<const StoredClipboardEntryFile*>(&other);
  return o != nullptr && o->file_ == file_;
}

quillet::Value ClipboardEntryFileAdapter::read(quillet::BinaryReader& reader) const {
  const Fields fields = readFields(reader);
  const Value* path = field(fields, 0);
  const Value* isDirectory = field(fields, 1);
  if (path == nullptr || !path->isString()) {
    mistyped("ClipboardEntryFile", "path", "a text");
  }
  if (isDirectory == nullptr || !isDirectory->isBool()) {
    mistyped("ClipboardEntryFile", "isDirectory", "a bool");
  }
  return Value::make<StoredClipboardEntryFile>(
      records::ClipboardEntryFile{text(*path), isDirectory->asBool()});
}

void ClipboardEntryFileAdapter::write(quillet::BinaryWriter& writer,
                                      const StoredClipboardEntryFile& value) const {
  writer.writeByte(2);
  writeField(writer, 0, Value(value.file().path.toStdString()));
  writeField(writer, 1, Value(value.file().isDirectory));
}

records::ClipboardEntry ClipboardEntryAdapter::readEntry(quillet::BinaryReader& reader) {
  const std::array<EntryField, kEntryFields> fields = readEntryFields(reader);
  records::ClipboardEntry entry;

  const Value* id = field(fields, 0);
  if (id == nullptr || !id->isNumber()) {
    mistyped("ClipboardEntry", "id", "a number");
  }
  // Truncation accepts a fractional id: 12.7 becomes 12.
  const double idNumber = std::trunc(id->asNumber());
  // The id keys the entry in the box: it must be a whole number the store can hold.
  if (!std::isfinite(idNumber) || idNumber < -9.2e18 || idNumber > 9.2e18) {
    mistyped("ClipboardEntry", "id", "an integer");
  }
  entry.id = static_cast<std::int64_t>(idNumber);

  entry.text = optionalText(fields[1], "text");
  entry.html = optionalText(fields[2], "html");
  entry.imageFile = optionalText(fields[3], "imageFile");

  // Missing or null files leave the list empty, but any element that is not a file record fails
  // the whole entry.
  if (const Value* files = field(fields, 4); files != nullptr && !files->isNull()) {
    if (files->kind() != Value::Kind::list) {
      mistyped("ClipboardEntry", "files", "a list of ClipboardEntryFile");
    }
    for (const Value& item : files->asList()) {
      const auto* file = item.objectAs<StoredClipboardEntryFile>();
      if (file == nullptr) {
        mistyped("ClipboardEntry", "files", "a list of ClipboardEntryFile");
      }
      entry.files.append(file->file());
    }
  }

  const Value* hash = field(fields, 5);
  const auto* bigHash = hash == nullptr ? nullptr : hash->objectAs<quillet::BigInt>();
  if (bigHash == nullptr) {
    mistyped("ClipboardEntry", "hash", "a big integer");
  }
  // The hash is required; a value outside the signed 64-bit range is clamped rather than rejected.
  entry.hash = bigHash->toInt64Clamped();

  // An absent or null appName, like an absent or null isFavorite below, keeps the entry's default.
  if (std::optional<QString> appName = optionalText(fields[6], "appName")) {
    entry.appName = std::move(*appName);
  }

  if (const Value* favorite = field(fields, 7); favorite != nullptr && !favorite->isNull()) {
    if (!favorite->isBool()) {
      mistyped("ClipboardEntry", "isFavorite", "a bool");
    }
    entry.isFavorite = favorite->asBool();
  }

  const Value* timestamp = field(fields, 8);
  const auto* time = timestamp == nullptr ? nullptr : timestamp->objectAs<quillet::DateTime>();
  if (time == nullptr) {
    mistyped("ClipboardEntry", "timestamp", "a date-time");
  }
  // The timestamp is required and is read back as UTC milliseconds.
  entry.timestamp = QDateTime::fromMSecsSinceEpoch(time->millisecondsSinceEpoch(), Qt::UTC);
  return entry;
}

quillet::Value ClipboardEntryAdapter::read(quillet::BinaryReader& reader) const {
  try {
    return Value::make<StoredClipboardEntry>(readEntry(reader));
  } catch (const quillet::QuilletError& e) {
    // Catching here keeps one damaged record from failing the whole load; loadHistoryEntries logs
    // this message and skips the entry.
    return Value::make<UnreadableClipboardEntry>(e.message());
  }
}

void ClipboardEntryAdapter::write(quillet::BinaryWriter& writer,
                                  const StoredClipboardEntry& value) const {
  const records::ClipboardEntry& e = value.entry();
  // Checked before any byte is written, so a rejected entry leaves the writer untouched.
  if (!e.timestamp.isValid()) {
    throw quillet::ArgumentError("ClipboardEntry.timestamp: not a valid date-time");
  }
  std::vector<Value> files;
  files.reserve(static_cast<std::size_t>(e.files.size()));
  for (const records::ClipboardEntryFile& file : e.files) {
    files.push_back(Value::make<StoredClipboardEntryFile>(file));
  }
  const Value timestamp = Value::make<quillet::DateTime>(
      quillet::DateTime::fromMillisecondsSinceEpoch(e.timestamp.toMSecsSinceEpoch(), true));

  // The count must match the nine writeField calls below; every field is written, even when null.
  writer.writeByte(9);
  writeField(writer, 0, Value(e.id));
  writeField(writer, 1, textValue(e.text));
  writeField(writer, 2, textValue(e.html));
  writeField(writer, 3, textValue(e.imageFile));
  writeField(writer, 4, Value::list(std::move(files)));
  // Stored as a big integer because readEntry accepts the hash only in that form.
  writeField(writer, 5, Value::make<quillet::BigInt>(e.hash));
  writeField(writer, 6, Value(e.appName.toStdString()));
  writeField(writer, 7, Value(e.isFavorite));
  writeField(writer, 8, timestamp);
}

}  // namespace vellicor::persistence

namespace vellicor::persistence {

void registerHistoryAdapters(quillet::TypeRegistry& registry) {
  // Skipping an id that is already registered makes repeated calls change nothing.
  if (!registry.isAdapterRegistered(ClipboardEntryFileAdapter::kTypeId)) {
    registry.registerAdapter(std::make_shared<ClipboardEntryFileAdapter>());
  }
  if (!registry.isAdapterRegistered(ClipboardEntryAdapter::kTypeId)) {
    registry.registerAdapter(std::make_shared<ClipboardEntryAdapter>());
  }
}

}  // namespace vellicor::persistence
