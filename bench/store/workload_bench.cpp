// The application's workload (10,000 entries of about 1 KB), for Quillet and its peers, each
// subject doing the same work:
//   Put                  one put at a time into a new store, then close;
//   ReopenRead           open the store and visit every key and value once (what start-up
//                        does: Quillet opens the box and reads every value, SQLite runs one
//                        SELECT scan, LevelDB makes one iterator pass);
//   PointReads           open, then 10,000 lookups by key;
// Every read pass hands each key and plain value to the same Visit, which reads the key and
// every byte of the value (workload_data.h).
//   CompactHalfDead      20,000 frames of which 10,000 are dead.
// The Encrypted variants give every subject the same cipher: Quillet its box cipher, the peers
// quillet::AesCipher (AES-256-CBC, a random IV per value) around each value they store, and
// the decryption of every value they visit.
// SQLite: one table key -> blob, WAL, synchronous=NORMAL, one transaction per put. LevelDB:
// default options.
#include <benchmark/benchmark.h>
#include <leveldb/db.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "store/aes_cipher.h"
#include "store/binary_writer.h"
#include "store/frame.h"
#include "store/storage_engine.h"
#include "workload_data.h"

namespace quillet::bench {
namespace {

namespace fs = std::filesystem;

// PeerCodec treats null as pass-through. Each call builds a new cipher from key32(), so a writer
// and a later reader get equal keys without sharing one object.
std::shared_ptr<const AesCipher> cipherFor(bool encrypted) {
  return encrypted ? std::make_shared<AesCipher>(key32()) : nullptr;
}

// A peer's value: the entry's text, or IV || ciphertext of it.
class PeerCodec {
 public:
  explicit PeerCodec(bool encrypted) : cipher_(cipherFor(encrypted)) {}
  // Without a cipher the span aliases text itself. With one it points into buffer_, so it stays
  // valid only until the next encode or decode and must be used first.
  std::span<const uint8_t> encode(const std::string& text) {
    const std::span<const uint8_t> plain(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size());
    if (!cipher_)
      return plain;
    // encryptedSize gives the room for IV and ciphertext. The span's length is the count
    // encryptValue reports it wrote.
    buffer_.resize(AesCipher::encryptedSize(plain.size()));
    return {buffer_.data(), cipher_->encryptValue(plain, buffer_.data())};
  }
  // The plain value of stored bytes (valid until the next call).
  std::span<const uint8_t> decode(std::span<const uint8_t> stored) {
    if (!cipher_)
      return stored;
    // The stored size is always enough room, because the plain value is shorter than IV plus
    // ciphertext. decryptValue's return trims the span to the plain length.
    buffer_.resize(stored.size());
    return {buffer_.data(), cipher_->decryptValue(stored, buffer_.data())};
  }

