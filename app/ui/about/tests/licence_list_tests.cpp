// The licence list the build made: every shipped library and font with a non-empty text,
// and the three icon sizes beside it.
#include "ui/about/licence_list.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vellicor::ui {
namespace {

TEST(LicenceListTest, TheBuiltListNamesEveryShippedLibraryWithItsText) {
  const QVariantList entries = LicenceList().entries();
  QStringList names;
  for (const QVariant& entry : entries) {
    const QVariantMap map = entry.toMap();
    names.append(map.value("name").toString());
    EXPECT_FALSE(map.value("licence").toString().isEmpty()) << names.last().toStdString();
    EXPECT_GT(map.value("text").toString().size(), 500) << names.last().toStdString();
  }
  for (const char* shipped : {"Qt 6", "OpenSSL 3", "xxHash", "libxcb", "Material Icons (font)",
                              "Material Design Icons (font)"}) {
    EXPECT_TRUE(names.contains(QString::fromUtf8(shipped))) << shipped;
  }
  EXPECT_TRUE(LicenceList::read(":/no/such.json").isEmpty());
}

TEST(LicenceListTest, TheIconIsRenderedInItsThreeSizes) {
  for (const int size : {256, 512, 1024}) {
    const QImage image(QStringLiteral(":/assets/img/app_icon-%1.png").arg(size));
    ASSERT_FALSE(image.isNull()) << size;
    EXPECT_EQ(image.size(), QSize(size, size));
    // Transparent corners, an opaque tile in the middle.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 8)), 255);
  }
}

}  // namespace
}  // namespace vellicor::ui
