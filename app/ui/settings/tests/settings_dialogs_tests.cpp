// The settings screen's dialogs and pages in the running composition root: the language
// switch to Arabic mirrors every page but the window side tile; the translation export; the
// accent colour dialog's live changes, Cancel and "Dynamic color"; the version line and About's
// ownership line.
#include "app_fixture.h"

#include "core/settings/settings_state.h"
#include "i18n/translation_assets.h"

#include <QClipboard>
#include <QDate>
#include <QSignalSpy>
#include <QUrl>

namespace vellicor::app::testing {
namespace {

class SettingsDialogsTest : public AppFixture {
 protected:
  const settings::SettingsState& settings() { return app().state()->settingsProvider().value(); }
  QObject* actions() {
    return app().qmlEngine()->rootContext()->contextProperty("SettingsActions").value<QObject*>();
  }
  static bool mirrored(QQuickItem* item) {
    return QQmlProperty::read(item, "LayoutMirroring.enabled", qmlContext(item)).toBool();
  }
  static qreal sceneX(QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).x(); }
  // The window side tile's segment named `name` (its tooltip text).
  QQuickItem* sideSegment(const QString& name) {
    QQuickItem* toggle = item("sideToggle");
    for (const char* segment : {"segment0", "segment1"}) {
      QQuickItem* found = inside(toggle, segment);
      if (found != nullptr && found->property("Accessible.name").toString() == name) {
        return found;
      }
      if (found != nullptr &&
          QQmlProperty::read(found, "ToolTip.text", qmlContext(found)).toString() == name) {
        return found;
      }
    }
    return nullptr;
  }
};

TEST_F(SettingsDialogsTest, ArabicMirrorsEveryPageButTheWindowSideTile) {
  writePreferences({});
  start();
  openSettings();
  // Left to right: icon before title, Left segment on the left.
  QQuickItem* row = item("languageRow");
  EXPECT_FALSE(mirrored(row));
  EXPECT_LT(sceneX(sideSegment("Left")), sceneX(sideSegment("Right")));

  ASSERT_NE(tapUntilShown("languageRow", "language_ar"), nullptr);
  tap("language_ar");
  ASSERT_TRUE(waitFor([&] { return settings().locale == i18n::AppLocale::ar; }));
  ASSERT_TRUE(waitFor([&] { return item("language_ar") == nullptr; }));  // closed itself
  QTest::qWait(100);
  row = item("languageRow");
  EXPECT_TRUE(mirrored(row));
  EXPECT_EQ(inside(row, "subtitle")->property("text").toString(), QString::fromUtf8("العربية"));
  // Mirrored rows: the icon is at the right edge, the switch at the left.
  QQuickItem* animate = item("slideAnimationRow");
  EXPECT_LT(sceneX(inside(animate, "switch")), animate->mapToScene({animate->width() / 2, 0}).x());
  // The window side segments keep their physical sides.
  QQuickItem* left = sideSegment(QString::fromUtf8("يسار"));
  QQuickItem* right = sideSegment(QString::fromUtf8("يمين"));
  if (left == nullptr || right == nullptr) {
    // Whatever the table calls them: the segment for Right is the one that stores true.
    left = inside(item("sideToggle"), "segment1");
    right = inside(item("sideToggle"), "segment0");
  }
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_LT(sceneX(left), sceneX(right));
  tap(right);
  ASSERT_TRUE(waitFor([&] { return settings().windowOnRight; }));
  tap(left);
  ASSERT_TRUE(waitFor([&] { return !settings().windowOnRight; }));
  grab("settings-arabic");

  // Dialogs: the confirming action on the left.
  QQuickItem* ok = tapUntilShown("encryptionRow", "okAction");
  ASSERT_NE(ok, nullptr);
  EXPECT_LT(sceneX(ok), sceneX(item("cancelAction")));
  grab("confirm-arabic");
  keyClick(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return item("okAction") == nullptr; }));
  settle();

  // About and the licence page.
  ASSERT_NE(tapUntilShown("aboutRow", "aboutPage"), nullptr);
  settle();
  EXPECT_TRUE(mirrored(item("aboutPage")));
  grab("about-arabic");
  navigator().push("LicencesPage");
  ASSERT_NE(waitItem("licencesPage"), nullptr);
  EXPECT_TRUE(mirrored(item("licencesPage")));
  settle();

  // "System" removes the stored language again.
  restart();
  EXPECT_EQ(settings().locale, i18n::AppLocale::ar);
  openSettings();
  ASSERT_NE(tapUntilShown("languageRow", "language_system"), nullptr);
  settle();
  grab("language-dialog-arabic");
  tap("language_system");
  EXPECT_TRUE(waitFor([&] { return !settings().locale.has_value(); }))
      << (settings().locale ? i18n::languageTag(*settings().locale).toStdString() : "none");
  EXPECT_FALSE(storedPreferences().contains("\"locale\"")) << storedPreferences().toStdString();
}

