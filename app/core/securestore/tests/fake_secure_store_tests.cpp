/*
 * Checks that the fake store returns what was written and counts its calls, that injected failures
 * throw SecureStoreError, and that held replies change nothing until released.
 */
#include "core/securestore/testing/fake_secure_store.h"

#include <gtest/gtest.h>

namespace vellicor::securestore {
namespace {

TEST(FakeSecureStore, ReadsWhatWasWritten) {
  FakeSecureStore store;
  EXPECT_EQ(store.read("a").result(), std::nullopt);
  store.write("a", "secret").waitForFinished();
  EXPECT_EQ(store.read("a").result(), QString("secret"));
  // Both reads count, including the one that found nothing.
  EXPECT_EQ(store.readCount(), 2);
  EXPECT_EQ(store.writeCount(), 1);
}

TEST(FakeSecureStore, InjectedFailuresAndHeldReplies) {
  FakeSecureStore store;
  store.failWrites(QString("denied"));
  QFuture<void> write = store.write("a", "x");
  EXPECT_THROW(write.waitForFinished(), SecureStoreError);
  // A failed write leaves no entry behind.
  EXPECT_EQ(store.entry("a"), std::nullopt);

  store.failWrites(std::nullopt);
  store.failReads(QString("locked"));
  QFuture<std::optional<QString>> read = store.read("a");
  EXPECT_THROW(read.waitForFinished(), SecureStoreError);

  store.failReads(std::nullopt);
  store.holdReplies(true);
  QFuture<void> held = store.write("a", "y");
  EXPECT_FALSE(held.isFinished());
  // While held, the write neither finishes nor stores its value until releaseHeld runs it.
  EXPECT_EQ(store.entry("a"), std::nullopt);
  store.releaseHeld();
  EXPECT_TRUE(held.isFinished());
  EXPECT_EQ(store.entry("a"), QString("y"));
}

}  // namespace
}  // namespace vellicor::securestore
