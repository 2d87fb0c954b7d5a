/*
 * Exposes the C++ objects of ViewModels to QML as module singletons, and registers the controller
 * types that QML meets only through properties. Each singleton struct is a gadget that attaches a
 * QML name to a foreign C++ type. Its static create runs when QML first reads that name. It
 * fetches the matching ViewModels member stored on the engine by registerViewModels and marks it
 * C++-owned before returning it. If registerViewModels has not run on that engine,
 * registeredViewModels yields a struct of nulls, and create returns null.
 */
#pragma once

// The singletons of the "Vellicor" QML module: the one list of the C++ objects QML reaches, by
// the name QML reads. Each is the engine's object of ViewModels (view_models.h), typed, so the
// QML tools check what the views read of it. A new one needs its ViewModels member too.

#include "ui/about/licence_list.h"
#include "ui/about/version_provider.h"
#include "ui/clearhistory/clear_history_controller.h"
#include "ui/dragdrop/drag_source.h"
#include "ui/dragdrop/drop_target.h"
#include "ui/history/card_texts.h"
#include "ui/history/history_controller.h"
#include "ui/images/image_failures.h"
#include "ui/models/history_list_model.h"
#include "ui/models/settings_model.h"
#include "ui/qml/view_models.h"
#include "ui/root/navigator.h"
#include "ui/root/notifications_prompt.h"
#include "ui/search/search_controller.h"
#include "ui/settings/accent_color_choice.h"
#include "ui/settings/autostart_row.h"
#include "ui/settings/encryption_switch.h"
#include "ui/settings/history_limit_row.h"
#include "ui/settings/hotkey_recorder.h"
#include "ui/settings/language_choice.h"
#include "ui/settings/product_links.h"
#include "ui/settings/settings_actions.h"
#include "ui/settings/translation_export.h"
#include "ui/share/share_controller.h"
#include "ui/style/icon_table.h"
#include "ui/style/theme.h"
#include "ui/texts/qml_translations.h"

#include <QtQml/qqml.h>
#include <QObject>

// A forward declaration is enough because every create takes this engine pointer but never uses
// it.
class QJSEngine;

namespace vellicor::ui::qml {

// The objects registered for `engine`; all null when none were.
ViewModels registeredViewModels(QQmlEngine* engine);
// Tells the engine the object is C++'s: a singleton is otherwise the engine's to delete.
void keepInCpp(QObject* object);

// Reads the member named by the pointer-to-member, for example &ViewModels::settings, from the
// ViewModels registered on the engine. A null engine or a missing registration gives null, and
// keepInCpp skips null.
template <class T>
T* singleton(QQmlEngine* engine, T* ViewModels::*member) {
  // registeredViewModels returns the struct by value on each call, and only the selected pointer
  // is kept.
  T* object = registeredViewModels(engine).*member;
  // Runs before the pointer is handed to the engine, so the engine never holds the object as its
  // own.
  keepInCpp(object);
  return object;
}

// Q_GADGET gives the struct the meta-object that QML type registration reads. QML_FOREIGN attaches
// the registration to Navigator, whose header carries no QML macros, and QML_NAMED_ELEMENT sets
// the name QML uses. The singleton structs below follow this pattern and vary only the type, the
// name and the member.
struct NavigatorSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::Navigator)
  QML_NAMED_ELEMENT(Navigator)
  QML_SINGLETON

 public:
  // The ViewModels are found through the QQmlEngine, so the JavaScript engine parameter is
  // ignored.
  static Navigator* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::navigator);
  }
};

// QML reads this object as HistoryModel, not by its C++ name HistoryListModel.
struct HistoryModelSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::HistoryListModel)
  QML_NAMED_ELEMENT(HistoryModel)
  QML_SINGLETON

 public:
  static HistoryListModel* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::historyModel);
  }
};

struct HistoryControllerSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::HistoryController)
  QML_NAMED_ELEMENT(HistoryController)
  QML_SINGLETON

 public:
  static HistoryController* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::historyController);
  }
};

struct CardTextsSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::CardTexts)
  QML_NAMED_ELEMENT(CardTexts)
  QML_SINGLETON

 public:
  static CardTexts* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::cardTexts);
  }
};

struct ImageFailuresSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::ImageFailures)
  QML_NAMED_ELEMENT(ImageFailures)
  QML_SINGLETON

 public:
  static ImageFailures* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::imageFailures);
  }
};

