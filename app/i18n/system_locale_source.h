#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

namespace vellicor::i18n {

// The system's preferred UI locales, as language tags in the system's order, and news of
// their change. UI thread only.
class SystemLocaleSource {
 public:
  virtual ~SystemLocaleSource() = default;
  virtual QStringList preferredLocales() const = 0;
  // Replaces the one listener called after the preferred locales changed.
  virtual void setChangeListener(std::function<void()> listener) = 0;
};

// The toolkit's system locale: QLocale::system().uiLanguages(); a change is the
// application's QEvent::LocaleChange. Watches only when an application object exists at
// construction.
class QtSystemLocaleSource : public QObject, public SystemLocaleSource {
  Q_OBJECT
 public:
  QtSystemLocaleSource();
  QStringList preferredLocales() const override;
  void setChangeListener(std::function<void()> listener) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> listener_;
};

}  // namespace vellicor::i18n
