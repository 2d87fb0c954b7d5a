/*
 * Feeds htmlPlainText a table of fragments, each paired with the plain text a field should
 * receive, and traces each failure with its input.
 */
#include "core/text/html_plain_text.h"

#include <gtest/gtest.h>

namespace vellicor::text {
namespace {

// The rows cover block and inline tags, pre, lists, tables, character references and malformed
// markup. Most of what cannot be parsed stays as text, but a trailing unclosed tag is dropped and
// the space before it is trimmed.
TEST(HtmlPlainText, WhatAPlainFieldWouldReceive) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"<p>An <b>HTML</b> snippet</p>", "An HTML snippet"},
      // What browsers put on the clipboard around a fragment.
      {"<html><head><meta charset=\"utf-8\"><title>Page</title><style>p{color:red}</style>"
       "</head><body><!--StartFragment--><span>copied</span><!--EndFragment--></body></html>",
       "copied"},
      {"<div>one</div><div>two</div>line<br>break<BR/>again", "one\ntwo\nline\nbreak\nagain"},
      {"  spaced \n\t out  <i> words </i> ", "spaced out words"},
      {"<pre>  keep\n    this</pre>after", "keep\n    this\nafter"},
      {"<ul><li>a</li><li>b</li></ul>", "a\nb"},
      {"<table><tr><td>1</td><td>2</td></tr><tr><th>x</th><th>y</th></tr></table>", "1\t2\nx\ty"},
      {"Tom &amp; Jerry &lt;3 &quot;x&quot; &#169; &#x20AC; &hellip;",
       "Tom & Jerry <3 \"x\" \u00A9 \u20AC \u2026"},
      {"a&nbsp;&nbsp;b", "a  b"},
      {"<script>alert('<b>no</b>')</script>shown", "shown"},
      {"<a href=\"x?a=1&b=2\" title='a > b'>link</a>", "link"},
      // Malformed: a stray '<', an unknown or unterminated reference, an open tag.
      {"1 < 2 and 3 <4", "1 < 2 and 3 <4"},
      {"&bogus; &#xZZ; &amp", "&bogus; &#xZZ; &amp"},
      {"text <b", "text"},
      {"<img src=\"a.png\">", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    // Input is decoded as UTF-8 and compared as std::string so that failures print readable text.
    EXPECT_EQ(htmlPlainText(QString::fromUtf8(c.html)).toStdString(), std::string(c.text));
  }
}

}  // namespace
}  // namespace vellicor::text
