#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>

namespace vellicor::ui {

// The application's version text, computed once: the package information's product version
// ("1.0.5+13") up to its first "+" ("1.0.5"). Loading until the source's future finishes,
// then available, or failed when the source fails or gives an empty version. Exposed to QML
// as the QML singleton `Version`. UI thread only.
class VersionProvider : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString version READ version NOTIFY changed)  // empty unless available
  Q_PROPERTY(bool available READ available NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)

 public:
  enum class Status { loading, available, failed };

  // The package information: the running program's product version.
  using Source = std::function<QFuture<QString>()>;

  // The source is first asked on the first read of a property (or load()).
  explicit VersionProvider(Source source, QObject* parent = nullptr);

  Status status() const { return status_; }
  QString version() const;
  bool available() const;
  bool failed() const;
  // Starts the lookup once; later calls do nothing.
  void load() const;

  // The maker's ownership line for the year of the local clock now: "© 2026 Vellicor".
  Q_INVOKABLE QString ownershipLine() const;
  static QString ownershipLineFor(int year);

  // The part of a product version before the first "+".
  static QString displayVersion(const QString& productVersion);

 signals:
  void changed();

 private:
  void startLookup();
  void finish(Status status, const QString& version);

  Source source_;
  mutable bool started_ = false;
  Status status_ = Status::loading;
  QString version_;
};

// The version of this build: the product version of project(VERSION).
QFuture<QString> buildProductVersion();

}  // namespace vellicor::ui
