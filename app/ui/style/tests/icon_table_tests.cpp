#include "ui/style/icon_table.h"
#include "ui/style/testing/fake_dark_preference.h"
#include "ui/style/theme.h"

#include <QFile>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QRawFont>

#include <gtest/gtest.h>

#include <memory>

namespace vellicor::style {
namespace {

QRawFont rawFont(IconFont font) {
  QFile file(QString::fromLatin1(iconFontFile(font).resource));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << iconFontFile(font).resource;
  return QRawFont(file.readAll(), 24);
}

TEST(IconTableTest, EveryMeaningIsAGlyphOfItsFont) {
  const QRawFont fonts[] = {rawFont(IconFont::material), rawFont(IconFont::community),
                            rawFont(IconFont::own)};
  for (const IconFontFile& file : iconFontFiles()) {
    const QRawFont& raw = fonts[static_cast<int>(file.font)];
    ASSERT_TRUE(raw.isValid()) << file.resource;
    EXPECT_EQ(raw.familyName(), QString::fromLatin1(file.family)) << file.resource;
  }
  for (const IconSpec& icon : iconSpecs()) {
    EXPECT_TRUE(fonts[static_cast<int>(icon.font)].supportsCharacter(uint(icon.codePoint)))
        << icon.name << " U+" << std::hex << uint(icon.codePoint);
  }
}

TEST(IconTableTest, AnswersGlyphAndFamilyByMeaning) {
  IconTable icons;
  ASSERT_TRUE(icons.fontsLoaded());
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Material Design Icons")));
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Vellicor Icons")));

  EXPECT_EQ(icons.glyph(QStringLiteral("close")), QString(QChar(0xE5CD)));
  EXPECT_EQ(icons.family(QStringLiteral("close")), QStringLiteral("Material Icons"));
  const QString share = icons.glyph(QStringLiteral("share"));
  EXPECT_EQ(share.size(), 2);  // a surrogate pair
  EXPECT_EQ(share.toUcs4().value(0), 0xF0497u);
  EXPECT_EQ(icons.family(QStringLiteral("share")), QStringLiteral("Material Design Icons"));
  EXPECT_EQ(icons.glyph(QStringLiteral("clearHistory")), QString(QChar(0xE904)));
  EXPECT_EQ(icons.family(QStringLiteral("clearHistory")), QStringLiteral("Vellicor Icons"));
  EXPECT_TRUE(icons.mirrorsInRightToLeft(QStringLiteral("about")));
  EXPECT_FALSE(icons.mirrorsInRightToLeft(QStringLiteral("sideLeft")));

  EXPECT_FALSE(icons.contains(QStringLiteral("nope")));
  EXPECT_TRUE(icons.glyph(QStringLiteral("nope")).isEmpty());
  EXPECT_TRUE(icons.family(QStringLiteral("")).isEmpty());
  EXPECT_EQ(findIcon("clos"), nullptr);
  EXPECT_EQ(findIcon("zzz"), nullptr);
}

class AppIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tr.insert(QStringLiteral("rightToLeft"), false);
    engine.rootContext()->setContextProperty(QStringLiteral("Theme"), &theme);
    engine.rootContext()->setContextProperty(QStringLiteral("Icons"), &icons);
    engine.rootContext()->setContextProperty(QStringLiteral("Tr"), &tr);
  }

  std::unique_ptr<QQuickItem> create(const QString& name) {
    QQmlComponent component(&engine, QUrl::fromLocalFile(VELLICOR_QML_DIR "/controls/AppIcon.qml"));
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{"name", name}}));
    EXPECT_NE(object, nullptr) << component.errorString().toStdString();
    return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(object.release()));
  }

  testing::FakeDarkPreference desktop;
  Theme theme{desktop};
  IconTable icons;
  QQmlPropertyMap tr;
  QQmlEngine engine;
};

TEST_F(AppIconTest, DrawsTheMeaningsGlyphInThemeSizeAndMirrorsByTheTable) {
  auto back = create(QStringLiteral("back"));
  auto close = create(QStringLiteral("close"));
  ASSERT_TRUE(back && close);
  EXPECT_EQ(back->property("text").toString(), icons.glyph(QStringLiteral("back")));
  EXPECT_EQ(back->property("font").value<QFont>().family(), QStringLiteral("Material Icons"));
  EXPECT_EQ(back->width(), theme.iconSize());
  EXPECT_EQ(back->property("color").value<QColor>(), theme.onSurfaceVariant());
  EXPECT_FALSE(back->property("mirrored").toBool());

  tr.insert(QStringLiteral("rightToLeft"), true);
  EXPECT_TRUE(back->property("mirrored").toBool());
  EXPECT_FALSE(close->property("mirrored").toBool());

  close->setProperty("size", 16);
  EXPECT_EQ(close->height(), 16);
  EXPECT_EQ(close->property("font").value<QFont>().pixelSize(), 16);
}

}  // namespace
}  // namespace vellicor::style
