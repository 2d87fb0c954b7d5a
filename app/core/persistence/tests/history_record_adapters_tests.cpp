/*
 * Tests the binary adapters for clipboard entries and their file records, on a TypeRegistry that
 * holds the store's internal adapters and the history ones. write and read run a value through
 * BinaryWriter and BinaryReader. Hand-built payloads, a count followed by (index, value) pairs,
 * probe how ClipboardEntryAdapter::readEntry handles missing, repeated, unknown, mistyped and
 * truncated fields. A fixed byte image pins the stored layout of one entry, and the registration
 * test pins stored ids 32 and 33.
 */
#include "core/persistence/history_record_adapters.h"

#include "store/quillet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace vellicor::persistence {
namespace {

using quillet::Bytes;
using quillet::Value;
using records::ClipboardEntry;
using records::ClipboardEntryFile;

class RecordAdapterTest : public ::testing::Test {
 protected:
  // Both sets go into one registry so that the values nested in an entry (text, lists, big
  // integers, date-times) can be written and read next to the history records.
  RecordAdapterTest() {
    quillet::registerInternalAdapters(registry_);
    registerHistoryAdapters(registry_);
  }

  // The writer's bytes are copied into a Bytes vector so they compare directly with hand-built
  // expectations.
  Bytes write(const Value& value) const {
    quillet::BinaryWriter writer(registry_);
    writer.writeValue(value);
    const auto bytes = writer.toBytes();
    return Bytes(bytes.begin(), bytes.end());
  }
  Value read(const Bytes& bytes) const {
    quillet::BinaryReader reader(bytes, registry_);
    return reader.readValue();
  }
  // Wraps the entry as StoredClipboardEntry, writes it and reads it back. A value of any other
  // type records a test failure and returns a default entry.
  ClipboardEntry roundTrip(const ClipboardEntry& entry) const {
    const Value v = read(write(Value::make<StoredClipboardEntry>(entry)));
    const auto* stored = v.objectAs<StoredClipboardEntry>();
    if (stored == nullptr) {
      ADD_FAILURE() << "read back as " << v.typeName();
      return {};
    }
    return stored->entry();
  }

  quillet::TypeRegistry registry_;
};

void append(Bytes& out, std::initializer_list<int> bytes) {
  for (int b : bytes) {
    out.push_back(static_cast<std::uint8_t>(b));
  }
}
void appendDouble(Bytes& out, double d) {
  std::uint8_t raw[8];
  std::memcpy(raw, &d, 8);  // the build hosts are little-endian
  out.insert(out.end(), raw, raw + 8);
}
void appendText(Bytes& out, const std::string& s) {
  // A text value is type byte 4, then a four-byte length with only the low byte set, so texts
  // built here must stay under 256 bytes, then the raw bytes.
  append(out, {4, static_cast<int>(s.size()), 0, 0, 0});
  out.insert(out.end(), s.begin(), s.end());
}

ClipboardEntry sampleEntry() {
  ClipboardEntry e;
  e.id = 1;
  e.text = "hi";
  e.files = {ClipboardEntryFile{"/a", false}};
  e.hash = -5;
  e.appName = "App";
  e.isFavorite = true;
  e.timestamp = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
  return e;
}

// The expected image gives each field as its index followed by a typed value, in index order 0 to
// 8; the id is written as a double.
TEST_F(RecordAdapterTest, EntryWithOneFileIsWrittenByteForByte) {
  Bytes expected;
  append(expected, {0x20, 9});  // stored type id 32 (user id 0), nine fields
  append(expected, {0, 1});
  appendDouble(expected, 1.0);
  append(expected, {1});
  appendText(expected, "hi");
  append(expected, {2, 0, 3, 0});           // no html, no image file
  append(expected, {4, 0x0A, 1, 0, 0, 0});  // a list of any values with one item:
  append(expected, {0x21, 2, 0});           // a file record (stored id 33), two fields
  appendText(expected, "/a");
  append(expected, {1, 3, 0});
  append(expected, {5, 0x11, 2, '-', '5'});  // the hash as a big integer
  append(expected, {6});
  appendText(expected, "App");
  append(expected, {7, 3, 1});
  append(expected, {8, 0x12});  // date-time: milliseconds, then the UTC flag
  appendDouble(expected, 1000.0);
  append(expected, {1});

  EXPECT_EQ(write(Value::make<StoredClipboardEntry>(sampleEntry())), expected);
  EXPECT_EQ(roundTrip(sampleEntry()), sampleEntry());
}

TEST_F(RecordAdapterTest, RoundTrips) {
  // Covers the fields the sample leaves unset, a non-ASCII path with a true flag, and a timestamp
  // one millisecond before the epoch.
  ClipboardEntry full = sampleEntry();
  full.html = "<b>hi</b>";
  full.imageFile = "image-1.png";
  full.files.append(ClipboardEntryFile{QString::fromUtf8("/tmp/Ünïcode folder"), true});
  full.timestamp = QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC);
  EXPECT_EQ(roundTrip(full), full);

