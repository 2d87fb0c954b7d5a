// GoogleTest entry for the runner's desktop tests: they need the toolkit's application object
// on the X11 platform (widgets for the paste target).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
