// GoogleTest entry of the desktop tests that run the real program: a QGuiApplication with the
// program's name, so that what the tests open in this process lies in the program's folders.
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName("vellicor");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
