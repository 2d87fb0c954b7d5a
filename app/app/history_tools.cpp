#include "app/history_tools.h"

#include "app/app_state.h"
#include "core/paste/copy_back.h"
#include "core/storedimages/stored_images.h"
#include "platform/linux/share/xdg_email_share.h"
#include "ui/clearhistory/clear_history_controller.h"
#include "ui/dragdrop/drag_source.h"
#include "ui/dragdrop/drop_target.h"
#include "ui/models/history_list_model.h"
#include "ui/search/search_controller.h"
#include "ui/share/share_controller.h"

namespace vellicor::app {

HistoryTools::HistoryTools(Parts parts) {
  AppState& state = parts.state;
  clipboard::ClipboardPlatform& clipboard = parts.clipboard;
  const ui::HistoryListModel& shown = parts.shown;
  auto entryById = [&shown](qint64 id) { return shown.entryById(id); };
  auto imagesDir = [&state] { return state.persistenceProvider().imagesDir(); };

  search_ = std::make_unique<ui::search::SearchController>(
      ui::search::SearchController::Sources{.filter = state.filterProvider(),
                                            .appNames = state.appNamesProvider(),
                                            .filteredHistory = state.filteredHistoryProvider(),
                                            .hideWindow = parts.hideWindow,
                                            .entryById = entryById});
  clearHistory_ = std::make_unique<ui::clearhistory::ClearHistoryController>(
      ui::clearhistory::ClearServices{
          .history = state.historyProvider(),
          .currentHistoryId = [&state] { return state.clipboardStateProvider().value().historyId; },
          .compactHistoryBox = [&state] { state.persistenceProvider().compactHistoryBox(); },
          .clearSystemClipboard = [&clipboard] { clipboard.writeItems({}); }},
      parts.showErrorSnackBar);
  // A private copy of an encrypted image stays a while after it was handed over: a drop target
  // or a mail program may read the file after the drop or the share request. It goes at quit
  // at the latest.
  const auto handOff = [stored = parts.storedImages](std::chrono::milliseconds keep) {
    storedimages::ImageHandOff images;
    if (stored != nullptr) {
      images.open = [stored](const QString& path) { return stored->handOff(path); };
      images.release = [stored, keep](const QString& path) { stored->release(path, keep); };
    }
    return images;
  };
  auto sharePlatform = std::make_unique<share::XdgEmailShare>();
  // A launcher that looks a mail program up for longer than it is waited for still says why
  // nothing opened.
  sharePlatform->setLateFailureHandler(parts.showErrorSnackBar);
  sharePlatform_ = std::move(sharePlatform);
  share_ =
      std::make_unique<ui::ShareController>(*sharePlatform_, entryById, imagesDir,
                                            parts.showErrorSnackBar, handOff(kSharedImageCopyKept));
  dragSource_ = std::make_unique<ui::dragdrop::DragSource>(
      entryById, imagesDir, ui::dragdrop::DragSource::RunDrag{}, handOff(kDraggedImageCopyKept));
  dropTarget_ = std::make_unique<ui::dragdrop::DropTarget>(
      *dragSource_, ui::dragdrop::DropTarget::Actions{
                        .showUnfilteredHistory = [this] { search_->showUnfilteredHistory(); },
                        .writeFilesToClipboard =
                            [&clipboard](const QStringList& paths) {
                              paste::writeFilesToClipboard(clipboard, paths);
                            },
                        .showError = parts.showErrorSnackBar});
}

HistoryTools::~HistoryTools() = default;

}  // namespace vellicor::app