  // The hash is written as a big integer, so both int64 extremes and zero must survive unchanged.
  for (std::int64_t hash : {std::numeric_limits<std::int64_t>::min(),
                            std::numeric_limits<std::int64_t>::max(), std::int64_t{0}}) {
    ClipboardEntry e = sampleEntry();
    e.hash = hash;
    EXPECT_EQ(roundTrip(e).hash, hash);
  }
  // An entry with only an id and a timestamp; the id is 4294967295, the top of the id range the
  // box tests accept.
  ClipboardEntry bare;
  bare.id = 4294967295;
  bare.timestamp = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
  EXPECT_EQ(roundTrip(bare), bare);
}

// Payload bytes of a hand-made record: count, then (index, value) pairs.
Bytes record(int count, const std::vector<std::pair<int, Value>>& fields,
             const quillet::TypeRegistry& registry) {
  quillet::BinaryWriter writer(registry);
  // The count is written as given even when it disagrees with the number of pairs, which lets a
  // test announce more pairs than follow.
  writer.writeByte(count);
  for (const auto& [index, value] : fields) {
    writer.writeByte(index);
    writer.writeValue(value);
  }
  const auto bytes = writer.toBytes();
  return Bytes(bytes.begin(), bytes.end());
}

// Uses the static readEntry, which throws on bad input; the adapter's read instead returns an
// unreadable entry, as the truncation test shows.
ClipboardEntry readEntry(const Bytes& payload, const quillet::TypeRegistry& registry) {
  quillet::BinaryReader reader(payload, registry);
  return ClipboardEntryAdapter::readEntry(reader);
}

// Entries read one after another share the text of an application name seen lately; more
// names than are remembered, empty and non-ASCII names still read back exactly.
TEST_F(RecordAdapterTest, ReadEntriesShareRecentApplicationNames) {
  // Fourteen names: an empty one, a non-ASCII one and twelve numbered ones, more than the reader
  // is expected to remember.
  QStringList names{"", QString::fromUtf8("Éditeur ✓")};
  for (int i = 0; i < 12; ++i) {
    names.append(QStringLiteral("App %1").arg(i));
  }
  const auto readWithName = [this](const QString& name) {
    ClipboardEntry e = sampleEntry();
    e.appName = name;
    return roundTrip(e).appName;
  };
  for (const QString& name : names) {
    EXPECT_EQ(readWithName(name), name);
  }
  const QString first = readWithName("Editor");
  readWithName("Terminal");
  const QString again = readWithName("Editor");
  EXPECT_EQ(again, "Editor");
  // Equal constData pointers show that the second read reused the string from the first read
  // instead of building a new one.
  EXPECT_EQ(again.constData(), first.constData());
  // Still right once the name was pushed out by newer ones.
  for (const QString& name : names) {
    readWithName(name);
  }
  // The reused names must not have corrupted a name that was pushed out of the remembered set.
  EXPECT_EQ(readWithName("Editor"), "Editor");
}

