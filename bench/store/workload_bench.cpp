// The application's workload (10,000 entries of about 1 KB), for Quillet and its peers:
// put one at a time, reopen and read every entry, the same encrypted, and compaction with half
// of the frames dead. SQLite: one table key -> blob, WAL, synchronous=NORMAL, one transaction
// per put. LevelDB: default options.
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

std::shared_ptr<const AesCipher> cipherFor(bool encrypted) {
  return encrypted ? std::make_shared<AesCipher>(key32()) : nullptr;
}

void quilletPut(const fs::path& dir, bool encrypted) {
  StorageEngine engine;
  engine.initEngine(dir);
  auto box = engine.openBox("history", cipherFor(encrypted));
  for (int i = 0; i < kEntries; ++i)
    box->put(i, Value(entryText(i)));
  box->closeBox();
}

void BM_Put_Quillet(benchmark::State& state) {
  ScratchDir dir("put");
  for (auto _ : state) {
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

void BM_ReopenRead_Quillet(benchmark::State& state) {
  const bool encrypted = state.range(0) != 0;
  ScratchDir dir("read");
  quilletPut(dir.path(), encrypted);
  const auto pass = [&] {
    StorageEngine engine;
    engine.initEngine(dir.path());
    auto box = engine.openBox("history", cipherFor(encrypted));
    size_t total = 0;
    for (int i = 0; i < kEntries; ++i)
      total += box->get(i).asString().size();
    if (total != size_t{kEntries} * kEntrySize)
      throw std::runtime_error("bad read");
    box->closeBox();
  };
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
      Frame frame = Frame::put(i, Value(entryText(i + round)));
      writeFrame(writer, frame, nullptr);
    }
  }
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
      if (box->deletedEntries() != size_t{kEntries})
        throw std::runtime_error("bad setup");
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
  void putAll(int round) {
    Statement insert(db, "INSERT OR REPLACE INTO kv (k, v) VALUES (?, ?)");
    for (int i = 0; i < kEntries; ++i) {
      const std::string& text = entryText(i + round);
      sqlite3_bind_int64(insert.stmt, 1, i);
      sqlite3_bind_blob(insert.stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      if (sqlite3_step(insert.stmt) != SQLITE_DONE)
        throw std::runtime_error("insert");
      sqlite3_reset(insert.stmt);
    }
  }
  sqlite3* db = nullptr;
};

void BM_Put_SQLite(benchmark::State& state) {
  ScratchDir dir("sqlite-put");
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
    SqliteDb db(dir.path() / "kv.db");
    db.putAll(0);  // autocommit: one transaction per put
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_ReopenRead_SQLite(benchmark::State& state) {
  ScratchDir dir("sqlite-read");
  {
    SqliteDb db(dir.path() / "kv.db");
    db.putAll(0);
  }
  const auto pass = [&] {
    SqliteDb db(dir.path() / "kv.db");
    SqliteDb::Statement select(db.db, "SELECT v FROM kv WHERE k = ?");
    size_t total = 0;
    for (int i = 0; i < kEntries; ++i) {
      sqlite3_bind_int64(select.stmt, 1, i);
      if (sqlite3_step(select.stmt) != SQLITE_ROW)
        throw std::runtime_error("select");
      total += static_cast<size_t>(sqlite3_column_bytes(select.stmt, 0));
      sqlite3_reset(select.stmt);
    }
    if (total != size_t{kEntries} * kEntrySize)
      throw std::runtime_error("bad read");
  };
  pass();
  for (auto _ : state)
    pass();
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_CompactHalfDead_SQLite(benchmark::State& state) {
  ScratchDir dir("sqlite-compact");
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    SqliteDb db(dir.path() / "kv.db");
    db.exec("BEGIN");
    db.putAll(0);
    db.putAll(1);
    db.exec("COMMIT");
    state.ResumeTiming();
    db.exec("VACUUM");
  }
}

// LevelDB ------------------------------------------------------------------------------------

std::unique_ptr<leveldb::DB> openLevelDb(const fs::path& dir) {
  leveldb::Options options;
  options.create_if_missing = true;
  leveldb::DB* raw = nullptr;
  const leveldb::Status status = leveldb::DB::Open(options, dir.string(), &raw);
  if (!status.ok())
    throw std::runtime_error(status.ToString());
  return std::unique_ptr<leveldb::DB>(raw);
}

std::string levelKey(int i) {
  char key[4] = {static_cast<char>(i >> 24), static_cast<char>(i >> 16), static_cast<char>(i >> 8),
                 static_cast<char>(i)};
  return std::string(key, 4);
}

void levelPutAll(leveldb::DB& db, int round) {
  for (int i = 0; i < kEntries; ++i) {
    if (!db.Put(leveldb::WriteOptions(), levelKey(i), entryText(i + round)).ok()) {
      throw std::runtime_error("put");
    }
  }
}

void BM_Put_LevelDB(benchmark::State& state) {
  ScratchDir dir("leveldb-put");
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
    auto db = openLevelDb(dir.path() / "db");
    levelPutAll(*db, 0);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_ReopenRead_LevelDB(benchmark::State& state) {
  ScratchDir dir("leveldb-read");
  levelPutAll(*openLevelDb(dir.path() / "db"), 0);
  const auto pass = [&] {
    auto db = openLevelDb(dir.path() / "db");
    size_t total = 0;
    std::string value;
    for (int i = 0; i < kEntries; ++i) {
      if (!db->Get(leveldb::ReadOptions(), levelKey(i), &value).ok()) {
        throw std::runtime_error("get");
      }
      total += value.size();
    }
    if (total != size_t{kEntries} * kEntrySize)
      throw std::runtime_error("bad read");
  };
  pass();
  for (auto _ : state)
    pass();
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_CompactHalfDead_LevelDB(benchmark::State& state) {
  ScratchDir dir("leveldb-compact");
  for (auto _ : state) {
    state.PauseTiming();
    dir.reset();
    auto db = openLevelDb(dir.path() / "db");
    levelPutAll(*db, 0);
    levelPutAll(*db, 1);
    state.ResumeTiming();
    db->CompactRange(nullptr, nullptr);
  }
}

constexpr int kRuns = 10;
BENCHMARK(BM_Put_Quillet)
    ->Name("Put/Quillet")
    ->Arg(0)
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Put_Quillet)
    ->Name("PutEncrypted/Quillet")
    ->Arg(1)
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutAll_Quillet)
    ->Name("PutAllOnce/Quillet")
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Put_SQLite)->Name("Put/SQLite")->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Put_LevelDB)->Name("Put/LevelDB")->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenRead_Quillet)
    ->Name("ReopenRead/Quillet")
    ->Arg(0)
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenRead_Quillet)
    ->Name("ReopenReadEncrypted/Quillet")
    ->Arg(1)
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenRead_SQLite)
    ->Name("ReopenRead/SQLite")
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenRead_LevelDB)
    ->Name("ReopenRead/LevelDB")
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactHalfDead_Quillet)
    ->Name("CompactHalfDead/Quillet")
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactHalfDead_SQLite)
    ->Name("CompactHalfDead/SQLite")
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactHalfDead_LevelDB)
    ->Name("CompactHalfDead/LevelDB")
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench
