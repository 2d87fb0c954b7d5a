// versionProvider: the product version up to "+", loading until the lookup ends, failed when
// it fails; asked once.
#include "ui/about/version_provider.h"

#include <QCoreApplication>
#include <QDate>
#include <QPromise>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellicor::ui {
namespace {

// Only the first plus cuts, so later plus parts vanish too; a leading plus leaves an empty string,
// which the provider turns into the failed state.
TEST(VersionProviderTest, DisplayVersionIsThePartBeforeTheFirstPlus) {
  EXPECT_EQ(VersionProvider::displayVersion("1.0.5+13"), "1.0.5");
  EXPECT_EQ(VersionProvider::displayVersion("1.0.5"), "1.0.5");
  EXPECT_EQ(VersionProvider::displayVersion("2.1.0+7+extra"), "2.1.0");
  EXPECT_EQ(VersionProvider::displayVersion("+13"), "");
}

TEST(VersionProviderTest, LoadsOnceAndYieldsTheVersion) {
  int lookups = 0;
  // Started but unfinished, so the provider stays loading until the test adds a result.
  QPromise<QString> promise;
  promise.start();
  VersionProvider provider([&] {
    ++lookups;
    return promise.future();
  });
  QSignalSpy changed(&provider, &VersionProvider::changed);
  // This read calls load(), which only queues the lookup; the source is not asked yet.
  EXPECT_EQ(provider.version(), "");  // loading
  EXPECT_FALSE(provider.available());
  EXPECT_FALSE(provider.failed());
  // Runs the queued startLookup, which asks the source once and attaches continuations to the
  // pending future.
  QCoreApplication::processEvents();
  promise.addResult(QStringLiteral("1.0.5+13"));
  promise.finish();
  // Delivers the continuation, which cuts "1.0.5+13" to "1.0.5" and emits changed once.
  QCoreApplication::processEvents();
  EXPECT_EQ(provider.status(), VersionProvider::Status::available);
  EXPECT_EQ(provider.version(), "1.0.5");
  EXPECT_EQ(changed.count(), 1);
  // started_ is already set, so this returns at once and lookups stays at one.
  provider.load();
  QCoreApplication::processEvents();
  EXPECT_EQ(lookups, 1);
}

TEST(VersionProviderTest, AFailingOrEmptyLookupIsTheFailedState) {
  // Three failure paths: a throwing source is caught in startLookup, an exceptional future reaches
  // onFailed, and an empty result fails in the then branch.
  VersionProvider throwing([]() -> QFuture<QString> { throw std::runtime_error("no resource"); });
  VersionProvider failing([] {
    return QtFuture::makeExceptionalFuture<QString>(
        std::make_exception_ptr(std::runtime_error("no package information")));
  });
  VersionProvider empty([] { return QtFuture::makeReadyFuture(QString()); });
  for (VersionProvider* provider : {&throwing, &failing, &empty}) {
    provider->load();
  }
  // Two passes: the first runs the queued lookups, the second lets the continuations posted to
  // each provider run.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  for (VersionProvider* provider : {&throwing, &failing, &empty}) {
    EXPECT_TRUE(provider->failed());
    EXPECT_FALSE(provider->available());
    EXPECT_EQ(provider->version(), "");
  }
}

TEST(VersionProviderTest, TheOwnershipLineCarriesTheYear) {
  EXPECT_EQ(VersionProvider::ownershipLineFor(2026), QString::fromUtf8("© 2026 Vellicor"));
  EXPECT_EQ(VersionProvider::ownershipLineFor(2027), QString::fromUtf8("© 2027 Vellicor"));
  // Only checks that the current year appears, since the clock's year is not fixed.
  VersionProvider provider(buildProductVersion);
  EXPECT_TRUE(provider.ownershipLine().contains(QString::number(QDate::currentDate().year())));
}

TEST(VersionProviderTest, TheBuildsVersionComesFromTheProjectVersion) {
  VersionProvider provider(buildProductVersion);
  provider.load();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_TRUE(provider.available());
  EXPECT_EQ(provider.version(), QStringLiteral(VELLICOR_VERSION));
}

}  // namespace
}  // namespace vellicor::ui

int main(int argc, char** argv) {
  // Gives processEvents an event loop for the queued lookups and continuations.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