// Only id, hash and timestamp are present. Text, html and image stay unset, files stay empty, the
// app name is empty and the favorite flag is false. The DateTime built from 5000*1000 reads as
// 5000 ms.
TEST_F(RecordAdapterTest, OnlyRequiredFieldsGiveTheDefaults) {
  const Value time = Value::make<quillet::DateTime>(5000 * 1000, true);
  const ClipboardEntry e = readEntry(
      record(3, {{0, Value(7)}, {5, Value::make<quillet::BigInt>(9)}, {8, time}}, registry_),
      registry_);
  EXPECT_EQ(e.id, 7);
  EXPECT_EQ(e.text, std::nullopt);
  EXPECT_EQ(e.html, std::nullopt);
  EXPECT_EQ(e.imageFile, std::nullopt);
  EXPECT_TRUE(e.files.isEmpty());
  EXPECT_EQ(e.hash, 9);
  EXPECT_EQ(e.appName, "");
  EXPECT_FALSE(e.isFavorite);
  EXPECT_EQ(e.timestamp, QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC));
}

// Seven pairs are announced. The id 7.9 is truncated to 7, the second index 6 overrides the first,
// index 42 is skipped, a hash beyond int64 saturates to its maximum, and a null favorite flag
// reads as false.
TEST_F(RecordAdapterTest, LaterIndexWinsUnknownIndexIgnoredNumbersTruncated) {
  const Value time = Value::make<quillet::DateTime>(0, true);
  const ClipboardEntry e = readEntry(
      record(7,
             {{0, Value(7.9)},
              {6, Value("first")},
              {42, Value("unknown")},
              {5, Value::make<quillet::BigInt>(quillet::BigInt::parse("99999999999999999999"))},
              {8, time},
              {6, Value("second")},
              {7, Value()}},
             registry_),
      registry_);
  EXPECT_EQ(e.id, 7);
  EXPECT_EQ(e.appName, "second");
  EXPECT_EQ(e.hash, std::numeric_limits<std::int64_t>::max());
  EXPECT_FALSE(e.isFavorite);
}

// Id, hash and timestamp must be present with their types: a number, a big integer and a
// date-time. A number in the text field, files that are not a list, files holding texts and a NaN
// id also throw TypeError. A file record needs a path and a boolean flag.
TEST_F(RecordAdapterTest, MissingOrMistypedRequiredFieldsAreTypeErrors) {
  const Value time = Value::make<quillet::DateTime>(0, true);
  const Value hash = Value::make<quillet::BigInt>(1);
  const struct {
    const char* name;
    Bytes payload;
  } cases[] = {
      {"no id", record(2, {{5, hash}, {8, time}}, registry_)},
      {"text id", record(3, {{0, Value("1")}, {5, hash}, {8, time}}, registry_)},
      {"no hash", record(2, {{0, Value(1)}, {8, time}}, registry_)},
      {"integer hash", record(3, {{0, Value(1)}, {5, Value(1)}, {8, time}}, registry_)},
      {"no timestamp", record(2, {{0, Value(1)}, {5, hash}}, registry_)},
      {"integer timestamp", record(3, {{0, Value(1)}, {5, hash}, {8, Value(0)}}, registry_)},
      {"numeric text", record(4, {{0, Value(1)}, {1, Value(2)}, {5, hash}, {8, time}}, registry_)},
      {"files not a list",
       record(4, {{0, Value(1)}, {4, Value("x")}, {5, hash}, {8, time}}, registry_)},
      {"files holding texts",
       record(4, {{0, Value(1)}, {4, Value::list({Value("x")})}, {5, hash}, {8, time}}, registry_)},
      {"nan id", record(3, {{0, Value(std::nan(""))}, {5, hash}, {8, time}}, registry_)},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(readEntry(c.payload, registry_), quillet::TypeError) << c.name;
  }
  const Bytes noPathBytes = record(1, {{1, Value(true)}}, registry_);
  quillet::BinaryReader noPath(noPathBytes, registry_);
  EXPECT_THROW(ClipboardEntryFileAdapter().read(noPath), quillet::TypeError);
  const Bytes textFlagBytes = record(2, {{0, Value("/a")}, {1, Value("yes")}}, registry_);
  quillet::BinaryReader textFlag(textFlagBytes, registry_);
  EXPECT_THROW(ClipboardEntryFileAdapter().read(textFlag), quillet::TypeError);
}

