#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vellicor::style {

// The three icon fonts, bundled under ":/assets/fonts".
enum class IconFont { material, community, own };

// One icon by meaning: its font, its code point there, and whether it is drawn mirrored in a
// right-to-left layout.
struct IconSpec {
  std::string_view name;
  IconFont font;
  char32_t codePoint;
  bool mirrorsInRightToLeft = false;
};

// Every icon the views use, by meaning, in name order (see README.md for the list).
std::span<const IconSpec> iconSpecs();
// The icon of that meaning, or null.
const IconSpec* findIcon(std::string_view name);

struct IconFontFile {
  IconFont font;
  const char* resource;  // ":/assets/fonts/..."
  const char* family;    // the family the file declares
};
std::span<const IconFontFile> iconFontFiles();
const IconFontFile& iconFontFile(IconFont font);

// The icon table as QML sees it, the QML singleton `Icons`: glyph text and font family
// by meaning. Creating it registers the three bundled fonts with the application's font
// database (needs a QGuiApplication); destroying it removes them again. An unknown name
// answers an empty glyph and logs one warning per name. UI thread only.
class IconTable : public QObject {
  Q_OBJECT

 public:
  explicit IconTable(QObject* parent = nullptr);
  ~IconTable() override;
  IconTable(const IconTable&) = delete;
  IconTable& operator=(const IconTable&) = delete;

  // The glyph as text (one code point, a surrogate pair for the community font).
  Q_INVOKABLE QString glyph(const QString& name) const;
  Q_INVOKABLE QString family(const QString& name) const;
  Q_INVOKABLE bool mirrorsInRightToLeft(const QString& name) const;
  Q_INVOKABLE bool contains(const QString& name) const;

  // Whether all three fonts were registered.
  bool fontsLoaded() const;

 private:
  const IconSpec* lookup(const QString& name) const;

  std::array<int, 3> fontIds_{-1, -1, -1};
  mutable QStringList warned_;
};

}  // namespace vellicor::style
