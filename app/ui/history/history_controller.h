#pragma once

#include "core/clock/clock.h"
#include "core/records/clipboard_entry.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vellicor::ui {

class HistoryListModel;

// What the cards' actions do, given by the composition root.
struct HistoryActions {
  // copyEntryToClipboard: true once the clipboard holds the entry; reports its own failures.
  std::function<QFuture<bool>(const records::ClipboardEntry&)> copyEntry;
  // Hides the pop-up; finishes once it is hidden.
  std::function<QFuture<void>()> hideWindow;
  std::function<void(std::int64_t id)> deleteEntry;
  std::function<void(std::int64_t id, bool favorite)> setFavorite;
  // Empties the system clipboard; throws on failure (the message is shown).
  std::function<void()> clearClipboard;
};

// The history page's state beyond the list model (context property "HistoryController"):
// the 30-second `now` the card ages are shown against, `listAnimating` for 580 ms after each
// list change that alters the number of cards or the first card, and the card actions. UI
// thread only; the model and the clock must outlive the controller.
class HistoryController : public QObject {
  Q_OBJECT
  Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
  Q_PROPERTY(bool listAnimating READ listAnimating NOTIFY listAnimatingChanged)
  // The back-to-top button's tooltip, the same in every language.
  Q_PROPERTY(QString backToTopText READ backToTopText CONSTANT)

 public:
  static constexpr int kNowIntervalMs = 30'000;
  // The list's 500 ms size transitions and 80 ms more.
  static constexpr int kAnimatingMs = 580;

  HistoryController(HistoryListModel& model, clock::Clock& clock, HistoryActions actions,
                    QObject* parent = nullptr);
  ~HistoryController() override;

  QDateTime now() const { return now_; }
  bool listAnimating() const { return listAnimating_; }
  static QString backToTopText() { return QStringLiteral("Back to top"); }

  // Click on a card: copy it back (the window stays), then back to the top of the list.
  Q_INVOKABLE void copy(qint64 entryId);
  // The copy button: hide the window first, then copy.
  Q_INVOKABLE void copyAndHide(qint64 entryId);
  // The current entry empties the clipboard (and stays); any other entry is deleted.
  Q_INVOKABLE void deleteOrClear(qint64 entryId);
  Q_INVOKABLE void toggleFavorite(qint64 entryId);

  // showErrorSnackBar: the page shows the message in its error snack bar.
  void showErrorSnackBar(const QString& message);
  // Re-reads `now` at once.
  void refreshNow();

 signals:
  void nowChanged();
  void listAnimatingChanged();
  void scrollToTopRequested();
  void errorSnackBarRequested(const QString& message);

 private:
  void onShownListChanged();
  void setListAnimating(bool animating);

  HistoryListModel& model_;
  clock::Clock& clock_;
  HistoryActions actions_;
  QDateTime now_;
  bool listAnimating_ = false;
  std::optional<int> lastCount_;
  std::optional<qint64> lastFirstId_;
  std::unique_ptr<clock::TimerHandle> nowTimer_;
  std::unique_ptr<clock::TimerHandle> animatingTimer_;
};

}  // namespace vellicor::ui
