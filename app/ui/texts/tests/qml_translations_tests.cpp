/*
 * Tests QmlTranslations through a real QQmlEngine: each test compiles a small QML document that
 * reads `Tr`, changes the registry's locale and checks that the bound properties are re-evaluated.
 * The fixture's declaration order makes the registry outlive the scope and the scope outlive the
 * translations object. The engine, declared last, is destroyed first, before the object its
 * context refers to.
 */
#include "ui/texts/qml_translations.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace vellicor::ui {
namespace {

using i18n::AppLocale;

class QmlTranslationsTest : public ::testing::Test {
 protected:
  // `tr` is exposed as a context property named Tr, so the documents reach it without an import.
  void SetUp() override { engine.rootContext()->setContextProperty(QStringLiteral("Tr"), &tr); }

  std::unique_ptr<QObject> create(const QByteArray& qml) {
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test.qml")));
    std::unique_ptr<QObject> object(component.create());
    // A failed compile or creation yields null, and the component's error text then appears in the
    // test output.
    EXPECT_NE(object, nullptr) << component.errorString().toStdString();
    return object;
  }

  i18n::TranslationRegistry registry;
  i18n::TranslationScope scope{registry};
  QmlTranslations tr{scope};
  QQmlEngine engine;
};

TEST_F(QmlTranslationsTest, BoundTextsFollowTheLanguage) {
  auto view = create(R"(
    import QtQml
    QtObject {
      property string plain: Tr.history.noItems
      property string deleteText: Tr.common.delete
      property string counted: Tr.plural(Tr.time.hours, 5)
      property string zero: Tr.plural(Tr.time.hours, 0)
      property string version: Tr.value(Tr.about.version, "1.0.5")
      property string product: Tr.productName
      property bool rtl: Tr.rightToLeft
      property string tag: Tr.languageTag
    })");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->property("plain").toString(), QStringLiteral("No items"));
  EXPECT_EQ(view->property("deleteText").toString(), QStringLiteral("Delete"));
  EXPECT_EQ(view->property("counted").toString(), QStringLiteral("5 hours"));
  EXPECT_EQ(view->property("version").toString(), QStringLiteral("Version: 1.0.5"));
  EXPECT_EQ(view->property("product").toString(), QStringLiteral("Vellicor"));
  EXPECT_FALSE(view->property("rtl").toBool());

  QSignalSpy changes(&tr, &QmlTranslations::languageChanged);
  registry.setLocale(AppLocale::de);
  // A single locale change must notify exactly once, and revision counts it, going from 0 to 1.
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(tr.revision(), 1);
  EXPECT_EQ(view->property("plain").toString(), QStringLiteral("Keine Einträge"));
  EXPECT_EQ(view->property("counted").toString(), QStringLiteral("5 Stunden"));
  EXPECT_EQ(view->property("tag").toString(), QStringLiteral("de"));

  registry.setLocale(AppLocale::ar);
  EXPECT_TRUE(view->property("rtl").toBool());
  EXPECT_EQ(tr.layoutDirection(), Qt::RightToLeft);
  // A binding with count 0 must also follow the switch, not only the earlier count of 5.
  EXPECT_EQ(view->property("zero").toString(), QStringLiteral("0 ساعة"));
  // Comparing with text() ties the QML binding to the C++ lookup instead of to a fixed string.
  EXPECT_EQ(view->property("plain").toString(), tr.text(QStringLiteral("history.noItems")));

  registry.setLocale(AppLocale::en);
  EXPECT_EQ(view->property("plain").toString(), QStringLiteral("No items"));
  EXPECT_FALSE(view->property("rtl").toBool());
}

TEST_F(QmlTranslationsTest, EveryKeyIsReachableAndTheMapsAreReadOnly) {
  // Each path in kTextKeys gets its own document, so a key that is missing from its section map
  // fails under its own path.
  for (const i18n::TextKeyInfo& info : i18n::kTextKeys) {
    const QString path = QString::fromLatin1(info.path.data(), qsizetype(info.path.size()));
    const QString expression = QStringLiteral("Tr.") + path;
    auto view = create("import QtQml\nQtObject { property var v: " + expression.toUtf8() + " }");
    ASSERT_TRUE(view);
    const QVariant value = view->property("v");
    EXPECT_TRUE(value.isValid() && !value.isNull()) << info.path;
    // Counted keys evaluate to an opaque token, so only the other kinds are compared with text();
    // for a counted key, the only check is that the value is valid and not null.
    if (info.kind != i18n::TextKind::counted) {
      EXPECT_EQ(value.toString(), tr.text(path)) << info.path;
    }
  }

  // The write runs in onCompleted; afterwards the section must still report the English text.
  auto writer = create(R"(
    import QtQml
    QtObject { Component.onCompleted: Tr.history.noItems = "changed" })");
  ASSERT_TRUE(writer);
  EXPECT_EQ(tr.history()->property("noItems").toString(), QStringLiteral("No items"));
}

TEST_F(QmlTranslationsTest, MisusedCallsAnswerEmptyOrThePath) {
  auto view = create(R"(
    import QtQml
    QtObject {
      property string fromText: Tr.plural(Tr.history.noItems, 2)
      property string fromPath: Tr.plural("time.hours", 2)
      property string unbound: Tr.value("no placeholder", "x")
    })");
  ASSERT_TRUE(view);
  // plural() returns empty both for plain text and for a path string; only a token taken from a
  // section map is accepted.
  EXPECT_EQ(view->property("fromText").toString(), QString());
  EXPECT_EQ(view->property("fromPath").toString(), QString());
  EXPECT_EQ(view->property("unbound").toString(), QStringLiteral("no placeholder"));
  EXPECT_EQ(tr.text(QStringLiteral("history.nothing")), QStringLiteral("history.nothing"));
  // text() on a counted key gives its form for 0, here in English.
  EXPECT_EQ(tr.text(QStringLiteral("time.hours")), QStringLiteral("0 hours"));
}

}  // namespace
}  // namespace vellicor::ui
