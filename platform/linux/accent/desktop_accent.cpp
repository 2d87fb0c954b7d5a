/*
 * Finds the desktop accent colour from two sources: the settings portal over D-Bus and KDE's
 * kdeglobals files. The portal path unwraps the reply's variants, checks for a structure of three
 * doubles and turns each fraction into a 0-255 channel. The KDE path lists candidate files from
 * the XDG variables, reads each bounded regular file and parses its [General] group. It stops at
 * the first file that yields a colour.
 */
#include "accent/desktop_accent.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcessEnvironment>

#include <cmath>

namespace vellicor::platform::linux_desktop {

namespace {

constexpr qint64 kMaxConfigBytes = 1 << 20;

// Rounds value*255: 0.24 gives 61.2, which becomes 61. NaN, infinities and anything outside 0..1,
// such as the portal's -1, give none.
std::optional<int> channelOfFraction(double value) {
  if (!std::isfinite(value) || value < 0.0 || value > 1.0) {
    return std::nullopt;
  }
  return static_cast<int>(std::lround(value * 255.0));
}

std::optional<theme::Argb> colourOfValue(const QString& text) {
  const QString value = text.trimmed();
  // Only "#" with exactly six more characters is read as hex, OR-ed with opaque alpha, so
  // "#e95420" gives 0xFFE95420. A shorter "#e9542" falls through to the comma form and fails
  // there.
  if (value.startsWith('#') && value.size() == 7) {
    bool ok = false;
    const uint rgb = value.mid(1).toUInt(&ok, 16);
    return ok ? std::optional<theme::Argb>(0xFF000000u | rgb) : std::nullopt;
  }
  const QStringList parts = value.split(',');
  if (parts.size() != 3) {
    return std::nullopt;
  }
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    channels[i] = parts[i].trimmed().toInt(&ok);
    // Each of the three parts must be a whole number from 0 to 255 after trimming.
    if (!ok || channels[i] < 0 || channels[i] > 255) {
      return std::nullopt;
    }
  }
  return theme::argbFromRgb(channels[0], channels[1], channels[2]);
}

}  // namespace

std::optional<theme::Argb> portalAccentColor(QDBusConnection bus, int timeoutMs) {
  if (!bus.isConnected()) {
    return std::nullopt;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.portal.Desktop"),
      QStringLiteral("/org/freedesktop/portal/desktop"),
      QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
  call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("accent-color");
  const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    return std::nullopt;
  }
  // Read wraps the value in one variant more than the setting's own.
  QVariant value = reply.arguments().constFirst();
  // Unwraps at most four nested variants, which bounds the loop for a reply that keeps nesting.
  for (int depth = 0; depth < 4 && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth) {
    value = value.value<QDBusVariant>().variant();
  }
  if (value.userType() != qMetaTypeId<QDBusArgument>()) {
    return std::nullopt;
  }
  const QDBusArgument argument = value.value<QDBusArgument>();
  // Checking the signature first means the extraction below runs only on a structure of exactly
  // three doubles.
  if (argument.currentSignature() != QLatin1String("(ddd)")) {
    return std::nullopt;
  }
  double red = 0;
  double green = 0;
  double blue = 0;
  argument.beginStructure();
  argument >> red >> green >> blue;
  argument.endStructure();
  const auto r = channelOfFraction(red);
  const auto g = channelOfFraction(green);
  const auto b = channelOfFraction(blue);
  if (!r || !g || !b) {
    return std::nullopt;
  }
  return theme::argbFromRgb(*r, *g, *b);
}

std::optional<theme::Argb> parseKdeAccentColor(const QByteArray& kdeglobals) {
  bool inGeneral = false;
  std::optional<theme::Argb> found;
  for (const QByteArray& raw : kdeglobals.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    // Every group header resets the state, so only lines between "[General]" and the next header
    // count.
    if (line.startsWith('[')) {
      inGeneral = line == QLatin1String("[General]");
      continue;
    }
    if (!inGeneral || line.startsWith('#') || line.startsWith(';')) {
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    // equals > 0 requires a non-empty key. A later AccentColor line replaces an earlier one even
    // when its value is invalid, which leaves none.
    if (equals > 0 && line.left(equals).trimmed() == QLatin1String("AccentColor")) {
      found = colourOfValue(line.mid(equals + 1));  // a later line of the group wins
    }
  }
  return found;
}

QStringList kdeglobalsFiles() {
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  QString home = env.value(QStringLiteral("XDG_CONFIG_HOME"));
  // A relative XDG_CONFIG_HOME is treated like an empty one and replaced by ~/.config.
  if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
    home = QDir::homePath() + QStringLiteral("/.config");
  }
  QStringList files{home + QStringLiteral("/kdeglobals")};
  QStringList dirs = env.value(QStringLiteral("XDG_CONFIG_DIRS")).split(':', Qt::SkipEmptyParts);
  if (dirs.isEmpty()) {
    dirs = {QStringLiteral("/etc/xdg")};
  }
  for (const QString& dir : dirs) {
    if (QDir::isAbsolutePath(dir)) {
      files.append(dir + QStringLiteral("/kdeglobals"));
    }
  }
  return files;
}

std::optional<theme::Argb> kdeAccentColor(const QStringList& files) {
  for (const QString& path : files) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxConfigBytes) {
      continue;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      continue;
    }
    // The read is capped at 1 MiB even if the file grew after the size check. A file without a
    // valid colour moves the search on to the next path.
    if (const auto colour = parseKdeAccentColor(file.read(kMaxConfigBytes))) {
      return colour;
    }
  }
  return std::nullopt;
}

}  // namespace vellicor::platform::linux_desktop