 private:
  std::shared_ptr<const AesCipher> cipher_;
  std::vector<uint8_t> buffer_;
};

// Quillet ------------------------------------------------------------------------------------

void quilletPut(const fs::path& dir, bool encrypted) {
  StorageEngine engine;
  engine.initEngine(dir);
  // "history" is the name quilletRead and the compaction benchmark open too. A fresh engine per
  // call means nothing carries over between calls but the files in dir.
  auto box = engine.openBox("history", cipherFor(encrypted));
  for (int i = 0; i < kEntries; ++i)
    box->put(i, Value(entryText(i)));
  box->closeBox();
}

void BM_Put_Quillet(benchmark::State& state) {
  ScratchDir dir("put");
  for (auto _ : state) {
    // Clearing the folder is untimed, so each iteration measures creating a store from nothing,
    // putting 10,000 entries one by one and closing.
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
    quilletPut(dir.path(), state.range(0) != 0);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

// The application's flush of a whole history: one putAll of every entry.
void BM_PutAll_Quillet(benchmark::State& state) {
  ScratchDir dir("putall");
  // The pairs are built once, outside the loop, so only the engine setup, putAll and close are
  // timed. This workload has no encrypted variant, since openBox gets no cipher.
  std::vector<std::pair<Key, Value>> pairs;
  for (int i = 0; i < kEntries; ++i)
    pairs.emplace_back(i, Value(entryText(i)));
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
    StorageEngine engine;
    engine.initEngine(dir.path());
    auto box = engine.openBox("history");
    box->putAll(pairs);
    box->closeBox();
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

// Opening loads and decodes (and decrypts) every value; the pass then visits each of them.
void quilletRead(const fs::path& dir, bool encrypted, bool pointReads) {
  StorageEngine engine;
  engine.initEngine(dir);
  auto box = engine.openBox("history", cipherFor(encrypted));
  Visit visit;
  if (pointReads) {
    for (int i = 0; i < kEntries; ++i)
      visit.entry(i, box->get(i).asString());
  } else {
    // Walks the keystore's frames directly, with no lookup per key. Visit::check later throws if
    // their keys and sizes don't add up to the full workload.
    for (const FramePtr& frame : box->keystore().frames())
      visit.entry(frame->key.asInt(), frame->value.asString());
  }
  visit.check();
  box->closeBox();
}

void BM_ReopenRead_Quillet(benchmark::State& state) {
  const bool encrypted = state.range(0) != 0;
  const bool pointReads = state.range(1) != 0;
  ScratchDir dir("read");
  // The store is written once, before timing. Each pass builds a new engine and reopens it, so
  // every timed pass includes the open as well as the visit.
  quilletPut(dir.path(), encrypted);
  const auto pass = [&] { quilletRead(dir.path(), encrypted, pointReads); };
  pass();  // warm-up, as for every peer: the first pass pays for cold memory and caches
  for (auto _ : state)
    pass();
  state.SetItemsProcessed(state.iterations() * kEntries);
}

// A box file of 20,000 frames, the second 10,000 overwriting the first: half are dead.
void writeHalfDeadBox(const fs::path& dir) {
  TypeRegistry registry;
  BinaryWriter writer(registry);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kEntries; ++i) {
      // round shifts the text by one, so entry i's second frame holds entryText(i + 1) and differs
      // from its first; for i = 9999 it wraps to text 0. The second round supersedes all 10,000
      // first frames.
      Frame frame = Frame::put(i, Value(entryText(i + round)));
      // nullptr writes plain frames, matching the cipher-less openBox below.
      writeFrame(writer, frame, nullptr);
    }
  }
  // Only the first writer.offset() bytes of toBytes() go to the file.
  std::ofstream out(dir / "history.quillet", std::ios::binary);
  out.write(reinterpret_cast<const char*>(writer.toBytes().data()),
            static_cast<std::streamsize>(writer.offset()));
}

void BM_CompactHalfDead_Quillet(benchmark::State& state) {
  ScratchDir dir("compact");
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    writeHalfDeadBox(dir.path());
    {
      StorageEngine engine;
      engine.initEngine(dir.path());
      auto box = engine.openBox("history");
      // Guards the setup: unless opening counted exactly 10,000 dead entries, the timed compaction
      // would not be the half-dead case, so the run stops.
      if (box->deletedEntries() != size_t{kEntries})
        throw std::runtime_error("bad setup");
      // Only compact() is timed. The file write, open, check and close run paused, and the inner
      // block lets engine and box be destroyed before timing resumes.
      state.ResumeTiming();
      box->compact();
      state.PauseTiming();
      box->closeBox();
    }
    state.ResumeTiming();
  }
}

// SQLite -------------------------------------------------------------------------------------

struct SqliteDb {
  explicit SqliteDb(const fs::path& file) {
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK)
      throw std::runtime_error("open");
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("CREATE TABLE IF NOT EXISTS kv (k INTEGER PRIMARY KEY, v BLOB)");
  }
  ~SqliteDb() { sqlite3_close(db); }
  // Copies are deleted so each handle is closed exactly once, by one destructor.
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  void exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db));
    }
  }
  struct Statement {
    Statement(sqlite3* db, const char* sql) {
      if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
      }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* stmt = nullptr;
  };
  // round selects the texts as in writeHalfDeadBox. INSERT OR REPLACE lets round 1 overwrite keys
  // 0..9999 instead of failing on the primary key. Outside an explicit BEGIN, each step commits on
  // its own.
  void putAll(int round, PeerCodec& codec) {
    Statement insert(db, "INSERT OR REPLACE INTO kv (k, v) VALUES (?, ?)");
    for (int i = 0; i < kEntries; ++i) {
      const auto value = codec.encode(entryText(i + round));
      sqlite3_bind_int64(insert.stmt, 1, i);
      // SQLITE_STATIC holds because the codec's buffer is not touched again until the next encode,
      // which comes after this row's step.
      sqlite3_bind_blob(insert.stmt, 2, value.data(), static_cast<int>(value.size()),
                        SQLITE_STATIC);
      if (sqlite3_step(insert.stmt) != SQLITE_DONE)
        throw std::runtime_error("insert");
      // Reset lets the one prepared statement serve every key.
      sqlite3_reset(insert.stmt);
    }
  }
  sqlite3* db = nullptr;
};

