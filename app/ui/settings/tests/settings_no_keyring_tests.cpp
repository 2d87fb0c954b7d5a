// The encryption row when encryption is on but no keyring can be reached (this process has
// no session bus at all): the history goes to the plain box, and the row says so instead of
// showing encryption as working.
#include "app_fixture.h"

#include "core/persistence/persistence_service.h"

#include <QClipboard>

namespace vellicor::app::testing {
namespace {

class NoKeyringTest : public AppFixture {};

TEST_F(NoKeyringTest, EncryptionRowSaysTheHistoryIsStoredUnencrypted) {
  ASSERT_TRUE(QDir().mkpath(supportDir()));
  QFile prefs(QDir(supportDir()).filePath("preferences.json"));
  ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
  prefs.write(R"({"format": 1, "values": {"history_encryption": {"bool": true}}})");
  prefs.close();
  start();
  const persistence::HistoryBox* box = app().state()->persistenceProvider().historyBox();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->box().name(), persistence::PersistenceService::kPlainBox);
  openSettings();
  QQuickItem* row = item("encryptionRow");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->property("value").toBool());
  EXPECT_EQ(inside(row, "subtitle")->property("text").toString(),
            "No keyring was reachable: your history is stored unencrypted.");
  grab("encryption-unavailable");

  // Turning encryption off clears everything, favourites included, and the clipboard's
  // content becomes the first entry of the new history; the row has nothing more to say.
  QGuiApplication::clipboard()->setText(QStringLiteral("first"));
  ASSERT_TRUE(waitFor([&] { return app().state()->historyProvider().value().size() == 1; }));
  QGuiApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
  ASSERT_TRUE(waitFor([&] { return app().state()->historyProvider().value().size() == 2; }));
  tap("encryptionRow");
  tap(waitItem("okAction"));
  ASSERT_TRUE(
      waitFor([&] { return !app().state()->settingsProvider().value().historyEncryption; }));
  ASSERT_TRUE(waitFor([&] { return inside(item("encryptionRow"), "subtitle") == nullptr; }));
  ASSERT_TRUE(waitFor([&] {
    const auto& history = app().state()->historyProvider().value();
    return history.size() == 1 && history.first().text == QStringLiteral("on the clipboard");
  }));
}

}  // namespace
}  // namespace vellicor::app::testing

int main(int argc, char** argv) {
  // No session bus: the secure store (and every other D-Bus service) fails at once.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellicor-test-bus");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
