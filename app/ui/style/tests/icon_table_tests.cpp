/*
 * Tests the icon table against the bundled fonts, then through IconTable and the AppIcon QML
 * control. The font tests read the resource files directly with QRawFont. They check that every
 * meaning has its glyph, that no unused glyphs remain, that subsets draw exactly like the full
 * fonts, and that each family resolves to its bundled file. The AppIcon fixture builds the theme,
 * icon table and translations that the view models need, then creates AppIcon components in a
 * QQmlEngine.
 */
#include "i18n/translation_registry.h"
#include "i18n/translation_scope.h"
#include "ui/qml/view_models.h"
#include "ui/style/icon_table.h"
#include "ui/style/testing/fake_dark_preference.h"
#include "ui/style/theme.h"
#include "ui/texts/qml_translations.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRawFont>
#include <QtEndian>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

// Links the statically built QML module, so the qrc:/Vellicor files are available to the engine.
Q_IMPORT_QML_PLUGIN(VellicorPlugin)

namespace vellicor::style {
namespace {

// The whole file is read into memory at pixel size 24. A missing resource is reported as a test
// failure, and the caller then gets an invalid QRawFont.
QRawFont rawFont(IconFont font) {
  QFile file(QString::fromLatin1(iconFontFile(font).resource));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << iconFontFile(font).resource;
  return QRawFont(file.readAll(), 24);
}

// Formats a rectangle as "x,y wxh" so that a mismatch message shows both boxes.
std::string describe(const QRectF& r) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .toStdString();
}

// The number of glyphs the font holds, from its 'maxp' table.
int glyphCount(const QRawFont& font) {
  // Following the OpenType layout, maxp holds numGlyphs as a big-endian 16-bit value at byte
  // offset 4. A table shorter than 6 bytes answers -1.
  const QByteArray maxp = font.fontTable("maxp");
  return maxp.size() >= 6 ? qFromBigEndian<quint16>(maxp.constData() + 4) : -1;
}

// The bundled fonts are cut down to the table's code points (assets/fonts/make_icon_subsets.py):
// a meaning added to the table needs its glyph in the font, and a glyph no meaning uses is
// dead weight the font database still scans at start-up.
TEST(IconTableTest, EveryMeaningIsAGlyphOfItsFont) {
  const QRawFont fonts[] = {rawFont(IconFont::material), rawFont(IconFont::community),
                            rawFont(IconFont::own)};
  for (const IconFontFile& file : iconFontFiles()) {
    // The array is indexed by enum value and built in enum order, so fonts[i] is the font of
    // IconFont i.
    const QRawFont& raw = fonts[static_cast<int>(file.font)];
    ASSERT_TRUE(raw.isValid()) << file.resource;
    EXPECT_EQ(raw.familyName(), QString::fromLatin1(file.family)) << file.resource;
  }
  for (const IconSpec& icon : iconSpecs()) {
    EXPECT_TRUE(fonts[static_cast<int>(icon.font)].supportsCharacter(uint(icon.codePoint)))
        << icon.name << " U+" << std::hex << uint(icon.codePoint);
  }
  for (const IconFontFile& file : iconFontFiles()) {
    // A set, because several meanings may share a code point. For example, the own font's two
    // meanings both use 0xE904, so the set holds 1 and the font may hold at most 2 glyphs.
    std::set<char32_t> codePoints;
    for (const IconSpec& icon : iconSpecs()) {
      if (icon.font == file.font) {
        codePoints.insert(icon.codePoint);
      }
    }
    // .notdef and one glyph per code point.
    EXPECT_LE(glyphCount(fonts[static_cast<int>(file.font)]), int(codePoints.size()) + 1)
        << file.resource << " holds glyphs the table does not use";
  }
}

// The subsets must draw every icon as the full font they were cut from (outline, advance, and
// the hinted bitmap at the icon sizes the views use).
TEST(IconTableTest, EveryIconDrawsAsFromTheFullFont) {
  // Only fonts cut from a full source are compared. The application's own font has no full source.
  const std::pair<IconFont, const char*> sources[] = {
      {IconFont::material, "MaterialIcons-Regular.ttf"},
      {IconFont::community, "MaterialDesignIcons.ttf"},
  };
  for (const auto& [font, fileName] : sources) {
    // VELLICOR_FONT_SOURCES_DIR is supplied by the build as the folder of the full source fonts.
    QFile file(QStringLiteral(VELLICOR_FONT_SOURCES_DIR "/") + QString::fromLatin1(fileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fileName;
    const QByteArray fullData = file.readAll();
    // Hinting can differ between sizes, so each icon size the views use is compared separately.
    for (const int pixelSize : {16, 24}) {
      const QRawFont full(fullData, pixelSize);
      QRawFont subset = rawFont(font);
      subset.setPixelSize(pixelSize);
      for (const IconSpec& icon : iconSpecs()) {
        if (icon.font != font) {
          continue;
        }
        const QString text = QString::fromUcs4(&icon.codePoint, 1);
        // Glyph indexes differ between the full font and the subset, so each font's own index is
        // resolved from the same text and compared only through the drawing.
        const QList<quint32> fullGlyph = full.glyphIndexesForString(text);
        const QList<quint32> subsetGlyph = subset.glyphIndexesForString(text);
        ASSERT_EQ(fullGlyph.size(), 1) << icon.name;
        ASSERT_EQ(subsetGlyph.size(), 1) << icon.name;
        const std::string where =
            std::string(icon.name) + " at " + std::to_string(pixelSize) + " px";
        EXPECT_EQ(full.advancesForGlyphIndexes(fullGlyph),
                  subset.advancesForGlyphIndexes(subsetGlyph))
            << where;
        const QRectF fullBox = full.boundingRect(fullGlyph[0]);
        const QRectF subsetBox = subset.boundingRect(subsetGlyph[0]);
        EXPECT_TRUE(fullBox == subsetBox)
            << where << ": " << describe(fullBox) << " in the full font, " << describe(subsetBox);
        EXPECT_TRUE(full.pathForGlyph(fullGlyph[0]) == subset.pathForGlyph(subsetGlyph[0]))
            << where;
        EXPECT_TRUE(full.alphaMapForGlyph(fullGlyph[0], QRawFont::PixelAntialiasing) ==
                    subset.alphaMapForGlyph(subsetGlyph[0], QRawFont::PixelAntialiasing))
            << where;
      }
    }
  }
}

// A system font of the same family would win the match, and the views would draw from the
// system's file: every family the table names must resolve to its bundled file.
TEST(IconTableTest, EachFamilyDrawsFromItsBundledFile) {
  IconTable icons;
  ASSERT_TRUE(icons.fontsLoaded());
  for (const IconFontFile& file : iconFontFiles()) {
    const QRawFont bundled = rawFont(file.font);
    QFont font(QString::fromLatin1(file.family));
    font.setPixelSize(24);
    // fromFont resolves the family through the font database the way drawing does. Comparing the
    // glyf tables then shows which file it picked.
    const QRawFont drawn = QRawFont::fromFont(font);
    ASSERT_TRUE(drawn.isValid()) << file.family;
    EXPECT_EQ(drawn.familyName(), QString::fromLatin1(file.family));
    EXPECT_TRUE(drawn.fontTable("glyf") == bundled.fontTable("glyf"))
        << file.family << " resolves to a file other than " << file.resource;
  }
}

TEST(IconTableTest, AnswersGlyphAndFamilyByMeaning) {
  IconTable icons;
  ASSERT_TRUE(icons.fontsLoaded());
  for (const IconFontFile& file : iconFontFiles()) {
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(file.family)))
        << file.family;
  }

  // 0xE5CD lies below 0x10000, so the glyph is a single QChar.
  EXPECT_EQ(icons.glyph(QStringLiteral("close")), QString(QChar(0xE5CD)));
  EXPECT_EQ(icons.family(QStringLiteral("close")), QStringLiteral("Vellicor Material Icons"));
  const QString share = icons.glyph(QStringLiteral("share"));
  EXPECT_EQ(share.size(), 2);  // a surrogate pair
  EXPECT_EQ(share.toUcs4().value(0), 0xF0497u);
  EXPECT_EQ(icons.family(QStringLiteral("share")), QStringLiteral("Vellicor Community Icons"));
  EXPECT_EQ(icons.glyph(QStringLiteral("clearHistory")), QString(QChar(0xE904)));
  EXPECT_EQ(icons.family(QStringLiteral("clearHistory")), QStringLiteral("Vellicor Icons"));
  EXPECT_TRUE(icons.mirrorsInRightToLeft(QStringLiteral("about")));
  EXPECT_FALSE(icons.mirrorsInRightToLeft(QStringLiteral("sideLeft")));

  // contains does not warn. glyph and family with unknown or empty names answer empty and each log
  // one warning.
  EXPECT_FALSE(icons.contains(QStringLiteral("nope")));
  EXPECT_TRUE(icons.glyph(QStringLiteral("nope")).isEmpty());
  EXPECT_TRUE(icons.family(QStringLiteral("")).isEmpty());
  // "clos" is a prefix of "close" and must not match it. "zzz" sorts past every entry.
  EXPECT_EQ(findIcon("clos"), nullptr);
  EXPECT_EQ(findIcon("zzz"), nullptr);
}

class AppIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting in English keeps the layout left-to-right until the test switches it.
    registry.setLocale(i18n::AppLocale::en);
    engine.addImportPath(QStringLiteral("qrc:/"));
    ui::registerViewModels(engine, {.theme = &theme, .icons = &icons, .tr = &tr});
  }

  // The name is set as an initial property, so it is in place before the component completes and
  // its bindings first evaluate.
  std::unique_ptr<QQuickItem> create(const QString& name) {
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Vellicor/controls/AppIcon.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{"name", name}}));
    EXPECT_NE(object, nullptr) << component.errorString().toStdString();
    return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(object.release()));
  }

  // Order matters: members are built top to bottom and destroyed in reverse. Theme needs desktop,
  // scope needs registry and tr needs scope, and the engine comes last so it is destroyed before
  // the objects its context refers to.
  testing::FakeDarkPreference desktop;
  Theme theme{desktop};
  IconTable icons;
  i18n::TranslationRegistry registry;
  i18n::TranslationScope scope{registry};
  ui::QmlTranslations tr{scope};
  QQmlEngine engine;
};

TEST_F(AppIconTest, DrawsTheMeaningsGlyphInThemeSizeAndMirrorsByTheTable) {
  auto back = create(QStringLiteral("back"));
  auto close = create(QStringLiteral("close"));
  ASSERT_TRUE(back && close);
  EXPECT_EQ(back->property("text").toString(), icons.glyph(QStringLiteral("back")));
  EXPECT_EQ(back->property("font").value<QFont>().family(),
            QStringLiteral("Vellicor Material Icons"));
  EXPECT_EQ(back->width(), theme.iconSize());
  EXPECT_EQ(back->property("color").value<QColor>(), theme.onSurfaceVariant());
  EXPECT_FALSE(back->property("mirrored").toBool());

  // A right-to-left locale mirrors only meanings marked for it. back is marked and close is not.
  registry.setLocale(i18n::AppLocale::ar);
  EXPECT_TRUE(back->property("mirrored").toBool());
  EXPECT_FALSE(close->property("mirrored").toBool());

  // Setting size drives both the item's height and the font's pixel size.
  close->setProperty("size", 16);
  EXPECT_EQ(close->height(), 16);
  EXPECT_EQ(close->property("font").value<QFont>().pixelSize(), 16);
}

}  // namespace
}  // namespace vellicor::style
