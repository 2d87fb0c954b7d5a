// The cost of doing nothing: the real vellicor started at login (the pop-up hidden) with every
// default setting on, the screen-edge trigger among them, on a desktop where nothing happens
// and the pointer rests. Over a quiet minute the bench counts the program's wake-ups (context
// switches of all its threads, voluntary and not) and the CPU time it used, from /proc.
// VELLICOR_IDLE_SECONDS shortens or lengthens the minute.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <stdexcept>

namespace {

struct Usage {
  long long switches = 0;  // context switches of every thread
  long long cpuTicks = 0;  // user + system time, in clock ticks
};

long long field(const QByteArray& status, const QByteArray& name) {
  const qsizetype at = status.indexOf(name + ":");
  if (at < 0) {
    return 0;
  }
  const qsizetype end = status.indexOf('\n', at);
  return status.mid(at + name.size() + 1, end - at - name.size() - 1).trimmed().toLongLong();
}

Usage usageOf(qint64 pid) {
  Usage usage;
  const QString proc = QStringLiteral("/proc/%1").arg(pid);
  for (const QString& task : QDir(proc + "/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile status(proc + "/task/" + task + "/status");
    if (status.open(QIODevice::ReadOnly)) {
      const QByteArray text = status.readAll();
      usage.switches +=
          field(text, "voluntary_ctxt_switches") + field(text, "nonvoluntary_ctxt_switches");
    }
  }
  QFile stat(proc + "/stat");
  if (stat.open(QIODevice::ReadOnly)) {
    // After the command's closing parenthesis: fields 3 on; utime and stime are 14 and 15.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 12) {
      usage.cpuTicks = fields[11].toLongLong() + fields[12].toLongLong();
    }
  }
  return usage;
}

void BM_IdleMinute(benchmark::State& state) {
  const int seconds = qEnvironmentVariableIntValue("VELLICOR_IDLE_SECONDS") > 0
                          ? qEnvironmentVariableIntValue("VELLICOR_IDLE_SECONDS")
                          : 60;
  QTemporaryDir home;
  QDir(home.path()).mkpath("data/vellicor");
  QFile prefs(home.filePath("data/vellicor/preferences.json"));
  prefs.open(QIODevice::WriteOnly);
  // Unencrypted (no keyring on the bench's bus); everything else as a fresh install has it.
  prefs.write(R"({"format": 1, "values": {"history_encryption": {"bool": false}}})");
  prefs.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_DATA_HOME", home.filePath("data"));
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  QProcess vellicor;
  vellicor.setProcessEnvironment(env);
  vellicor.setProcessChannelMode(QProcess::MergedChannels);
  // VELLICOR_BENCH_EXE measures another build of the program (an older one, say).
  const QString program = qEnvironmentVariableIsEmpty("VELLICOR_BENCH_EXE")
                              ? QStringLiteral(VELLICOR_EXE)
                              : qEnvironmentVariable("VELLICOR_BENCH_EXE");
  vellicor.start(program, {"-v", "/startup"});
  QString output;
  QDeadlineTimer ready(30000);
  while (!output.contains("Start-up complete") || !output.contains("Registered hotkey: ")) {
    if (ready.hasExpired() || vellicor.state() == QProcess::NotRunning) {
      state.SkipWithError("vellicor did not start");
      return;
    }
    vellicor.waitForReadyRead(50);
    output += QString::fromUtf8(vellicor.readAll());
  }
  // Let the start-up's own timers (the delayed show, the first reads) run out.
  QThread::sleep(3);
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  for (auto _ : state) {
    const Usage before = usageOf(vellicor.processId());
    QThread::sleep(seconds);
    const Usage after = usageOf(vellicor.processId());
    state.SetIterationTime(seconds);
    state.counters["wakeups_per_s"] =
        static_cast<double>(after.switches - before.switches) / seconds;
    state.counters["wakeups_per_min"] =
        static_cast<double>(after.switches - before.switches) * 60.0 / seconds;
    state.counters["cpu_percent"] =
        100.0 * static_cast<double>(after.cpuTicks - before.cpuTicks) / tick / seconds;
  }
  vellicor.terminate();
  vellicor.waitForFinished(5000);
}
BENCHMARK(BM_IdleMinute)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
