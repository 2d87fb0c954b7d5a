// The settings screen's dialogs and pages in the running composition root: the language
// switch to Arabic mirrors every page but the window side tile; the translation export; the
// accent colour dialog's live changes, Cancel and "Dynamic color"; the version line and About's
// ownership line.
#include "app_fixture.h"

#include "core/settings/settings_state.h"
#include "i18n/translation_assets.h"
#include "i18n/translation_registry.h"
#include "ui/history/history_controller.h"
#include "ui/settings/settings_actions.h"
#include "ui/style/theme.h"

#include <QClipboard>
#include <QDate>
#include <QSignalSpy>
#include <QUrl>

namespace vellicor::app::testing {
namespace {

class SettingsDialogsTest : public AppFixture {
 protected:
  const settings::SettingsState& settings() { return app().state()->settingsProvider().value(); }
  QObject* actions() { return app().viewModels().settingsActions; }
  // One of its controllers, as QML reaches it ("SettingsActions.language").
  QObject* actions(const char* controller) {
    return actions()->property(controller).value<QObject*>();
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
    QMetaObject::invokeMethod(actions("translationExport"), "exportFileName",
                              Q_RETURN_ARG(QString, name));
    EXPECT_EQ(name, QStringLiteral("Vellicor ") + c.suffix);
    const QString target = path(name);
    bool written = false;
    QMetaObject::invokeMethod(actions("translationExport"), "exportTranslation",
                              Q_RETURN_ARG(bool, written),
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
  QMetaObject::invokeMethod(actions("translationExport"), "exportTranslation",
                            Q_RETURN_ARG(bool, written),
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

// The hotkey rows name their keys in the language just chosen, not in the one before.
TEST_F(SettingsDialogsTest, HotkeyKeyNamesFollowTheLanguageAtOnce) {
  writePreferences(R"("locale": {"text": "es"})");
  start();
  openSettings();
  const auto caps = [&] {
    QStringList texts;
    QQuickItem* row = item("showHotkeyRow");
    QQuickItem* keys = row != nullptr ? inside(row, "keyCaps") : nullptr;
    findFirstItem(keys, [&](QQuickItem* i) {
      if (i->inherits("QQuickText")) {
        texts.append(i->property("text").toString());
      }
      return false;
    });
    return texts;
  };
  const QString spanishShift = QCoreApplication::translate("QShortcut", "Shift");
  ASSERT_NE(spanishShift, "Shift") << "qtbase_es.qm not installed?";
  EXPECT_TRUE(waitFor([&] { return caps().contains(spanishShift); }))
      << caps().join(' ').toStdString();

  // What the language dialog's row does (the dialog itself, with every language's name, is
  // opened by the Arabic test: a second one in this process can crash Qt 6.4's font fallback).
  QMetaObject::invokeMethod(actions("language"), "selectLanguage", Q_ARG(QString, "fi"));
  ASSERT_TRUE(waitFor([&] { return settings().locale == i18n::AppLocale::fi; }));
  ASSERT_TRUE(
      waitFor([&] { return app().languages()->currentAppLocale() == i18n::AppLocale::fi; }));
  const QString finnishShift = QCoreApplication::translate("QShortcut", "Shift");
  ASSERT_NE(finnishShift, spanishShift) << "qtbase_fi.qm not installed?";
  EXPECT_TRUE(waitFor([&] { return caps().contains(finnishShift); }, 2000))
      << caps().join(' ').toStdString();
  EXPECT_FALSE(caps().contains(spanishShift));
}

// Every screen's errors show in the window's one snack bar: docked at the bottom over the page
// on top and over an open dialog (which stays open when the bar is closed), in the error
// colour; the next error replaces the shown one, which goes after 4 s.
TEST_F(SettingsDialogsTest, ErrorsOfEveryScreenShowInTheSnackBarOverPagesAndDialogs) {
  writePreferences({});
  start();
  ui::HistoryController* history = app().viewModels().historyController;
  ASSERT_NE(history, nullptr);
  const QColor errorColour = app().viewModels().theme->property("error").value<QColor>();
  const auto shown = [&](QQuickItem* bar) {
    return bar != nullptr && bar->isVisible() && bar->height() > 0;
  };
  const auto message = [&](QQuickItem* bar) { return bar->property("message").toString(); };
  const auto failExport = [&] {
    bool written = true;
    QMetaObject::invokeMethod(actions("translationExport"), "exportTranslation",
                              Q_RETURN_ARG(bool, written),
                              Q_ARG(QUrl, QUrl::fromLocalFile(home_.path())));
    EXPECT_FALSE(written);
  };

  // On the history page: the next error replaces the shown one, which stays for 4 s.
  ensureShown();
  history->showErrorSnackBar(QStringLiteral("first failure"));
  history->showErrorSnackBar(QStringLiteral("Cannot share: no mail program"));
  QQuickItem* bar = waitItem("errorSnackBar", 2000);
  ASSERT_TRUE(shown(bar));
  EXPECT_EQ(message(bar), "Cannot share: no mail program");
  EXPECT_EQ(bar->mapToScene(QPointF(0, bar->height())).y(), window_.height());
  EXPECT_EQ(bar->width(), window_.width());
  EXPECT_EQ(bar->property("color").value<QColor>(), errorColour);
  QTest::qWait(3500);
  EXPECT_TRUE(shown(bar));
  EXPECT_TRUE(waitFor([&] { return !shown(item("errorSnackBar")); }, 1500));

  // On the settings page: a failed export (the chosen file is a folder).
  openSettings();
  failExport();
  bar = waitItem("errorSnackBar", 2000);
  ASSERT_TRUE(shown(bar));
  EXPECT_TRUE(message(bar).startsWith(home_.path())) << message(bar).toStdString();
  EXPECT_EQ(bar->mapToScene(QPointF(0, bar->height())).y(), window_.height());
  EXPECT_EQ(item("errorMessage"), nullptr);  // no tooltip besides

  // Over a dialog: the bar is on top and its close button closes only the bar.
  ASSERT_NE(tapUntilShown("historyDepthRow", "limitField"), nullptr);
  settle();
  failExport();
  bar = waitItem("errorSnackBar", 2000);
  ASSERT_TRUE(shown(bar));
  tap("errorSnackBarClose");
  EXPECT_TRUE(waitFor([&] { return !shown(item("errorSnackBar")); }, 2000));
  QTest::qWait(300);
  EXPECT_NE(item("limitField"), nullptr) << "the dialog closed with the bar";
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
