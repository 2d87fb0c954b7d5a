/*
 * Reads the system's preferred UI languages from QLocale. It reports their change by filtering the
 * application's events for QEvent::LocaleChange and calling the listener set through
 * setChangeListener.
 */
#include "i18n/system_locale_source.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

namespace vellicor::i18n {

QtSystemLocaleSource::QtSystemLocaleSource() {
  // Without an application object at construction no filter is installed, and the listener is
  // never called.
  if (QCoreApplication* app = QCoreApplication::instance()) {
    app->installEventFilter(this);
  }
}

QStringList QtSystemLocaleSource::preferredLocales() const {
  return QLocale::system().uiLanguages();
}

void QtSystemLocaleSource::setChangeListener(std::function<void()> listener) {
  listener_ = std::move(listener);
}

bool QtSystemLocaleSource::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange &&
      listener_) {
    listener_();
  }
  // The event is passed on, not consumed, so other handlers still see it.
  return QObject::eventFilter(watched, event);
}

}  // namespace vellicor::i18n
