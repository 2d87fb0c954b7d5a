/*
 * Walks the item tree of a drawn window and collects one line per layout fault into a list the
 * caller owns. checkLayout measures each shown top-level item against the window, then hands it to
 * Walk. For every item, Walk checks its own text, checks that a field's text is not under a child,
 * checks each child stays inside it and each pair of children for overlap, and then descends into
 * the shown children. Text geometry is the drawn content rectangle, worked out from content size,
 * padding and alignment, not the item's box. Every comparison allows kSlack pixels, and repeated
 * lines are dropped at the end.
 */
#include "layout_check.h"

#include <QFontMetricsF>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextBoundaryFinder>
#include <QTextDocumentFragment>

#include <algorithm>

namespace vellicor::screens {

namespace {

// Less than this is rounding, not a fault.
constexpr qreal kSlack = 1.0;

bool isText(const QQuickItem* item) {
  return item->inherits("QQuickText");
}

bool isImage(const QQuickItem* item) {
  return item->inherits("QQuickImage");
}

// QML-declared types get a suffix on their C++ class name; cutting at "_QMLTYPE_" or "_QML_"
// turns, for example, "AppIcon_QMLTYPE_12" into "AppIcon".
QString typeName(const QObject* object) {
  QString name = QString::fromLatin1(object->metaObject()->className());
  if (const qsizetype cut = name.indexOf(QStringLiteral("_QMLTYPE_")); cut >= 0) {
    name.truncate(cut);
  }
  if (const qsizetype cut = name.indexOf(QStringLiteral("_QML_")); cut >= 0) {
    name.truncate(cut);
  }
  return name;
}

// An icon is a glyph of an icon font in a box of its size: not a text to wrap or cut.
bool isIcon(const QQuickItem* item) {
  return typeName(item) == QStringLiteral("AppIcon");
}

// Declared in one of the program's QML files (not inside a style's control).
bool ours(const QObject* object) {
  // Items created without a QML context, or from files outside qrc:/Vellicor/, are not the
  // program's own.
  const QQmlContext* context = qmlContext(object);
  return context != nullptr &&
         context->baseUrl().toString().startsWith(QStringLiteral("qrc:/Vellicor/"));
}

bool shown(const QQuickItem* item) {
  // An opacity of 0.01 or less counts as transparent.
  return item->isVisible() && item->opacity() > 0.01 && item->width() > 0 && item->height() > 0;
}

// A shadow is drawn around what casts it, by design.
bool isEffect(const QQuickItem* item) {
  return typeName(item) == QStringLiteral("BoxShadow");
}

// Laid over its siblings by design: the fade behind "+N" over the last file chips, and a
// control's background under its content.
bool coversByDesign(const QQuickItem* item) {
  const QQuickItem* parent = item->parentItem();
  return item->objectName() == QStringLiteral("moreCover") ||
         (parent != nullptr && parent->property("background").value<QQuickItem*>() == item);
}

// Centred on a point of its parent's edge by design: the colour wheel's markers.
bool straddlesByDesign(const QQuickItem* item) {
  return item->objectName().endsWith(QStringLiteral("Marker"));
}

// Row, Column, Grid and Flow derive from QQuickBasePositioner; RowLayout and the other layouts
// derive from QQuickLayout.
bool isArranging(const QQuickItem* item) {
  return item->inherits("QQuickBasePositioner") || item->inherits("QQuickLayout");
}

// The flickable whose content item `item` is, if any.
QQuickItem* flickableOf(const QQuickItem* item) {
  QQuickItem* parent = item->parentItem();
  if (parent != nullptr && parent->inherits("QQuickFlickable") &&
      parent->property("contentItem").value<QQuickItem*>() == item) {
    return parent;
  }
  return nullptr;
}

// The loop stops once five names are collected. Unnamed ancestors are skipped, and only the item
// itself falls back to its type name. For example, a text "title" in a card "card" reads
// card/title "Hello". Texts longer than 40 characters are cut and end with '~'.
QString describe(const QQuickItem* item) {
  QStringList path;
  for (const QQuickItem* at = item; at != nullptr && path.size() < 5; at = at->parentItem()) {
    if (!at->objectName().isEmpty()) {
      path.prepend(at->objectName());
    } else if (at == item) {
      path.prepend(typeName(at));
    }
  }
  QString text;
  if (isText(item)) {
    const QString shownText = item->property("text").toString().simplified();
    text = QStringLiteral(" \"%1\"").arg(shownText.size() > 40 ? shownText.left(40) + u'~'
                                                               : shownText);
  }
  return path.join(u'/') + text;
}

qreal real(const QQuickItem* item, const char* name) {
  return item->property(name).toReal();
}

// What a text item draws, in its own coordinates.
QRectF drawnRect(const QQuickItem* text) {
  // For example, width 200, padding 10 on each side, contentWidth 80 and AlignHCenter give x = 10
  // + (200 − 20 − 80) / 2 = 60. effectiveHorizontalAlignment already holds the mirrored alignment
  // for right-to-left text. Right alignment is tested before centring.
  const qreal width = text->width();
  const qreal height = text->height();
  const qreal contentWidth = real(text, "contentWidth");
  const qreal contentHeight = real(text, "contentHeight");
  const qreal left = real(text, "leftPadding");
  const qreal right = real(text, "rightPadding");
  const qreal top = real(text, "topPadding");
  const qreal bottom = real(text, "bottomPadding");
  const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
  const int vertical = text->property("verticalAlignment").toInt();
  qreal x = left;
  if ((horizontal & Qt::AlignRight) != 0) {
    x = width - right - contentWidth;
  } else if ((horizontal & Qt::AlignHCenter) != 0) {
    x = left + (width - left - right - contentWidth) / 2;
  }
  qreal y = top;
  if ((vertical & Qt::AlignBottom) != 0) {
    y = height - bottom - contentHeight;
  } else if ((vertical & Qt::AlignVCenter) != 0) {
    y = top + (height - top - bottom - contentHeight) / 2;
  }
  return {x, y, contentWidth, contentHeight};
}

// The part of `item` that matters for its neighbours, in `parent`'s coordinates.
QRectF rectIn(const QQuickItem* item, const QQuickItem* parent) {
  // A text counts only where its glyphs are, so a wide label with short content does not overlap
  // its neighbours. An icon counts with its whole box.
  const QRectF local =
      isText(item) && !isIcon(item) ? drawnRect(item) : QRectF(0, 0, item->width(), item->height());
  return item->mapRectToItem(parent, local);
}

QString plainTextOf(const QQuickItem* text) {
  const QString value = text->property("text").toString();
  const int format = text->property("textFormat").toInt();
  // Text.PlainText 0, RichText 1, AutoText 2, MarkdownText 3, StyledText 4.
  if (format == 0 || format == 3 || (format == 2 && !Qt::mightBeRichText(value))) {
    return value;
  }
  return QTextDocumentFragment::fromHtml(value).toPlainText();
}

// The widest piece of `text` between two places where a line may break, when it is wider than
// `room`.
QString splitWord(const QString& text, const QFont& font, qreal room) {
  // Pieces run between line-break opportunities and are trimmed. The first one wider than room
  // plus half of kSlack is returned, or an empty string when every piece fits.
  const QFontMetricsF metrics(font);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
  qsizetype start = 0;
  for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
    const QString piece = text.mid(start, end - start).trimmed();
    start = end;
    if (!piece.isEmpty() && metrics.horizontalAdvance(piece) > room + kSlack / 2) {
      return piece;
    }
  }
  return {};
}

// Holds a reference to the caller's problem list, so a Walk must not outlive it.
class Walk {
 public:
  Walk(QStringList mayElide, QStringList& problems)
      : mayElide_(std::move(mayElide)), problems_(problems) {}

