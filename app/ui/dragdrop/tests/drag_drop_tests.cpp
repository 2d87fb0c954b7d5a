/*
 * Tests the drag-and-drop side. dragItemFor, mimeDataFor, parseUriList and droppedPath run on
 * hand-built entries and URIs. A fixture then wires a DragSource and a DropTarget to each other,
 * and its drag runner drops the window's own drag onto its own target. A last test drags an
 * encrypted stored image through StoredImages. It checks that only a private decrypted copy in the
 * hand-off folder leaves the window, and that the copy is gone afterwards.
 */
#include "core/storedimages/stored_images.h"
#include "ui/dragdrop/drag_source.h"
#include "ui/dragdrop/drop_target.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <stdexcept>

namespace vellicor::ui::dragdrop {
namespace {

using records::ClipboardEntry;

ClipboardEntry textEntry(std::int64_t id, const QString& text) {
  ClipboardEntry e;
  e.id = id;
  e.text = text;
  return e;
}

ClipboardEntry filesEntry(std::int64_t id, QList<records::ClipboardEntryFile> files) {
  ClipboardEntry e;
  e.id = id;
  e.files = std::move(files);
  return e;
}

ClipboardEntry imageEntry(std::int64_t id) {
  ClipboardEntry e;
  e.id = id;
  e.imageFile = QStringLiteral("shot.png");
  return e;
}

TEST(DragItems, EachKindOfCardOffersWhatItHolds) {
  // Five files: a plain one, a name with a space, a folder without and one with a trailing slash,
  // and a non-ASCII name.
  const auto five = filesEntry(7, {{"/home/me/a.txt", false},
                                   {"/home/me/b c.pdf", false},
                                   {"/home/me/dir", true},
                                   {"/home/me/dir2/", true},
                                   {"/home/me/é.png", false}});
  // Index 2 is a folder, so its URI gains the trailing slash; index 5 is past the last file and
  // gives none.
  EXPECT_EQ(dragItemFor(five, 2, std::nullopt),
            (DragItem{.entryId = 7, .fileUri = QUrl("file:///home/me/dir/")}));
  EXPECT_EQ(dragItemFor(five, 3, std::nullopt)->fileUri, QUrl("file:///home/me/dir2/"));
  EXPECT_EQ(dragItemFor(five, 5, std::nullopt), std::nullopt);

  const QList<DragItem> all = dragItemsFor(five, std::nullopt);
  ASSERT_EQ(all.size(), 5);
  std::unique_ptr<QMimeData> data = mimeDataFor(all);
  // The space and the non-ASCII name are compared against fromLocalFile so the expected URIs carry
  // the same encoding; the order is the files' order.
  EXPECT_EQ(data->urls(),
            (QList<QUrl>{QUrl("file:///home/me/a.txt"), QUrl::fromLocalFile("/home/me/b c.pdf"),
                         QUrl("file:///home/me/dir/"), QUrl("file:///home/me/dir2/"),
                         QUrl::fromLocalFile("/home/me/é.png")}));
  EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/uri-list")});

  const auto text = dragItemsFor(textEntry(3, QStringLiteral("hello\nworld")), std::nullopt);
  ASSERT_EQ(text.size(), 1);
  EXPECT_EQ(text[0], (DragItem{.entryId = 3, .plainText = QStringLiteral("hello\nworld")}));
  EXPECT_EQ(mimeDataFor(text)->text(), QStringLiteral("hello\nworld"));
  EXPECT_EQ(mimeDataFor(text)->formats(), QStringList{QStringLiteral("text/plain")});

  // With a path, an image drags as that file's URI; without one it offers nothing.
  const auto image = dragItemsFor(imageEntry(4), QStringLiteral("/data/images/shot.png"));
  ASSERT_EQ(image.size(), 1);
  EXPECT_EQ(image[0].fileUri, QUrl("file:///data/images/shot.png"));
  EXPECT_TRUE(dragItemsFor(imageEntry(4), std::nullopt).isEmpty());

  // An entry with no files, image or text offers no drag.
  ClipboardEntry empty;
  empty.id = 5;
  EXPECT_TRUE(dragItemsFor(empty, std::nullopt).isEmpty());
}

TEST(DroppedPath, OnlyLocalFileUrisBecomePaths) {
  struct Case {
    const char* uri;
    std::optional<QString> path;
  };
  // %20 and %23 decode to a space and "#". localhost is accepted and left out of the path, and a
  // folder keeps its slash. Another host, other schemes, a bare "file:" and an empty string give
  // none.
  const Case cases[] = {
      {"file:///home/me/a.txt", QStringLiteral("/home/me/a.txt")},
      {"file:///home/me/with%20space%23.txt", QStringLiteral("/home/me/with space#.txt")},
      {"file://localhost/etc/hosts", QStringLiteral("/etc/hosts")},
      {"file:///home/me/dir/", QStringLiteral("/home/me/dir/")},
      {"file://fileserver/share/x", std::nullopt},
      {"smb://fileserver/share/x", std::nullopt},
      {"https://example.org/a.txt", std::nullopt},
      {"file:", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(droppedPath(QUrl(QString::fromUtf8(c.uri))), c.path) << c.uri;
  }
}

TEST(DroppedPath, AUriListFromAnotherClientIsReadLineByLine) {
  // CRLF lines and a comment line; the kept URI stays percent-encoded as a QUrl.
  EXPECT_EQ(parseUriList(QStringLiteral("file:///a/b.txt\r\n# a comment\r\nfile:///c%20d\r\n")),
            (QList<QUrl>{QUrl("file:///a/b.txt"), QUrl("file:///c%20d")}));
  // A final LF leaves an empty last line, which is skipped.
  EXPECT_EQ(parseUriList(QStringLiteral("file:///only\n")), QList<QUrl>{QUrl("file:///only")});
  EXPECT_TRUE(parseUriList(QString()).isEmpty());
}

class DragDropTest : public ::testing::Test {
 protected:
  std::optional<ClipboardEntry> lookup(qint64 id) {
    for (const ClipboardEntry& e : entries) {
      if (e.id == id) {
        return e;
      }
    }
    return std::nullopt;
  }

  // A text entry, a files entry with two files and an image entry, which lookup() finds by id.
  QList<ClipboardEntry> entries{textEntry(1, QStringLiteral("dragged text")),
                                filesEntry(2, {{"/tmp/x", false}, {"/tmp/y", false}}),
                                imageEntry(3)};
  // What the "target" saw while the drag ran.
  QStringList formats;
  bool targetAccepted = true;
  QList<QStringList> written;
  QStringList errors;
  int unfiltered = 0;
  bool clipboardFails = false;

  // The runner plays the drop target while the drag is active. It records the offered formats,
  // asks the target whether it accepts, and drops the drag's URIs onto it. target is constructed
  // after source, and the runner only reaches it once a drag runs.
  DragSource source{[this](qint64 id) { return lookup(id); },
                    [] { return QStringLiteral("/data/images"); },
                    [this](QDrag& drag) {
                      formats = drag.mimeData()->formats();
                      targetAccepted = target.acceptsDrag();
                      target.handleDrop(drag.mimeData()->urls());  // dropped on itself
                      return Qt::CopyAction;
                    }};
  DropTarget target{source,
                    {.showUnfilteredHistory = [this] { ++unfiltered; },
                     .writeFilesToClipboard =
                         [this](const QStringList& paths) {
                           if (clipboardFails) {
                             throw std::runtime_error("clipboard owner gone");
                           }
                           written.append(paths);
                         },
                     .showError = [this](const QString& m) { errors.append(m); }}};
};

TEST_F(DragDropTest, AnOwnCardDragIsRefusedByTheWindowAndNeverCopiesItself) {
  QSignalSpy finished(&source, &DragSource::finished);
  QSignalSpy changes(&source, &DragSource::activeChanged);
  // The second start fails because the first is scheduled but has not run yet.
  ASSERT_TRUE(source.startDrag(2));
  EXPECT_FALSE(source.startDrag(1));  // one drag at a time
  ASSERT_TRUE(finished.wait(2000));
  // The own drag was refused, and handleDrop's own check kept its file URIs off the clipboard.
  EXPECT_FALSE(targetAccepted);
  EXPECT_TRUE(written.isEmpty());
  EXPECT_EQ(unfiltered, 0);
  EXPECT_TRUE(formats.contains(QStringLiteral("text/uri-list")));
  EXPECT_EQ(changes.size(), 2);  // active, then not
  EXPECT_FALSE(source.active());
  EXPECT_TRUE(target.acceptsDrag());
}

TEST_F(DragDropTest, CardsWithoutAnythingToDragStartNoDrag) {
  entries[2].imageFile = QStringLiteral("../outside.png");  // no stored path
  EXPECT_FALSE(source.startDrag(3));
  EXPECT_FALSE(source.startDrag(-1));  // a welcome card
  EXPECT_FALSE(source.startDrag(99));  // not shown
}

TEST_F(DragDropTest, DroppedFilesGoToTheClipboardAndOtherContentIsIgnored) {
  // Of four URIs only the two local file URIs remain, in drop order, and they go out in one write.
  target.handleDrop({QUrl("https://example.org/page"), QUrl("file:///home/me/a.txt"),
                     QUrl("file://server/x"), QUrl("file:///home/me/b.txt")});
  EXPECT_EQ(unfiltered, 1);
  EXPECT_EQ(written, (QList<QStringList>{{"/home/me/a.txt", "/home/me/b.txt"}}));

  target.handleDrop({});  // a dropped text or image has no URIs
  target.handleDrop({QUrl("https://example.org/only-a-link")});
  // Drops without a local file write nothing and do not show the history unfiltered.
  EXPECT_EQ(written.size(), 1);
  EXPECT_EQ(unfiltered, 1);

  clipboardFails = true;
  // A throwing write reaches showError with the exception's message.
  target.handleDrop({QUrl("file:///home/me/c.txt")});
  EXPECT_EQ(errors, QStringList{QStringLiteral("clipboard owner gone")});
}

// An encrypted image leaves the window only as a private decrypted copy in the hand-off
// folder, which is gone once the drag has ended.
TEST(ImageDrag, AnEncryptedImageIsDraggedAsAPrivateCopyThatIsRemoved) {
  // Everything lives in a temporary folder, with images under "images" and the hand-off folder
  // under "runtime/vellicor/handoff".
  QTemporaryDir home;
  const QString imagesDir = QDir(home.path()).filePath("images");
  ASSERT_TRUE(QDir().mkpath(imagesDir));
  storedimages::StoredImages stored(QDir(home.path()).filePath("runtime/vellicor/handoff"));
  // StoredImages is given a key so that toDisk below writes the image in its stored, encrypted
  // form.
  historykey::HistoryKey::Bytes key{};
  key.fill(3);
  stored.use(imagesDir, historykey::HistoryKey(key), std::nullopt);
  const QByteArray png("\x89PNG\r\n\x1a\nnot really pixels");
  {
    QFile file(QDir(imagesDir).filePath("shot.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stored.toDisk(png));
  }
  QString dragged;
  QByteArray seen;
  mode_t mode = 0;
  // The lookup gives an image entry for any id. While the drag runs, the runner reads the dragged
  // file and keeps its path, its bytes and its permission bits.
  DragSource source([](qint64 id) { return std::optional<ClipboardEntry>(imageEntry(id)); },
                    [&] { return imagesDir; },
                    [&](QDrag& drag) {
                      dragged = drag.mimeData()->urls().value(0).toLocalFile();
                      QFile file(dragged);
                      if (file.open(QIODevice::ReadOnly)) {
                        seen = file.readAll();
                      }
                      struct stat info {};
                      if (::stat(QFile::encodeName(dragged).constData(), &info) == 0) {
                        mode = info.st_mode & 0777;
                      }
                      return Qt::CopyAction;
                    },
                    {.open = [&](const QString& path) { return stored.handOff(path); },
                     .release = [&](const QString& path) { stored.release(path); }});
  QSignalSpy finished(&source, &DragSource::finished);
  ASSERT_TRUE(source.startDrag(3));
  ASSERT_TRUE(finished.wait(2000));
  // The copy keeps the stored file's name, lies in the hand-off folder and holds the bytes as they
  // were before toDisk. It is readable and writable by its owner only, and it no longer exists
  // once finished has arrived.
  EXPECT_EQ(QFileInfo(dragged).fileName(), "shot.png");
  EXPECT_TRUE(dragged.startsWith(stored.handOffDir())) << dragged.toStdString();
  EXPECT_EQ(seen, png);
  EXPECT_EQ(mode, 0600u);
  EXPECT_FALSE(QFileInfo::exists(dragged));
}

}  // namespace
}  // namespace vellicor::ui::dragdrop

int main(int argc, char** argv) {
  // QDrag and QPixmap need a QGuiApplication; a core application is not enough.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
