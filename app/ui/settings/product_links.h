#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace vellicor::ui {

// What the settings and About pages show of the product beyond its settings: the maker's web
// pages, opened in the browser, and the logo asset for the screen. UI thread only.
class ProductLinks : public QObject {
  Q_OBJECT

 public:
  using OpenUrl = std::function<void(const QUrl&)>;

  // Empty `openUrl`: the pages are not opened.
  explicit ProductLinks(OpenUrl openUrl, QObject* parent = nullptr);

  // The pages by name: "encryption", "feedback", "homepage", "site", "terms", "privacy";
  // invalid for any other name, which opens nothing.
  static QUrl webPage(const QString& page);
  Q_INVOKABLE void openWebPage(const QString& page);
  Q_INVOKABLE QString webSiteLabel() const;

  // The logo asset for a device pixel ratio ("qrc:/assets/img/app_icon-512.png").
  Q_INVOKABLE static QString logoAsset(qreal devicePixelRatio);

 private:
  OpenUrl openUrl_;
};

}  // namespace vellicor::ui