TEST_F(RecordAdapterTest, TruncatedRecordsFailAndNeverCrash) {
  const Bytes whole = write(Value::make<StoredClipboardEntry>(sampleEntry()));
  // The leading type byte is dropped because readEntry starts at the field count.
  const Bytes payload(whole.begin() + 1, whole.end());  // without the type byte
  // Every prefix shorter than the full payload, starting with the empty one, must fail with some
  // QuilletError.
  for (std::size_t cut = 0; cut < payload.size(); ++cut) {
    const Bytes part(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(readEntry(part, registry_), quillet::QuilletError) << "cut at " << cut;
    // The adapter itself turns the failure into an unreadable entry.
    quillet::BinaryReader reader(part, registry_);
    const Value v = ClipboardEntryAdapter().read(reader);
    EXPECT_NE(v.objectAs<UnreadableClipboardEntry>(), nullptr) << "cut at " << cut;
  }
  // An empty payload fails at once on the missing count byte.
  try {
    readEntry({}, registry_);
  } catch (const quillet::RangeError& e) {
    EXPECT_EQ(e.message(), "Not enough bytes available.");
  }
  try {
    readEntry({2, 0, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, registry_);  // the second index is missing
    ADD_FAILURE() << "a record with fewer pairs than announced must fail";
  } catch (const quillet::RangeError& e) {
    EXPECT_EQ(e.message(), "Not enough bytes available.");
  }
}

// Type byte 0x20 selects the entry adapter through the registry. A record with only an id reads as
// UnreadableClipboardEntry, whose reason names the missing hash field; it does not throw.
TEST_F(RecordAdapterTest, UndecodableEntryReadsAsUnreadable) {
  Bytes bytes{0x20};
  const Bytes payload = record(1, {{0, Value(3)}}, registry_);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  const Value v = read(bytes);
  const auto* unreadable = v.objectAs<UnreadableClipboardEntry>();
  ASSERT_NE(unreadable, nullptr);
  EXPECT_NE(unreadable->reason().find("ClipboardEntry.hash"), std::string::npos);
}

// An invalid QDateTime cannot be stored, so the write throws ArgumentError.
TEST_F(RecordAdapterTest, InvalidTimestampIsNotWritten) {
  ClipboardEntry e = sampleEntry();
  e.timestamp = QDateTime();
  EXPECT_THROW(write(Value::make<StoredClipboardEntry>(e)), quillet::ArgumentError);
}

// Registering twice does not fail. The adapters keep type ids 0 and 1 and are found under stored
// ids 32 and 33. Two default entry adapters compare equal.
TEST_F(RecordAdapterTest, RegistrationIsIdempotentAndInOrder) {
  quillet::TypeRegistry registry;
  registerHistoryAdapters(registry);
  registerHistoryAdapters(registry);
  ASSERT_NE(registry.lookupAdapter(33), nullptr);
  ASSERT_NE(registry.lookupAdapter(32), nullptr);
  EXPECT_EQ(registry.lookupAdapter(33)->adapter->typeId(), 1);
  EXPECT_EQ(registry.lookupAdapter(32)->adapter->typeId(), 0);
  EXPECT_TRUE(ClipboardEntryAdapter() == ClipboardEntryAdapter());
}

}  // namespace
}  // namespace vellicor::persistence
