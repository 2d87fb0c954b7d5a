/*
 * Shares text or files by running xdg-email as a child process, with one Run per request kept in
 * running_ until release() removes it. run() ties the process's start failure, its exit and a
 * single-shot settle timer to the Run's promise. Whichever of these answers first decides the
 * future, and the answered flag turns every later answer into a no-op. A failure that arrives
 * after the settle time goes to the late-failure handler instead. Runs are removed only on a later
 * event-loop pass, so no Run is destroyed inside one of its own signals.
 */
#include "xdg_email_share.h"

#include <QFileInfo>
#include <QProcess>
#include <QPromise>
#include <QStandardPaths>
#include <QTimer>

namespace vellicor::share {

namespace {

// xdg-email's exit codes (xdg-utils).
QString exitReason(int code) {
  // Codes 1 to 5 get a sentence; any other code, such as 7, gives "exit code 7".
  switch (code) {
    case 1:
      return QStringLiteral("error in command line syntax");
    case 2:
      return QStringLiteral("one of the files passed does not exist");
    case 3:
      return QStringLiteral("a required tool could not be found");
    case 4:
      return QStringLiteral("the mail composer could not be opened");
    case 5:
      return QStringLiteral("no permission to read one of the files");
    default:
      return QStringLiteral("exit code %1").arg(code);
  }
}

QString findExecutable(const QString& program) {
  // An absolute path is kept only when it names an executable file, and a bare name is searched on
  // the PATH; either way nothing found gives an empty string, which makes the object unavailable.
  if (QFileInfo(program).isAbsolute()) {
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? program : QString();
  }
  return QStandardPaths::findExecutable(program);
}

}  // namespace

// One xdg-email process and the promise of its request.
struct XdgEmailShare::Run {
  QProcess process;
  QTimer settle;
  QPromise<void> promise;
  bool answered = false;

  void succeed() {
    if (!answered) {
      answered = true;
      promise.finish();
    }
  }
  // False when the request was already answered (handed over after the settle time).
  bool fail(const QString& message) {
    if (answered) {
      return false;
    }
    answered = true;
    promise.setException(std::make_exception_ptr(ShareError(message.toStdString())));
    promise.finish();
    return true;
  }
};

XdgEmailShare::XdgEmailShare(const QString& program, std::chrono::milliseconds settleTime,
                             QObject* parent)
    : QObject(parent), executable_(findExecutable(program)), settleTime_(settleTime) {}

XdgEmailShare::~XdgEmailShare() {
  // Signals are disconnected first so no lambda capturing this runs during destruction, and each
  // pending future is finished as succeeded.
  for (std::unique_ptr<Run>& run : running_) {
    run->process.disconnect();
    run->settle.stop();
    run->succeed();
    if (run->process.state() != QProcess::NotRunning) {
      // Destroying a QProcess kills its program, and a composer that xdg-email runs in front
      // would go with it: the handle is left behind instead (this happens at exit only).
      static_cast<void>(run.release());
    }
  }
}

QFuture<void> XdgEmailShare::shareFiles(const QStringList& paths, const QRectF& /*anchor*/) {
  QStringList arguments{QStringLiteral("--utf8")};
  for (const QString& path : paths) {
    arguments << QStringLiteral("--attach") << path;
  }
  return run(arguments);
}

QFuture<void> XdgEmailShare::shareText(const QString& text, const QRectF& /*anchor*/) {
  // The limit counts UTF-8 bytes, not characters: 60,000 characters of two bytes each make 120,000
  // bytes, above 102,400, and fail here without starting any process.
  if (text.toUtf8().size() > kMaxBodyBytes) {
    QPromise<void> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(
        ShareError("The text is too long to be shared by e-mail; copy it instead")));
    promise.finish();
    return promise.future();
  }
  return run({QStringLiteral("--utf8"), QStringLiteral("--body"), text});
}

QFuture<void> XdgEmailShare::run(const QStringList& arguments) {
  // From here running_ owns the Run; the lambdas below capture the raw pointer, which stays valid
  // until release() removes it.
  auto owned = std::make_unique<Run>();
  Run* run = owned.get();
  running_.push_back(std::move(owned));
  run->promise.start();
  QFuture<void> future = run->promise.future();
  if (executable_.isEmpty()) {
    run->fail(QStringLiteral("xdg-email is not installed"));
    release(run);
    return future;
  }
  run->process.setProgram(executable_);
  run->process.setArguments(arguments);
  // xdg-email and what it launches get an empty standard input rather than this program's.
  run->process.setStandardInputFile(QProcess::nullDevice());
  run->process.setProcessChannelMode(QProcess::SeparateChannels);
  connect(&run->process, &QProcess::errorOccurred, this, [this, run](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      run->fail(QStringLiteral("Cannot start xdg-email: %1").arg(run->process.errorString()));
      release(run);
    }
  });
  connect(
      &run->process, &QProcess::finished, this, [this, run](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0) {
          run->succeed();
        } else {
          // xdg-email's own reason is its last line; a shell's complaints about each handler
          // it tried come before it.
          const QStringList lines =
              QString::fromLocal8Bit(run->process.readAllStandardError()).split(u'\n');
          QString detail;
          // Walks back to the last non-blank line: output "a\nb\n" splits into "a", "b" and "",
          // the empty last element is skipped and detail becomes "b".
          for (auto line = lines.crbegin(); line != lines.crend() && detail.isEmpty(); ++line) {
            detail = line->trimmed();
          }
          QString message = QStringLiteral("xdg-email failed: %1")
                                .arg(status == QProcess::NormalExit ? exitReason(code)
                                                                    : QStringLiteral("it crashed"));
          if (!detail.isEmpty()) {
            message += QStringLiteral(" (%1)").arg(detail.left(300));
          }
          // fail returns false when the settle timer already counted the request as handed over;
          // the message then goes to the late-failure handler, or nowhere without one.
          if (!run->fail(message) && lateFailure_) {
            lateFailure_(message);
          }
        }
        release(run);
      });
  run->settle.setSingleShot(true);
  run->settle.setInterval(settleTime_);
  // A process still running when the timer fires counts as success; its later exit still releases
  // the Run.
  connect(&run->settle, &QTimer::timeout, this, [run] { run->succeed(); });
  run->settle.start();
  run->process.start();
  return future;
}

void XdgEmailShare::release(Run* run) {
  // Not inside the process's own signal: the run goes on the next loop pass.
  QTimer::singleShot(0, this, [this, run] {
    running_.remove_if([run](const std::unique_ptr<Run>& r) { return r.get() == run; });
  });
}

}  // namespace vellicor::share
