#pragma once

class QQmlEngine;

namespace vellicor::style {
class IconTable;
class Theme;
}  // namespace vellicor::style

namespace vellicor::ui {
class CardTexts;
class HistoryController;
class HistoryListModel;
class ImageFailures;
class LicenceList;
class Navigator;
class NotificationsPrompt;
class QmlTranslations;
class SettingsActions;
class SettingsModel;
class ShareController;
class VersionProvider;
namespace clearhistory {
class ClearHistoryController;
}
namespace dragdrop {
class DragSource;
class DropTarget;
}  // namespace dragdrop
namespace search {
class SearchController;
}

// Everything the views may reach in C++: one object per singleton of the "Vellicor" QML module
// (qml_singletons.h), named in the comment as QML reads it. The composition root fills it with
// the objects it owns, a test with the few its QML reads; a singleton left null fails where QML
// first reads it, with a QML error naming it.
struct ViewModels {
  Navigator* navigator = nullptr;                                // Navigator
  HistoryListModel* historyModel = nullptr;                      // HistoryModel
  HistoryController* historyController = nullptr;                // HistoryController
  CardTexts* cardTexts = nullptr;                                // CardTexts
  ImageFailures* imageFailures = nullptr;                        // ImageFailures
  search::SearchController* search = nullptr;                    // Search
  clearhistory::ClearHistoryController* clearHistory = nullptr;  // ClearHistory
  ShareController* share = nullptr;                              // Share
  dragdrop::DragSource* dragSource = nullptr;                    // DragSource
  dragdrop::DropTarget* dropTarget = nullptr;                    // DropTarget
  SettingsModel* settings = nullptr;                             // Settings
  SettingsActions* settingsActions = nullptr;                    // SettingsActions
  NotificationsPrompt* notificationsPrompt = nullptr;            // NotificationsPrompt
  VersionProvider* version = nullptr;                            // Version
  LicenceList* licences = nullptr;                               // Licences
  style::Theme* theme = nullptr;                                 // Theme
  style::IconTable* icons = nullptr;                             // Icons
  QmlTranslations* tr = nullptr;                                 // Tr
};

// Makes `models` the Vellicor singletons of `engine`, once per engine and before the first
// component that reads them is created. The objects stay the caller's (the engine never deletes
// them) and must outlive every object the engine creates from QML. UI thread only.
void registerViewModels(QQmlEngine& engine, const ViewModels& models);

}  // namespace vellicor::ui