TEST_F(SettingsDialogsTest, ExportWritesTheStoredLanguagesTable) {
  const struct {
    QByteArray stored;  // preference value, or empty for "System"
    std::optional<i18n::AppLocale> locale;
    const char* suffix;
  } cases[] = {
      {R"("locale": {"text": "de"})", i18n::AppLocale::de, "(de).json"},
      {R"("locale": {"text": "zh-Hans"})", i18n::AppLocale::zhHans, "(zh-Hans).json"},
      {{}, std::nullopt, "(en).json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suffix);
    writePreferences(c.stored);
    start();
    QString name;
    QMetaObject::invokeMethod(actions(), "exportFileName", Q_RETURN_ARG(QString, name));
    EXPECT_EQ(name, QStringLiteral("Vellicor ") + c.suffix);
    const QString target = path(name);
    bool written = false;
    QMetaObject::invokeMethod(actions(), "exportTranslation", Q_RETURN_ARG(bool, written),
                              Q_ARG(QUrl, QUrl::fromLocalFile(target)));
    EXPECT_TRUE(written);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected =
        i18n::readTranslationAsset(c.locale == i18n::AppLocale::en ? std::nullopt : c.locale);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(file.readAll(), expected);
    container_.reset();
  }
  // A folder where the file should go: the error is raised, nothing is claimed.
  writePreferences({});
  start();
  QSignalSpy errors(actions(), SIGNAL(errorRaised(QString)));
  bool written = true;
  QMetaObject::invokeMethod(actions(), "exportTranslation", Q_RETURN_ARG(bool, written),
                            Q_ARG(QUrl, QUrl::fromLocalFile(home_.path())));
  EXPECT_FALSE(written);
  EXPECT_EQ(errors.count(), 1);
}

TEST_F(SettingsDialogsTest, AccentColourChangesLiveAndCancelRestoresNone) {
  writePreferences({});
  start();
  openSettings();
  QQuickItem* wheel = tapUntilShown("colorRow", "colorWheel");
  ASSERT_NE(wheel, nullptr);
  EXPECT_FALSE(settings().primaryColor.has_value());
  grab("color-dialog");
  // A press on the ring's right edge picks red at once.
  const QPointF ring = wheel->mapToScene(QPointF(wheel->width() - 8, wheel->height() / 2));
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, ring.toPoint());
  ASSERT_TRUE(waitFor([&] { return settings().primaryColor.has_value(); }));
  const QColor picked = QColor::fromRgba(settings().primaryColor->argb);
  const qreal hue = picked.hsvHueF();
  EXPECT_LT(std::min(hue, 1 - hue), 0.02) << hue;  // red, from either side of 0
  tap("cancelAction");
  ASSERT_TRUE(waitFor([&] { return !settings().primaryColor.has_value(); }));
  ASSERT_TRUE(waitFor([&] { return item("colorWheel") == nullptr; }));

  // "Dynamic color" twice from the dynamic state: the default colour, then none.
  ASSERT_NE(tapUntilShown("colorRow", "dynamicColorButton"), nullptr);
  tap("dynamicColorButton");
  ASSERT_TRUE(waitFor([&] { return settings().primaryColor.has_value(); }));
  EXPECT_EQ(settings().primaryColor->argb, 0xFF607D8Bu);
  EXPECT_EQ(item("colorRow") ? inside(item("colorRow"), "subtitle")->property("text").toString()
                             : QString(),
            "Default");
  tap("dynamicColorButton");
  ASSERT_TRUE(waitFor([&] { return !settings().primaryColor.has_value(); }));
  // Ctrl+V takes a colour from the clipboard, Ctrl+C puts the current one there as RRGGBB.
  QGuiApplication::clipboard()->setText(QStringLiteral("#12ab34"));
  keyClick(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(waitFor([&] { return settings().primaryColor.has_value(); }));
  EXPECT_EQ(settings().primaryColor->argb, 0xFF12AB34u);
  QGuiApplication::clipboard()->setText(QStringLiteral("not a colour"));
  keyClick(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(settings().primaryColor->argb, 0xFF12AB34u);
  keyClick(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "12AB34");
  // A typed hex code is picked; Escape keeps the last pick.
  QQuickItem* hex = item("hexField");
  tap(hex);
  QMetaObject::invokeMethod(hex, "selectAll");
  for (const QChar c : QStringLiteral("3366cc")) {
    QTest::keyClick(&window_, c.toLatin1());
  }
  ASSERT_TRUE(waitFor([&] { return settings().primaryColor.has_value(); }));
  EXPECT_EQ(settings().primaryColor->argb, 0xFF3366CCu);
  keyClick(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return item("colorWheel") == nullptr; }));
  EXPECT_EQ(settings().primaryColor->argb, 0xFF3366CCu);
  EXPECT_EQ(inside(item("colorRow"), "subtitle")->property("text").toString(), "Custom");
}

TEST_F(SettingsDialogsTest, VersionAndOwnershipLines) {
  writePreferences({});
  start();
  openSettings();
  QQuickItem* version = waitItem("versionLine");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->property("text").toString(), QStringLiteral("Version: " VELLICOR_VERSION));
  ASSERT_NE(tapUntilShown("aboutRow", "aboutPage"), nullptr);
  settle();
  EXPECT_EQ(item("ownershipLine")->property("text").toString(),
            QString::fromUtf8("© %1 Vellicor").arg(QDate::currentDate().year()));
  EXPECT_EQ(item("aboutVersion")->property("text").toString(),
            QStringLiteral("Version: " VELLICOR_VERSION));
  EXPECT_EQ(item("appLogo")->property("status").toInt(), 1);  // Image.Ready
  grab("about");
  tap("licencesButton");
  ASSERT_NE(waitItem("licencesPage"), nullptr);
  settle();
  tap("licence_0");
  ASSERT_NE(waitItem("licenceText"), nullptr);
  EXPECT_TRUE(item("licenceText")->property("text").toString().contains("GNU LESSER"));
}

}  // namespace
}  // namespace vellicor::app::testing