  void item(QQuickItem* item) {
    if (isText(item) && !isIcon(item)) {
      text(item);
    }
    // Hidden, transparent or zero-size children are dropped here, so nothing inside them is ever
    // visited.
    QList<QQuickItem*> children;
    for (QQuickItem* child : item->childItems()) {
      if (shown(child)) {
        children.append(child);
      }
    }
    // A field draws its text itself: not under an icon laid into it.
    if (item->inherits("QQuickTextInput") && !item->property("text").toString().isEmpty()) {
      const QRectF drawn = drawnRect(item);
      for (const QQuickItem* child : children) {
        // Each child's full box is intersected with the field's drawn text, in the field's
        // coordinates. Backgrounds and items not from the program's QML are allowed to lie under
        // it.
        const QRectF both = drawn & child->mapRectToItem(item, QRectF(QPointF(), child->size()));
        if (ours(child) && !coversByDesign(child) && both.width() > kSlack &&
            both.height() > kSlack) {
          problem(item, QStringLiteral("draws its text under %1").arg(describe(child)));
        }
      }
    }
    // Pop-ups live in the overlay, which is as large as the window. Each of its shown children is
    // checked against it whether or not it comes from the program's QML.
    const bool overlay = item->inherits("QQuickOverlay");
    // A clipping item that is no scroll view shows only what lies inside it (a card growing in
    // or shrinking away).
    const bool clips = item->clip() && !item->inherits("QQuickFlickable");
    for (QQuickItem* child : children) {
      // Under a clipping item the containment check is skipped, but its children are still
      // compared with each other and walked.
      if (clips) {
        continue;
      }
      if (overlay) {
        inside(child, item, false);
      } else if ((ours(child) || isText(child)) && !isEffect(child) && !straddlesByDesign(child)) {
        inside(child, item, true);
      }
    }
    // Children of the overlay are separate pop-ups, so they are not compared with each other as
    // siblings.
    if (!overlay) {
      siblings(item, children);
    }
    for (QQuickItem* child : children) {
      this->item(child);
    }
  }

