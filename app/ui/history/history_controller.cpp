/*
 * Holds the history page's clock-driven state and runs the card actions. The constructor reads now
 * once and has the clock call refreshNow every 30 seconds. It then records the current count and
 * first id, so only later shownListChanged signals that differ from these raise listAnimating,
 * until a 580 ms timer drops it. Each action looks its entry up by id, ignores unknown and
 * negative ids, and hands the entry to the HistoryActions callbacks.
 */
#include "ui/history/history_controller.h"

#include "ui/models/history_list_model.h"

namespace vellicor::ui {

HistoryController::HistoryController(HistoryListModel& model, clock::Clock& clock,
                                     HistoryActions actions, QObject* parent)
    : QObject(parent),
      model_(model),
      clock_(clock),
      actions_(std::move(actions)),
      now_(clock.now()) {
  nowTimer_ = clock_.every(kNowIntervalMs, [this] { refreshNow(); });
  // The first list is taken as it is; only later changes animate.
  lastCount_ = model_.count();
  if (const auto first = model_.entryAt(0)) {
    lastFirstId_ = first->id;
  }
  connect(&model_, &HistoryListModel::shownListChanged, this,
          &HistoryController::onShownListChanged);
}

HistoryController::~HistoryController() = default;

void HistoryController::refreshNow() {
  now_ = clock_.now();
  emit nowChanged();
}

void HistoryController::onShownListChanged() {
  const int count = model_.count();
  const std::optional<records::ClipboardEntry> first = model_.entryAt(0);
  const std::optional<qint64> firstId = first ? std::optional<qint64>(first->id) : std::nullopt;
  // For example, 3, 2, 1 becoming 3, 1, 2 keeps the count and first id and does not animate, while
  // 4, 3, 2, 1 or 1, 3, 2 does.
  if (count != lastCount_ || firstId != lastFirstId_) {
    // A newer change restarts the period.
    animatingTimer_ = clock_.after(kAnimatingMs, [this] {
      animatingTimer_.reset();
      setListAnimating(false);
    });
    setListAnimating(true);
  }
  lastCount_ = count;
  lastFirstId_ = firstId;
}

void HistoryController::setListAnimating(bool animating) {
  // Emits only on a real change, so a restart while already animating sends no signal.
  if (listAnimating_ != animating) {
    listAnimating_ = animating;
    emit listAnimatingChanged();
  }
}

void HistoryController::copy(qint64 entryId) {
  const std::optional<records::ClipboardEntry> entry = model_.entryById(entryId);
  if (!entry || entry->id < 0) {
    return;
  }
  // Scrolled to the top also after a failed copy (the snack bar tells the failure).
  actions_.copyEntry(*entry).then(this, [this](bool) { emit scrollToTopRequested(); });
}

void HistoryController::copyAndHide(qint64 entryId) {
  const std::optional<records::ClipboardEntry> entry = model_.entryById(entryId);
  if (!entry || entry->id < 0) {
    return;
  }
  // The entry is held by value: it is copied even if its row goes while the window hides.
  actions_.hideWindow().then(this, [this, copied = *entry] {
    actions_.copyEntry(copied).then(this, [this](bool) { emit scrollToTopRequested(); });
  });
}

void HistoryController::deleteOrClear(qint64 entryId) {
  const std::optional<records::ClipboardEntry> entry = model_.entryById(entryId);
  if (!entry || entry->id < 0) {
    return;
  }
  const int row = model_.rowOf(entryId);
  // The current entry is never deleted: its delete button empties the clipboard instead, and a
  // throwing clearClipboard becomes an error snack bar message.
  if (model_.data(model_.index(row), HistoryListModel::IsCurrentRole).toBool()) {
    try {
      actions_.clearClipboard();
    } catch (const std::exception& error) {
      showErrorSnackBar(QString::fromUtf8(error.what()));
    }
    return;
  }
  actions_.deleteEntry(entry->id);
}

void HistoryController::toggleFavorite(qint64 entryId) {
  const std::optional<records::ClipboardEntry> entry = model_.entryById(entryId);
  if (entry && entry->id >= 0) {
    // Sets the opposite of the favourite flag the model holds now.
    actions_.setFavorite(entry->id, !entry->isFavorite);
  }
}

void HistoryController::showErrorSnackBar(const QString& message) {
  emit errorSnackBarRequested(message);
}

}  // namespace vellicor::ui
