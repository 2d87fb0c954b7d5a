// What a subject under measurement costs the machine, read from /proc: its whole process tree
// (a program with helper processes is counted whole), private memory and PSS from
// smaps_rollup, CPU time and voluntary context switches (wake-ups) of every thread.
#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

#include <unistd.h>

namespace vellicor::bench {

// `pid` and every process below it (children, grandchildren, ...).
inline QList<qint64> processTree(qint64 pid) {
  QList<std::pair<qint64, qint64>> parents;  // (pid, parent)
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  for (const QString& entry : entries) {
    bool number = false;
    const qint64 id = entry.toLongLong(&number);
    if (!number) {
      continue;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
    if (!stat.open(QIODevice::ReadOnly)) {
      continue;
    }
    const QByteArray text = stat.readAll();
    // After the command name in parentheses: state, parent.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1) {
      parents.append({id, fields[1].toLongLong()});
    }
  }
  QList<qint64> tree{pid};
  for (qsizetype i = 0; i < tree.size(); ++i) {
    for (const auto& [id, parent] : parents) {
      if (parent == tree[i] && !tree.contains(id)) {
        tree.append(id);
      }
    }
  }
  return tree;
}

struct Usage {
  double privateMiB = 0;  // Private_Clean + Private_Dirty: what the subject alone holds
  double pssMiB = 0;      // proportional share, shared pages split among their users
  double rssMiB = 0;
  double cpuMs = 0;              // user + system time so far
  double voluntarySwitches = 0;  // every thread's: each one a sleep the thread woke from
  int processes = 0;
};

// The sum over `pids` (processes that have gone count nothing).
inline Usage usageOf(const QList<qint64>& pids) {
  Usage usage;
  const double tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  for (const qint64 pid : pids) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly)) {
      continue;
    }
    ++usage.processes;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
      const QList<QByteArray> parts = line.simplified().split(' ');
      if (parts.size() < 2) {
        continue;
      }
      const double mib = parts[1].toDouble() / 1024.0;
      if (parts[0] == "Private_Clean:" || parts[0] == "Private_Dirty:") {
        usage.privateMiB += mib;
      } else if (parts[0] == "Pss:") {
        usage.pssMiB += mib;
      } else if (parts[0] == "Rss:") {
        usage.rssMiB += mib;
      }
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
      const QByteArray text = stat.readAll();
      const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
      // utime and stime: fields 14 and 15 of stat, 12 and 13 after the name.
      if (fields.size() > 12) {
        usage.cpuMs += (fields[11].toDouble() + fields[12].toDouble()) * tick;
      }
    }
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
      if (!status.open(QIODevice::ReadOnly)) {
        continue;
      }
      for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:")) {
          usage.voluntarySwitches += line.mid(24).trimmed().toDouble();
        }
      }
    }
  }
  return usage;
}

inline Usage usageOfTree(qint64 pid) {
  return usageOf(processTree(pid));
}

}  // namespace vellicor::bench
