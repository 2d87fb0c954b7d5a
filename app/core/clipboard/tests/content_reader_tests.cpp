/*
 * Tests how clipboard formats are chosen and decoded over fixed content. chooseSelectionFormats
 * turns offered format names into ordered WantedFormat groups. readerOverContent serves stored
 * bytes and reported sizes as a ClipboardReader, and readClipboardFrom decodes them into a
 * ClipboardState. Cases cover text encodings, URI lists, the program's own image mark, per-format
 * byte bounds, the oversize report and plain text derived from HTML.
 */
#include "core/clipboard/content_reader.h"
#include "core/clipboard/read_clipboard.h"
#include "core/records/clipboard_entry.h"

#include <QStringEncoder>

#include <algorithm>

#include <gtest/gtest.h>

namespace vellicor::clipboard {
namespace {

using records::ClipboardImageFormat;

// Picks the first offered alternative of each group, in group order, and skips groups with none
// offered; this mirrors the choice made over the real selection.
QStringList firstChoices(const QList<WantedFormat>& wanted, const QStringList& offered) {
  QStringList chosen;
  for (const WantedFormat& w : wanted) {
    for (const QString& name : w.alternatives) {
      if (offered.contains(name)) {
        chosen.append(name);
        break;
      }
    }
  }
  return chosen;
}

// The groups come in a fixed order: own image mark, then text, HTML, image and files. Within a
// group the preferred name wins, e.g. UTF8_STRING over text/plain and image/jpeg over image/png.
TEST(ChooseSelectionFormats, OneOfEachKindInOrderOfPreference) {
  const struct {
    const char* name;
    QStringList offered;
    QStringList chosen;
  } cases[] = {
      {"a Qt text with HTML",
       {"TARGETS", "TIMESTAMP", "text/plain", "text/html", "UTF8_STRING", "STRING"},
       {"UTF8_STRING", "text/html"}},
      {"Latin-1 only", {"STRING", "TEXT"}, {"STRING"}},
      {"an image offered in many encodings",
       {"image/png", "image/bmp", "image/jpeg", "image/x-icon"},
       {"image/jpeg"}},
      // The program's own copy: the stored file's bytes, not a re-encoding.
      {"this program's image",
       {"image/png", "image/bmp", kOwnImageFormat},
       {kOwnImageFormat, "image/png"}},
      {"files", {"text/uri-list", "x-special/gnome-copied-files"}, {"text/uri-list"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(firstChoices(chooseSelectionFormats(c.offered), c.offered), c.chosen);
  }
  for (const WantedFormat& w : chooseSelectionFormats({})) {
    // Text, HTML and URIs that an owner announces and then refuses make the read worth
    // another try; images may be offered but not producible (a missing codec).
    EXPECT_EQ(w.required, !w.alternatives.first().startsWith("image/") &&
                              w.alternatives.first() != kOwnImageFormat)
        << w.alternatives.join(',').toStdString();
  }
}

TEST(ReaderOverContent, DecodesTextHtmlUrisAndImages) {
  QStringEncoder utf16(QStringEncoder::Utf16LE);
  const QByteArray html16 = "\xFF\xFE" + QByteArray(utf16(QStringLiteral("<b>\u00e9t\u00e9</b>")));
  // The trailing NUL is dropped from UTF8_STRING, STRING is ignored when UTF8_STRING exists, and
  // the HTML is decoded from UTF-16LE after its byte-order mark.
  ClipboardContent content{{"UTF8_STRING", "STRING", "text/html", "image/png"},
                           {{"UTF8_STRING", QStringLiteral("\u00e9t\u00e9").toUtf8() + '\0'},
                            {"STRING", "ignored"},
                            {"text/html", html16},
                            {"image/png", "PNGBYTES"}}};
  std::unique_ptr<ClipboardReader> reader = readerOverContent(content);
  records::ClipboardState s = readClipboardFrom(*reader);
  EXPECT_EQ(s.text, QStringLiteral("\u00e9t\u00e9"));
  EXPECT_EQ(s.html, QStringLiteral("<b>\u00e9t\u00e9</b>"));
  EXPECT_EQ(s.image, QByteArray("PNGBYTES"));
  EXPECT_EQ(s.imageFormat, ClipboardImageFormat::png);
  EXPECT_FALSE(reader->ownImageFile());

  // Latin-1 STRING; a URI list with a comment, a file and a link; the text as a URI.
  reader =
      readerOverContent({{"STRING", "text/uri-list", "image/png"},
                         {{"STRING", "caf\xe9"},
                          {"text/uri-list", "# copied\r\nfile:///tmp/a%20b\r\nhttps://x.org/\r\n"},
                          {"image/png", "PNG"}}});
  s = readClipboardFrom(*reader);
  EXPECT_EQ(s.text, QStringLiteral("caf\u00e9"));
  EXPECT_EQ(s.files, QStringList{"/tmp/a b"});
  EXPECT_FALSE(s.image);  // files win

  // Text that is a single URI, once trimmed, reads as that URI.
  reader = readerOverContent({{"UTF8_STRING"}, {{"UTF8_STRING", " https://example.org/x "}}});
  ASSERT_EQ(reader->itemCount(), 1);
  EXPECT_EQ(reader->item(0).readUri(), "https://example.org/x");

  reader = readerOverContent({{"image/png", kOwnImageFormat},
                              {{"image/png", "PNG"}, {kOwnImageFormat, "Vellicor_1.png"}}});
  EXPECT_EQ(reader->ownImageFile(), "Vellicor_1.png");
}

TEST(ReaderOverContent, CutValuesKeepTheTextsStartAndLeaveTheRestOut) {
  // The text cap fits in the text's byte bound however the text is encoded.
  for (const WantedFormat& w : chooseSelectionFormats({})) {
    if (w.alternatives.contains("UTF8_STRING")) {
      // UTF-8 takes at most three bytes per UTF-16 unit, so a bound over three times the cap
      // always holds capped text.
      EXPECT_GT(w.maxBytes / 3, records::kMaxEntryTextLength);
      EXPECT_LT(w.maxBytes, kDefaultMaxValueBytes);
    }
  }
  // The cut splits the last character ("\u00e9" is two bytes).
  const QByteArray cutText = QByteArray(10, 'a') + QByteArray("\xc3");
  ClipboardContent content{
      {"UTF8_STRING", "text/html", "image/png"},
      {{"UTF8_STRING", cutText}, {"text/html", "<p>aaaa"}, {"image/png", "PNG start"}},
      {{"UTF8_STRING", 600000000}, {"text/html", 700000000}, {"image/png", 800000000}}};
  std::unique_ptr<ClipboardReader> reader = readerOverContent(content);
  const records::ClipboardState s = readClipboardFrom(*reader);
  EXPECT_EQ(s.text, QString(10, 'a'));
  EXPECT_FALSE(s.html);
  EXPECT_FALSE(s.image);
  QList<OversizeValue> oversize = reader->oversizeValues();
  // Sorting by size makes the comparison independent of report order.
  std::sort(oversize.begin(), oversize.end(),
            [](const OversizeValue& a, const OversizeValue& b) { return a.size < b.size; });
  EXPECT_EQ(oversize, (QList<OversizeValue>{{"UTF8_STRING", 600000000, true},
                                            {"text/html", 700000000, false},
                                            {"image/png", 800000000, false}}));
  // A value within its bound adds nothing to the report.
  EXPECT_TRUE(
      readerOverContent({{"UTF8_STRING"}, {{"UTF8_STRING", "a"}}})->oversizeValues().isEmpty());
}

TEST(ReaderOverContent, HtmlAloneGivesItsPlainTextAsTheText) {
  // UTF-16LE without a byte-order mark, as some browsers write it.
  QStringEncoder utf16(QStringEncoder::Utf16LE);
  const QByteArray html = utf16(QStringLiteral("<p>An <b>HTML</b> snippet</p>"));
  const records::ClipboardState s =
      readClipboardFrom(*readerOverContent({{"text/html"}, {{"text/html", html}}}));
  EXPECT_EQ(s.text, "An HTML snippet");
  EXPECT_EQ(s.html, "<p>An <b>HTML</b> snippet</p>");
  records::ClipboardState other = s;
  other.text = "Another snippet";
  // The text derived from HTML feeds the content hash, so different snippets get different hashes.
  EXPECT_NE(s.contentHash(), other.contentHash());

  // Markup without visible text stays without text.
  EXPECT_FALSE(
      readClipboardFrom(*readerOverContent({{"text/html"}, {{"text/html", "<img>"}}})).text);
}

}  // namespace
}  // namespace vellicor::clipboard
