#pragma once

#include "i18n/text_keys.h"
#include "i18n/translation_scope.h"

#include <QLocale>
#include <QObject>
#include <QQmlPropertyMap>

#include <array>
#include <memory>

namespace vellicor::ui {

// The current language's texts as QML reads them, the QML singleton `Tr`. Every text is a
// property, so a binding that reads one is re-evaluated when the language changes:
//   Tr.history.noItems                              plain text ("history.noItems")
//   Tr.productName, Tr.languageName                 the two keys outside a section
//   Tr.plural(Tr.time.hours, n)                     counted text ("time.hours")
//   Tr.value(Tr.about.version, version)             text with "{value}" ("about.version")
// A section's map holds one entry per key of the section; a counted key's entry is an opaque
// token, meant only for plural(). The maps are read-only for QML. UI thread only; the scope
// must outlive this object.
class QmlTranslations : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString productName READ productName NOTIFY languageChanged)
  Q_PROPERTY(QString languageName READ languageName NOTIFY languageChanged)
  Q_PROPERTY(QString languageTag READ languageTag NOTIFY languageChanged)
  Q_PROPERTY(QLocale locale READ locale NOTIFY languageChanged)
  Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
  Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection NOTIFY languageChanged)
  // Counts the language changes; for bindings that must depend on the language but read no
  // text.
  Q_PROPERTY(int revision READ revision NOTIFY languageChanged)
  Q_PROPERTY(QObject* common READ common CONSTANT)
  Q_PROPERTY(QObject* tray READ tray CONSTANT)
  Q_PROPERTY(QObject* history READ history CONSTANT)
  Q_PROPERTY(QObject* entry READ entry CONSTANT)
  Q_PROPERTY(QObject* time READ time CONSTANT)
  Q_PROPERTY(QObject* welcome READ welcome CONSTANT)
  Q_PROPERTY(QObject* clearHistory READ clearHistory CONSTANT)
  Q_PROPERTY(QObject* settings READ settings CONSTANT)
  Q_PROPERTY(QObject* hotkeys READ hotkeys CONSTANT)
  Q_PROPERTY(QObject* encryption READ encryption CONSTANT)
  Q_PROPERTY(QObject* notifications READ notifications CONSTANT)
  Q_PROPERTY(QObject* language READ language CONSTANT)
  Q_PROPERTY(QObject* about READ about CONSTANT)

 public:
  explicit QmlTranslations(i18n::TranslationScope& scope, QObject* parent = nullptr);
  ~QmlTranslations() override;

  QString productName() const;
  QString languageName() const;
  QString languageTag() const { return scope_.languageTag(); }
  QLocale locale() const { return scope_.locale(); }
  bool rightToLeft() const { return scope_.isRightToLeft(); }
  Qt::LayoutDirection layoutDirection() const {
    return rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  }
  int revision() const { return revision_; }

  QObject* common() const { return section(0); }
  QObject* tray() const { return section(1); }
  QObject* history() const { return section(2); }
  QObject* entry() const { return section(3); }
  QObject* time() const { return section(4); }
  QObject* welcome() const { return section(5); }
  QObject* clearHistory() const { return section(6); }
  QObject* settings() const { return section(7); }
  QObject* hotkeys() const { return section(8); }
  QObject* encryption() const { return section(9); }
  QObject* notifications() const { return section(10); }
  QObject* language() const { return section(11); }
  QObject* about() const { return section(12); }

  // The counted text of `token` (an entry of a section map) for `count`, in the current
  // language's plural rule, "{n}" replaced by the digits. Empty for anything but a token.
  Q_INVOKABLE QString plural(const QVariant& token, qint64 count) const;
  // `text` with "{value}" replaced by `value`.
  Q_INVOKABLE QString value(const QString& text, const QString& value) const;

  // Any key's text by path, for C++ callers ("history.noItems"); a counted key gives its
  // text for 0 and an unknown path the path itself. Not a binding dependency: QML reads the
  // properties instead.
  QString text(const QString& path) const;

 signals:
  void languageChanged();

 private:
  static constexpr std::size_t kSectionCount = 13;

  QObject* section(std::size_t index) const;
  void fill();

  i18n::TranslationScope& scope_;
  std::array<std::unique_ptr<QQmlPropertyMap>, kSectionCount> sections_;
  int revision_ = 0;
};

}  // namespace vellicor::ui
