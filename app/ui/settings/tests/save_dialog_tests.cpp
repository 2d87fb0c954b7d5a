// The translation export's save dialog in the running composition root, as a user goes
// through it. A process of its own: Qt 6.4 can crash in a font fallback once an earlier
// composition root in the same process has removed its bundled fonts (see desktop_test_main).
#include "app_fixture.h"

#include "app/save_file_dialog.h"
#include "i18n/translation_assets.h"
#include "i18n/translation_registry.h"
#include "ui/settings/settings_actions.h"

namespace vellicor::app::testing {
namespace {

using SaveDialogTest = AppFixture;

// The export as a user does it: the language dialog's button opens the save dialog in a
// window of its own, titled and filled in as the export asks; Save writes the typed name,
// Cancel writes nothing.
TEST_F(SaveDialogTest, TheSaveDialogWritesTheTypedFileAndCancelWritesNothing) {
  writePreferences({});
  start();
  openSettings();
  ASSERT_NE(tapUntilShown("languageRow", "editTranslationButton"), nullptr);
  const auto openDialog = [&]() -> QQuickWindow* {
    tap("editTranslationButton");
    QQuickWindow* dialog = nullptr;
    waitFor([&] {
      dialog = app().saveFileDialog() != nullptr ? app().saveFileDialog()->window() : nullptr;
      return dialog != nullptr && dialog->isExposed() &&
             findShownItem(dialog->contentItem(), "fileNameTextField") != nullptr;
    });
    return dialog;
  };
  const auto button = [](QQuickWindow* dialog, const QString& text) {
    return findFirstItem(dialog->contentItem(), [&](QQuickItem* item) {
      return item->inherits("QQuickAbstractButton") && item->isVisible() &&
             item->property("text").toString() == text;
    });
  };
  const auto click = [](QQuickWindow* dialog, QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  };
  const auto typeName = [&](QQuickWindow* dialog, const QString& name) {
    QQuickItem* field = findShownItem(dialog->contentItem(), "fileNameTextField");
    click(dialog, field);
    QTest::keyClick(dialog, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : name) {
      QTest::keyClick(dialog, c.toLatin1());
    }
    EXPECT_TRUE(waitFor([&] { return field->property("text").toString() == name; }));
  };

  QQuickWindow* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title(), app().languages()->currentTranslations().language().editTranslation());
  EXPECT_GE(dialog->width(), 600);  // far wider than the pop-up
  EXPECT_EQ(findShownItem(dialog->contentItem(), "fileNameTextField")->property("text"),
            "Vellicor (en).json");
  grab("save-dialog");
  typeName(dialog, "exported.json");
  click(dialog, button(dialog, "Save"));
  // No Documents folder in this home: the dialog opened in the home folder.
  const QString exported = path("exported.json");
  ASSERT_TRUE(waitFor([&] { return QFile::exists(exported); }));
  EXPECT_TRUE(waitFor([&] { return app().saveFileDialog()->window() == nullptr; }));
  QFile file(exported);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), i18n::readTranslationAsset(std::nullopt));

  dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  typeName(dialog, "cancelled.json");
  click(dialog, button(dialog, "Cancel"));
  EXPECT_TRUE(waitFor([&] { return app().saveFileDialog()->window() == nullptr; }));
  pump(300);
  EXPECT_FALSE(QFile::exists(path("cancelled.json")));
}

// The save dialog takes the focus from the pop-up, which stays up meanwhile (the export's
// outcome is shown there); once the dialog has closed, the pop-up has the focus again.
TEST_F(SaveDialogTest, ThePopupStaysWhileTheSaveDialogIsOpenAndHasTheFocusAfterIt) {
  writePreferences({});
  start();
  window_.requestActivate();
  ASSERT_TRUE(waitFor([&] { return window_.isActive(); }));
  // The "Edit Translation" button's call (the language dialog is the test's above: a second
  // one in this process can crash Qt 6.4's font fallback).
  QObject* actions = app().viewModels().settingsActions;
  QMetaObject::invokeMethod(actions->property("translationExport").value<QObject*>(),
                            "exportTranslationToChosenFile");
  QQuickWindow* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] {
    dialog = app().saveFileDialog() != nullptr ? app().saveFileDialog()->window() : nullptr;
    return dialog != nullptr && dialog->isActive();
  }));
  pump(1000);  // a hide on the lost focus would have run by now
  EXPECT_TRUE(window_.isVisible()) << "the pop-up hid behind the save dialog";

  QQuickItem* cancel = findFirstItem(dialog->contentItem(), [](QQuickItem* item) {
    return item->inherits("QQuickAbstractButton") && item->isVisible() &&
           item->property("text").toString() == "Cancel";
  });
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(
      dialog, Qt::LeftButton, Qt::NoModifier,
      cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
  EXPECT_TRUE(waitFor([&] { return app().saveFileDialog()->window() == nullptr; }));
  EXPECT_TRUE(waitFor([&] { return window_.isVisible() && window_.isActive(); }))
      << "visible " << window_.isVisible() << ", active " << window_.isActive();
}

}  // namespace
}  // namespace vellicor::app::testing
