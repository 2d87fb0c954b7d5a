// GoogleTest entry of the settings screen's desktop tests: a QGuiApplication, and an exit
// that skips Qt's teardown. Each test builds a composition root, whose icon table adds and
// removes the bundled fonts again; Qt 6.4 then frees a cached FreeType face twice while the
// application object is destroyed, which would turn a passed run into a crash.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(result);
}
