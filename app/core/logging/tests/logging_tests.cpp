/*
 * Tests the timestamped line layout of formatLogRecord and the root level chosen from command-line
 * arguments. They also test that Logger instances are shared by name and defer to the root level.
 * Records are captured through ScopedRecordListener, so none reach the default printer.
 */
#include "core/logging/logger.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace vellicor::logging {
namespace {

using std::chrono::microseconds;
using std::chrono::system_clock;

// tm_isdst -1 lets mktime work out daylight saving for that date itself. Microseconds are added
// afterwards because time_t holds whole seconds.
system_clock::time_point localTime(int y, int mo, int d, int h, int mi, int s, long micros) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return system_clock::from_time_t(std::mktime(&tm)) + microseconds(micros);
}

TEST(LogRecordFormat, Lines) {
  const auto t = localTime(2026, 3, 7, 9, 5, 2, 4000);
  // The fraction shows milliseconds when the sub-millisecond part is zero, so 4000 µs prints .004,
  // and microseconds otherwise, so 4567 µs prints .004567.
  const auto tMicros = localTime(2026, 3, 7, 9, 5, 2, 4567);
  struct Case {
    LogRecord record;
    QStringList expected;
  } cases[] = {
      {{Level::info, "Starting", "Init", t, {}, {}},
       {"2026-03-07 09:05:02.004    [INFO] [Init] Starting"}},
      {{Level::info, "x", "Init", tMicros, {}, {}},
       {"2026-03-07 09:05:02.004567    [INFO] [Init] x"}},
      {{Level::warning, "Failed: boom", "PersistenceService", t, {}, {}},
       {"2026-03-07 09:05:02.004 [WARNING] [PersistenceService] Failed: boom"}},
      {{Level::warning, "Failed", "TrayHelper", t, QString("the error"), {}},
       {"2026-03-07 09:05:02.004 [WARNING] [TrayHelper] Failed", "the error"}},
      {{Level::warning, "Failed", "TrayHelper", t, QString("e"), QString("#0 main")},
       {"2026-03-07 09:05:02.004 [WARNING] [TrayHelper] Failed", "e", "#0 main"}},
      {{Level::info, "", "Init", localTime(2026, 12, 31, 23, 59, 59, 0), {}, {}},
       {"2026-12-31 23:59:59.000    [INFO] [Init] "}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatLogRecord(c.record), c.expected) << c.record.message.toStdString();
  }
}

TEST(LogRecordFormat, LevelColumnIsNineWide) {
  const auto t = localTime(2026, 1, 1, 0, 0, 0, 0);
  const QString info = formatLogRecord({Level::info, "m", "L", t, {}, {}}).first();
  const QString warning = formatLogRecord({Level::warning, "m", "L", t, {}, {}}).first();
  EXPECT_EQ(info.indexOf(" [L]"), warning.indexOf(" [L]"));
  // The 23-character timestamp and a space fill columns 0 to 23. INFO is padded with three spaces,
  // so both levels take columns 24 to 32.
  EXPECT_EQ(info.mid(24, 9), "   [INFO]");
  EXPECT_EQ(warning.mid(24, 9), "[WARNING]");
}

TEST(RootLevel, FromArguments) {
  // Only the exact arguments -v and --verbose raise the level. Case variants, extra dashes,
  // attached values and doubled flags leave it at info.
  struct Case {
    QStringList args;
    Level expected;
  } cases[] = {
      {{}, Level::info},
      {{"-v"}, Level::all},
      {{"--verbose"}, Level::all},
      {{"/startup", "-v"}, Level::all},
      {{"-V"}, Level::info},
      {{"--VERBOSE"}, Level::info},
      {{"--v"}, Level::info},
      {{"-verbose"}, Level::info},
      {{"---verbose"}, Level::info},
      {{"-v=1"}, Level::info},
      {{"-vv"}, Level::info},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rootLevelForArguments(c.args), c.expected) << c.args.join(' ').toStdString();
  }
}

TEST(Logger, RootLevelDecidesAndNamesAreShared) {
  std::vector<LogRecord> seen;
  // Registered first, so every record below is captured instead of printed. It restores the
  // previous listener at the end of the test.
  ScopedRecordListener listener([&](const LogRecord& r) { seen.push_back(r); });
  Logger& a = Logger::named("Init");
  EXPECT_EQ(&a, &Logger::named("Init"));
  EXPECT_NE(&a, &Logger::named("TrayHelper"));

  // The root level is global, so the test ends by setting info, the root's initial level.
  setRootLevel(Level::warning);
  a.info("hidden");
  a.warning("shown", QString("err"));
  setRootLevel(Level::all);
  a.log(Level::all, "everything");
  setRootLevel(Level::info);
  a.log(Level::all, "hidden again");
  a.info("info");

  // Of the five calls, "hidden" falls below warning and "hidden again" falls below info, which
  // leaves three records.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].message, "shown");
  EXPECT_EQ(seen[0].error, QString("err"));
  EXPECT_EQ(seen[0].loggerName, "Init");
  EXPECT_EQ(seen[1].message, "everything");
  EXPECT_EQ(seen[2].message, "info");
}

}  // namespace
}  // namespace vellicor::logging