 private:
  void problem(const QQuickItem* item, const QString& what) {
    problems_.append(QStringLiteral("%1 %2").arg(describe(item), what));
  }

  void text(QQuickItem* text) {
    const QString plain = plainTextOf(text);
    // Texts that are empty or only whitespace are skipped entirely.
    if (plain.trimmed().isEmpty()) {
      return;
    }
    const bool cut = text->property("truncated").toBool();
    // A cut text is allowed when its objectName is listed for every screen or for this scene.
    if (cut && !elidableTexts().contains(text->objectName()) &&
        !mayElide_.contains(text->objectName())) {
      problem(text, QStringLiteral("is cut (elided or over its line limit)"));
    }
    // Text.FixedSize 0: a text that shrinks to fit is never too wide.
    if (text->property("fontSizeMode").toInt() != 0) {
      return;
    }
    // The room is the item's width less its left and right padding.
    const qreal room = text->width() - real(text, "leftPadding") - real(text, "rightPadding");
    const bool wraps = text->property("wrapMode").toInt() != 0;
    if (wraps) {
      // A wrapping text can only overflow through a piece it cannot break.
      const QString word = splitWord(plain, text->property("font").value<QFont>(), room);
      if (!word.isEmpty()) {
        problem(text, QStringLiteral("splits \"%1\": it is wider than the text's %2 px")
                          .arg(word.left(30))
                          .arg(room, 0, 'f', 0));
      }
    } else if (!cut && real(text, "contentWidth") > room + kSlack) {
      problem(text, QStringLiteral("is %1 px wide in %2 px")
                        .arg(real(text, "contentWidth"), 0, 'f', 0)
                        .arg(room, 0, 'f', 0));
    }
  }

