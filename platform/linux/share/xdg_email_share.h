#pragma once

#include "core/share/share_platform.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <list>
#include <memory>

class QProcess;

namespace vellicor::share {

// Sharing on a freedesktop desktop, which has no system share dialog: `xdg-email` opens the
// user's mail composer with the text as the body or the files attached. The program runs with
// an argument list, never through a shell, so texts and paths reach it unchanged; a text
// beginning with "-" is the value of --body and never an option.
//
// A request finishes when xdg-email exits with 0, or once it has kept running for
// `settleTime` (some composers stay in front of it); it fails with a ShareError naming the
// reason for any other exit, or when the program cannot be started. A launcher that fails only
// after `settleTime` (a slow desktop's lookups of a mail handler) has already been counted as
// handed over: its failure goes to the late-failure handler instead. Without xdg-email on the
// PATH, available() is false. UI thread only.
class XdgEmailShare final : public QObject, public SharePlatform {
 public:
  // Longest body handed over: a single argument of a program may hold at most 128 KiB on Linux.
  static constexpr qsizetype kMaxBodyBytes = 100 * 1024;

  using LateFailure = std::function<void(const QString& message)>;

  // `program`: a name looked up on the PATH, or an absolute path (tests).
  explicit XdgEmailShare(const QString& program = QStringLiteral("xdg-email"),
                         std::chrono::milliseconds settleTime = std::chrono::seconds(10),
                         QObject* parent = nullptr);
  ~XdgEmailShare() override;

  // Where a failure after the request was counted as handed over goes (none: it is dropped).
  void setLateFailureHandler(LateFailure handler) { lateFailure_ = std::move(handler); }

  bool available() const override { return !executable_.isEmpty(); }
  QFuture<void> shareFiles(const QStringList& paths, const QRectF& anchor) override;
  QFuture<void> shareText(const QString& text, const QRectF& anchor) override;

 private:
  struct Run;
  QFuture<void> run(const QStringList& arguments);
  void release(Run* run);

  QString executable_;
  std::chrono::milliseconds settleTime_;
  LateFailure lateFailure_;
  std::list<std::unique_ptr<Run>> running_;
};

}  // namespace vellicor::share
