// The pop-up's drawing resources go only after it has been hidden for the whole delay.
#include "app/hidden_window_memory.h"
#include "core/clock/testing/fake_clock.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace vellicor::app {
namespace {

TEST(HiddenWindowMemory, ReleasesOnceAfterTheDelayHiddenAndNeverWhileShown) {
  clock::FakeClock clock;
  QQuickWindow window;
  HiddenWindowMemory memory(window, clock, 1000);
  window.show();
  clock.advance(5000);
  EXPECT_EQ(memory.releases(), 0) << "shown";
  window.hide();
  clock.advance(999);
  window.show();  // back within the delay: everything kept
  clock.advance(5000);
  EXPECT_EQ(memory.releases(), 0);
  EXPECT_TRUE(window.isPersistentGraphics());
  window.hide();
  clock.advance(1000);
  EXPECT_EQ(memory.releases(), 1);
  clock.advance(10000);
  EXPECT_EQ(memory.releases(), 1) << "one release per hide";
  window.show();
  EXPECT_TRUE(window.isPersistentGraphics());
  EXPECT_TRUE(window.isPersistentSceneGraph());
}

}  // namespace
}  // namespace vellicor::app

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
