/*
 * Maps page names to the product's web addresses, opens them through the injected callback, and
 * picks a logo resolution from the device pixel ratio.
 */
#include "ui/settings/product_links.h"

#include <cmath>

namespace vellicor::ui {

ProductLinks::ProductLinks(OpenUrl openUrl, QObject* parent)
    : QObject(parent), openUrl_(std::move(openUrl)) {}

QUrl ProductLinks::webPage(const QString& page) {
  static const QString site = QStringLiteral("https://vellicor.app");
  if (page == QLatin1String("encryption")) {
    return QUrl(site + QStringLiteral("/docs/encryption"));
  }
  if (page == QLatin1String("feedback")) {
    return QUrl(site + QStringLiteral("/contact"));
  }
  if (page == QLatin1String("homepage")) {
    return QUrl(site);
  }
  if (page == QLatin1String("terms")) {
    return QUrl(site + QStringLiteral("/terms"));
  }
  if (page == QLatin1String("privacy")) {
    return QUrl(site + QStringLiteral("/privacy"));
  }
  if (page == QLatin1String("site")) {
    return QUrl(QStringLiteral("https://vellicor.app"));
  }
  // Any other name gives an empty, invalid URL, which openWebPage ignores.
  return {};
}

void ProductLinks::openWebPage(const QString& page) {
  const QUrl url = webPage(page);
  if (url.isValid() && openUrl_) {
    openUrl_(url);
  }
}

QString ProductLinks::webSiteLabel() const {
  // The label is the site page's host name alone, without scheme or path.
  return webPage(QStringLiteral("site")).host();
}

QString ProductLinks::logoAsset(qreal devicePixelRatio) {
  const qreal size = 256 * devicePixelRatio;
  // Compares the logo's pixel size with the asset sizes. A ratio of 1 gives 256 and the 256 asset,
  // 1.5 gives 384 and the 512 asset, and 3 gives 768 and the 1024 asset. NaN fails both tests and
  // also gets 1024.
  if (!std::isnan(size) && size <= 256) {
    return QStringLiteral("qrc:/assets/img/app_icon-256.png");
  }
  if (!std::isnan(size) && size <= 512) {
    return QStringLiteral("qrc:/assets/img/app_icon-512.png");
  }
  return QStringLiteral("qrc:/assets/img/app_icon-1024.png");
}

}  // namespace vellicor::ui