// The pointer belongs to the current row and is valid only until the statement steps or resets, so
// callers decode before stepping.
std::span<const uint8_t> columnBytes(sqlite3_stmt* stmt, int column) {
  const void* data = sqlite3_column_blob(stmt, column);
  return {static_cast<const uint8_t*>(data),
          static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
}

void BM_Put_SQLite(benchmark::State& state) {
  ScratchDir dir("sqlite-put");
  PeerCodec codec(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
    SqliteDb db(dir.path() / "kv.db");
    db.putAll(0, codec);  // autocommit: one transaction per put
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void sqliteRead(const fs::path& file, PeerCodec& codec, bool pointReads) {
  SqliteDb db(file);
  Visit visit;
  if (pointReads) {
    // One prepared statement is rebound for each key. A missing row throws instead of being
    // skipped.
    SqliteDb::Statement select(db.db, "SELECT v FROM kv WHERE k = ?");
    for (int i = 0; i < kEntries; ++i) {
      sqlite3_bind_int64(select.stmt, 1, i);
      if (sqlite3_step(select.stmt) != SQLITE_ROW)
        throw std::runtime_error("select");
      visit.entry(i, codec.decode(columnBytes(select.stmt, 0)));
      sqlite3_reset(select.stmt);
    }
  } else {
    // Row order doesn't matter, since Visit only sums keys, sizes and bytes.
    SqliteDb::Statement scan(db.db, "SELECT k, v FROM kv");
    while (sqlite3_step(scan.stmt) == SQLITE_ROW)
      visit.entry(sqlite3_column_int64(scan.stmt, 0), codec.decode(columnBytes(scan.stmt, 1)));
  }
  visit.check();
}

void BM_ReopenRead_SQLite(benchmark::State& state) {
  const bool encrypted = state.range(0) != 0;
  const bool pointReads = state.range(1) != 0;
  ScratchDir dir("sqlite-read");
  PeerCodec codec(encrypted);
  {
    // The block closes the writer before the first pass reopens the file. Sharing the codec works
    // because each call fills and consumes buffer_ before the next call.
    SqliteDb db(dir.path() / "kv.db");
    db.putAll(0, codec);
  }
  const auto pass = [&] { sqliteRead(dir.path() / "kv.db", codec, pointReads); };
  pass();
  for (auto _ : state)
    pass();
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_CompactHalfDead_SQLite(benchmark::State& state) {
  ScratchDir dir("sqlite-compact");
  PeerCodec codec(false);
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    // All 20,000 writes run in one paused transaction, leaving 10,000 overwritten rows. Only
    // VACUUM is meant to be timed, but db's close at the end of the loop body also falls in the
    // timed part.
    SqliteDb db(dir.path() / "kv.db");
    db.exec("BEGIN");
    db.putAll(0, codec);
    db.putAll(1, codec);
    db.exec("COMMIT");
    state.ResumeTiming();
    db.exec("VACUUM");
  }
}

// LevelDB ------------------------------------------------------------------------------------

std::unique_ptr<leveldb::DB> openLevelDb(const fs::path& dir) {
  leveldb::Options options;
  // create_if_missing lets one helper both create the store for writes and reopen it for reads.
  options.create_if_missing = true;
  leveldb::DB* raw = nullptr;
  const leveldb::Status status = leveldb::DB::Open(options, dir.string(), &raw);
  if (!status.ok())
    throw std::runtime_error(status.ToString());
  // The unique_ptr owns the database, and destroying it closes the store. LevelDB refuses a second
  // open of a folder while one is live, so each pass must release it.
  return std::unique_ptr<leveldb::DB>(raw);
}

// The key is four big-endian bytes, so LevelDB's bytewise order matches numeric order; 258 becomes
// 00 00 01 02.
std::string levelKey(int i) {
  char key[4] = {static_cast<char>(i >> 24), static_cast<char>(i >> 16), static_cast<char>(i >> 8),
                 static_cast<char>(i)};
  return std::string(key, 4);
}

// This is the inverse of levelKey: 00 00 01 02 gives (1 << 8) | 2 = 258. The uint8_t cast stops
// bytes above 0x7F from sign-extending.
int64_t levelKeyValue(const leveldb::Slice& key) {
  int64_t value = 0;
  for (size_t i = 0; i < key.size(); ++i)
    value = (value << 8) | static_cast<uint8_t>(key[i]);
  return value;
}

std::span<const uint8_t> sliceBytes(const leveldb::Slice& slice) {
  return {reinterpret_cast<const uint8_t*>(slice.data()), slice.size()};
}

void levelPutAll(leveldb::DB& db, int round, PeerCodec& codec) {
  for (int i = 0; i < kEntries; ++i) {
    const auto value = codec.encode(entryText(i + round));
    const leveldb::Slice slice(reinterpret_cast<const char*>(value.data()), value.size());
    // Default WriteOptions leave sync off, so each Put is a separate write with no forced sync.
    if (!db.Put(leveldb::WriteOptions(), levelKey(i), slice).ok())
      throw std::runtime_error("put");
  }
}

void BM_Put_LevelDB(benchmark::State& state) {
  ScratchDir dir("leveldb-put");
  PeerCodec codec(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
    // The open happens inside the timed part, and the close comes at the end of the body, so both
    // are measured along with the puts.
    auto db = openLevelDb(dir.path() / "db");
    levelPutAll(*db, 0, codec);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void levelRead(const fs::path& dir, PeerCodec& codec, bool pointReads) {
  auto db = openLevelDb(dir);
  Visit visit;
  if (pointReads) {
    std::string value;
    for (int i = 0; i < kEntries; ++i) {
      if (!db->Get(leveldb::ReadOptions(), levelKey(i), &value).ok())
        throw std::runtime_error("get");
      // value is reused across Gets, and decode reads it before the next Get replaces it.
      visit.entry(i, codec.decode({reinterpret_cast<const uint8_t*>(value.data()), value.size()}));
    }
  } else {
    std::unique_ptr<leveldb::Iterator> it(db->NewIterator(leveldb::ReadOptions()));
    for (it->SeekToFirst(); it->Valid(); it->Next())
      visit.entry(levelKeyValue(it->key()), codec.decode(sliceBytes(it->value())));
    // An error ends the loop just as running out of data does, so the status tells a failure apart
    // from a short pass.
    if (!it->status().ok())
      throw std::runtime_error("iterate");
  }
  visit.check();
}

void BM_ReopenRead_LevelDB(benchmark::State& state) {
  const bool encrypted = state.range(0) != 0;
  const bool pointReads = state.range(1) != 0;
  ScratchDir dir("leveldb-read");
  PeerCodec codec(encrypted);
  // The temporary DB is closed at the end of this statement, before the first pass opens the
  // folder again.
  levelPutAll(*openLevelDb(dir.path() / "db"), 0, codec);
  const auto pass = [&] { levelRead(dir.path() / "db", codec, pointReads); };
  pass();
  for (auto _ : state)
    pass();
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_CompactHalfDead_LevelDB(benchmark::State& state) {
  ScratchDir dir("leveldb-compact");
  PeerCodec codec(false);
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    auto db = openLevelDb(dir.path() / "db");
    levelPutAll(*db, 0, codec);
    // Both rounds run paused, though background compaction they trigger may still count in process
    // CPU time. Null bounds make CompactRange cover the whole key range.
    levelPutAll(*db, 1, codec);
    state.ResumeTiming();
    db->CompactRange(nullptr, nullptr);
  }
}

// Five repetitions of a few iterations each; the ratio table uses the medians. CPU time is
// the process's, so that LevelDB's background compaction counts too.
void timed(benchmark::internal::Benchmark* b, int iterations) {
  // Fixed iterations keep the number of store builds per repetition known. ReportAggregatesOnly
  // leaves only the aggregate rows, whose median the ratio table reads.
  b->Iterations(iterations)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->MeasureProcessCPUTime()
      ->Unit(benchmark::kMillisecond);
}
void writes(benchmark::internal::Benchmark* b) {
  // Only three iterations, since every write iteration rebuilds a store from nothing.
  timed(b, 3);
}
void reads(benchmark::internal::Benchmark* b) {
  timed(b, 10);
}

// Put, PutEncrypted: arg = encrypted.
#define QUILLET_PUT(fn, subject)                              \
  BENCHMARK(fn)->Name("Put/" subject)->Arg(0)->Apply(writes); \
  BENCHMARK(fn)->Name("PutEncrypted/" subject)->Arg(1)->Apply(writes);
// ReopenRead, PointReads and their Encrypted variants: args = encrypted, point reads.
#define QUILLET_READ(fn, subject)                                                  \
  BENCHMARK(fn)->Name("ReopenRead/" subject)->Args({0, 0})->Apply(reads);          \
  BENCHMARK(fn)->Name("ReopenReadEncrypted/" subject)->Args({1, 0})->Apply(reads); \
  BENCHMARK(fn)->Name("PointReads/" subject)->Args({0, 1})->Apply(reads);          \
  BENCHMARK(fn)->Name("PointReadsEncrypted/" subject)->Args({1, 1})->Apply(reads);

// Each macro registers the same function under names that differ only after the slash, so every
// Quillet row pairs with the SQLite and LevelDB rows of the same workload.
QUILLET_PUT(BM_Put_Quillet, "Quillet")
QUILLET_PUT(BM_Put_SQLite, "SQLite")
QUILLET_PUT(BM_Put_LevelDB, "LevelDB")
BENCHMARK(BM_PutAll_Quillet)->Name("PutAllOnce/Quillet")->Apply(writes);
QUILLET_READ(BM_ReopenRead_Quillet, "Quillet")
QUILLET_READ(BM_ReopenRead_SQLite, "SQLite")
QUILLET_READ(BM_ReopenRead_LevelDB, "LevelDB")
BENCHMARK(BM_CompactHalfDead_Quillet)->Name("CompactHalfDead/Quillet")->Apply(writes);
BENCHMARK(BM_CompactHalfDead_SQLite)->Name("CompactHalfDead/SQLite")->Apply(writes);
BENCHMARK(BM_CompactHalfDead_LevelDB)->Name("CompactHalfDead/LevelDB")->Apply(writes);

}  // namespace

// Fills an empty dir for the cold-start pass: Quillet with one put per entry, SQLite in a single
// transaction, and LevelDB with one Put per entry. The kv.db and db paths must match
// readWorkload's.
void writeWorkload(Subject subject, const fs::path& dir, bool encrypted) {
  PeerCodec codec(encrypted);
  switch (subject) {
    case Subject::quillet:
      quilletPut(dir, encrypted);
      return;
    case Subject::sqlite: {
      SqliteDb db(dir / "kv.db");
      db.exec("BEGIN");
      db.putAll(0, codec);
      db.exec("COMMIT");
      return;
    }
    case Subject::leveldb:
      levelPutAll(*openLevelDb(dir / "db"), 0, codec);
      return;
  }
}

// This is always the scan pass, never point reads. The codec built here uses the same fixed key as
// the writer's, so values encrypted in the parent process decode in the child.
void readWorkload(Subject subject, const fs::path& dir, bool encrypted) {
  PeerCodec codec(encrypted);
  switch (subject) {
    case Subject::quillet:
      quilletRead(dir, encrypted, false);
      return;
    case Subject::sqlite:
      sqliteRead(dir / "kv.db", codec, false);
      return;
    case Subject::leveldb:
      levelRead(dir / "db", codec, false);
      return;
  }
}

}  // namespace quillet::bench
