#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace vellicor::clipboard {
class ClipboardPlatform;
}
namespace vellicor::share {
class SharePlatform;
}
namespace vellicor::storedimages {
class StoredImages;
}
namespace vellicor::ui {
class HistoryListModel;
class ShareController;
namespace search {
class SearchController;
}
namespace clearhistory {
class ClearHistoryController;
}
namespace dragdrop {
class DragSource;
class DropTarget;
}  // namespace dragdrop
}  // namespace vellicor::ui

namespace vellicor::app {

class AppState;

// The view models that work the history window, QML singletons of the same names: search and
// filters (`Search`), clearing (`ClearHistory`), sharing (`Share`) and drag and drop
// (`DragSource`, `DropTarget`). Part of
// the composition root; every reference must outlive the tools. UI thread only.
class HistoryTools {
 public:
  // How long a private copy of an encrypted image stays after a drag has ended, or after the
  // share request went to the mail program.
  static constexpr std::chrono::milliseconds kDraggedImageCopyKept{60'000};
  static constexpr std::chrono::milliseconds kSharedImageCopyKept{300'000};

  struct Parts {
    AppState& state;
    clipboard::ClipboardPlatform& clipboard;
    const ui::HistoryListModel& shown;
    // Hides the pop-up (Escape with search closed); empty without the runner's window.
    std::function<void()> hideWindow;
    std::function<void(const QString& message)> showErrorSnackBar;
    // The image files at rest; images are handed to other programs through it (none: as
    // stored).
    storedimages::StoredImages* storedImages = nullptr;
  };

  explicit HistoryTools(Parts parts);
  ~HistoryTools();
  HistoryTools(const HistoryTools&) = delete;
  HistoryTools& operator=(const HistoryTools&) = delete;

  ui::search::SearchController& search() { return *search_; }
  ui::clearhistory::ClearHistoryController& clearHistory() { return *clearHistory_; }
  ui::ShareController& share() { return *share_; }
  ui::dragdrop::DragSource& dragSource() { return *dragSource_; }
  ui::dragdrop::DropTarget& dropTarget() { return *dropTarget_; }

 private:
  std::unique_ptr<share::SharePlatform> sharePlatform_;
  std::unique_ptr<ui::search::SearchController> search_;
  std::unique_ptr<ui::clearhistory::ClearHistoryController> clearHistory_;
  std::unique_ptr<ui::ShareController> share_;
  std::unique_ptr<ui::dragdrop::DragSource> dragSource_;
  std::unique_ptr<ui::dragdrop::DropTarget> dropTarget_;
};

}  // namespace vellicor::app