  // `child` stays within `parent` (for the content of a flickable: within the flickable's
  // width, since the content scrolls up and down).
  void inside(QQuickItem* child, QQuickItem* parent, bool skipFlickableContent) {
    // Inside a flickable's content the flickable is the frame and only the horizontal extent is
    // checked (across is false), because the content scrolls vertically.
    QQuickItem* frame = parent;
    bool across = true;
    if (QQuickItem* flickable = flickableOf(parent)) {
      frame = flickable;
      across = false;
    } else if (skipFlickableContent && flickableOf(child) != nullptr) {
      return;  // the content item itself is as large as what it scrolls
    }
    const QRectF rect = rectIn(child, frame);
    // Zero-size drawn rectangles, such as a text with no content, are skipped.
    if (rect.isEmpty()) {
      return;
    }
    // With kSlack 1, a child whose right edge lands at 301.5 in a 300 px frame is reported; one at
    // 300.8 is not. A frame of zero width or height skips that axis.
    const bool outX =
        frame->width() > 0 && (rect.left() < -kSlack || rect.right() > frame->width() + kSlack);
    const bool outY = across && frame->height() > 0 &&
                      (rect.top() < -kSlack || rect.bottom() > frame->height() + kSlack);
    if (outX || outY) {
      problem(child, QStringLiteral("leaves %1: %2,%3 %4x%5 in %6x%7")
                         .arg(frame->objectName().isEmpty() ? typeName(frame) : frame->objectName())
                         .arg(rect.x(), 0, 'f', 0)
                         .arg(rect.y(), 0, 'f', 0)
                         .arg(rect.width(), 0, 'f', 0)
                         .arg(rect.height(), 0, 'f', 0)
                         .arg(frame->width(), 0, 'f', 0)
                         .arg(frame->height(), 0, 'f', 0));
    }
  }

  // A pair is compared when any of three cases holds. The first is that the parent is the
  // program's own positioner or layout. The second is that both children are texts or images and
  // one of them, or the parent, is the program's own. The third is that both are the program's own
  // and neither covers 90% or more of the parent in both directions.
  void siblings(QQuickItem* parent, const QList<QQuickItem*>& children) {
    const bool arranged = ours(parent) && isArranging(parent);
    const QSizeF size = parent->size();
    const auto layer = [&](const QQuickItem* item) {
      const QRectF rect = rectIn(item, parent);
      return rect.width() >= 0.9 * size.width() && rect.height() >= 0.9 * size.height();
    };
    const auto content = [](const QQuickItem* item) { return isText(item) || isImage(item); };
    for (qsizetype i = 0; i < children.size(); ++i) {
      for (qsizetype j = i + 1; j < children.size(); ++j) {
        const QQuickItem* a = children[i];
        const QQuickItem* b = children[j];
        const bool considered =
            arranged || (content(a) && content(b) && (ours(a) || ours(b) || ours(parent))) ||
            (ours(a) && ours(b) && !layer(a) && !layer(b));
        if (!considered || coversByDesign(a) || coversByDesign(b)) {
          continue;
        }
        // Each pair is compared once (j > i), in the parent's coordinates, and the fault is
        // reported on the earlier child.
        const QRectF both = rectIn(a, parent) & rectIn(b, parent);
        if (both.width() > kSlack && both.height() > kSlack) {
          problem(a, QStringLiteral("overlaps %1 by %2x%3")
                         .arg(describe(b))
                         .arg(both.width(), 0, 'f', 0)
                         .arg(both.height(), 0, 'f', 0));
        }
      }
    }
  }

  QStringList mayElide_;
  QStringList& problems_;
};

}  // namespace

// The list is built on the first call and shared by every later one.
const QStringList& elidableTexts() {
  static const QStringList names = {
      QStringLiteral("ageLabel"),         QStringLiteral("appLabel"),
      QStringLiteral("fileName"),         QStringLiteral("previewText"),
      QStringLiteral("pageTitle"),        QStringLiteral("dropdownText"),
      QStringLiteral("dropdownItemText"), QStringLiteral("toolTipText"),
  };
  return names;
}

// Only the root's direct children are tested against the window, using their full boxes; deeper
// items are handled by Walk.
QStringList checkLayout(QQuickWindow& window, const QStringList& mayElide) {
  QStringList problems;
  QQuickItem* root = window.contentItem();
  Walk walk(mayElide, problems);
  for (QQuickItem* child : root->childItems()) {
    if (shown(child)) {
      const QRectF rect = child->mapRectToItem(root, QRectF(QPointF(), child->size()));
      if (rect.left() < -kSlack || rect.top() < -kSlack || rect.right() > root->width() + kSlack ||
          rect.bottom() > root->height() + kSlack) {
        problems.append(QStringLiteral("%1 leaves the window").arg(describe(child)));
      }
      walk.item(child);
    }
  }
  // Items whose paths and texts read the same would give identical lines, so each line is kept
  // once.
  problems.removeDuplicates();
  return problems;
}

}  // namespace vellicor::screens