// The C++ type lives in the search namespace, so QML_FOREIGN spells it fully qualified, while QML
// reads it simply as Search.
struct SearchSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::search::SearchController)
  QML_NAMED_ELEMENT(Search)
  QML_SINGLETON

 public:
  static search::SearchController* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::search);
  }
};

// QML reads this object as ClearHistory.
struct ClearHistorySingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::clearhistory::ClearHistoryController)
  QML_NAMED_ELEMENT(ClearHistory)
  QML_SINGLETON

 public:
  static clearhistory::ClearHistoryController* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::clearHistory);
  }
};

struct ShareSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::ShareController)
  QML_NAMED_ELEMENT(Share)
  QML_SINGLETON

 public:
  static ShareController* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::share);
  }
};

struct DragSourceSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::dragdrop::DragSource)
  QML_NAMED_ELEMENT(DragSource)
  QML_SINGLETON

 public:
  static dragdrop::DragSource* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::dragSource);
  }
};

struct DropTargetSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::dragdrop::DropTarget)
  QML_NAMED_ELEMENT(DropTarget)
  QML_SINGLETON

 public:
  static dragdrop::DropTarget* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::dropTarget);
  }
};

// QML reads the SettingsModel as Settings.
struct SettingsSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::SettingsModel)
  QML_NAMED_ELEMENT(Settings)
  QML_SINGLETON

 public:
  static SettingsModel* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::settings);
  }
};

struct SettingsActionsSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::SettingsActions)
  QML_NAMED_ELEMENT(SettingsActions)
  QML_SINGLETON

 public:
  static SettingsActions* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::settingsActions);
  }
};

// The controllers SettingsActions shows as its properties: known to QML by their type only.
struct AccentColorChoiceType {
  // QML_ANONYMOUS lets QML use objects of this type returned from SettingsActions properties, but
  // gives QML no name to create or declare one.
  Q_GADGET
  QML_FOREIGN(vellicor::ui::AccentColorChoice)
  QML_ANONYMOUS
};

struct AutostartRowType {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::AutostartRow)
  QML_ANONYMOUS
};

struct EncryptionSwitchType {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::EncryptionSwitch)
  QML_ANONYMOUS
};

struct HistoryLimitRowType {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::HistoryLimitRow)
  QML_ANONYMOUS
};

struct HotkeyRecorderType {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::HotkeyRecorder)
  QML_ANONYMOUS
};

struct LanguageChoiceType {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::LanguageChoice)
  QML_ANONYMOUS
};

struct ProductLinksType {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::ProductLinks)
  QML_ANONYMOUS
};

struct TranslationExportType {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::TranslationExport)
  QML_ANONYMOUS
};

// This is the same object the notification service calls ask() on, and the dialog in QML calls
// answer() on it.
struct NotificationsPromptSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::NotificationsPrompt)
  QML_NAMED_ELEMENT(NotificationsPrompt)
  QML_SINGLETON

 public:
  static NotificationsPrompt* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::notificationsPrompt);
  }
};

struct VersionSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::VersionProvider)
  QML_NAMED_ELEMENT(Version)
  QML_SINGLETON

 public:
  static VersionProvider* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::version);
  }
};

struct LicencesSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::LicenceList)
  QML_NAMED_ELEMENT(Licences)
  QML_SINGLETON

 public:
  static LicenceList* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::licences);
  }
};

// Theme and Icons belong to vellicor::style, outside ui, which is why their types and members are
// style-qualified.
struct ThemeSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::style::Theme)
  QML_NAMED_ELEMENT(Theme)
  QML_SINGLETON

 public:
  static style::Theme* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::theme);
  }
};

struct IconsSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::style::IconTable)
  QML_NAMED_ELEMENT(Icons)
  QML_SINGLETON

 public:
  static style::IconTable* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::icons);
  }
};

// QML reads the translations object under the short name Tr.
struct TrSingleton {
  Q_GADGET
  QML_FOREIGN(vellicor::ui::QmlTranslations)
  QML_NAMED_ELEMENT(Tr)
  QML_SINGLETON

 public:
  static QmlTranslations* create(QQmlEngine* engine, QJSEngine*) {
    return singleton(engine, &ViewModels::tr);
  }
};

}  // namespace vellicor::ui::qml
