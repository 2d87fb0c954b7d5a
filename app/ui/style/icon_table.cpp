/*
 * Maps icon meanings to a font and a code point through one sorted constant table, and registers
 * the three bundled icon fonts for the IconTable object that QML queries. The free functions
 * findIcon and iconFontFile give constant-time or logarithmic access to the tables without any Qt
 * object. IconTable registers every font file when it is constructed and keeps each font database
 * id so its destructor can unregister the same fonts. Its glyph, family and mirrorsInRightToLeft
 * queries all go through lookup, which converts the QString name to UTF-8, binary-searches the
 * table and logs each unknown name once.
 */
#include "ui/style/icon_table.h"

#include <QFontDatabase>
#include <QLoggingCategory>
#include <QResource>

#include <algorithm>

namespace vellicor::style {
namespace {

// Warnings from this file can be filtered under the "Icons" category, for example with
// QT_LOGGING_RULES.
Q_LOGGING_CATEGORY(lcIcons, "Icons")

using F = IconFont;

// Material: Material Icons 6.7.0. Community: Material Design Icons 7.4.47. Own: the
// application's font. Keep in name order. The bundled fonts hold only these code points: after
// a change run assets/fonts/make_icon_subsets.py (it reads this table).
constexpr std::array kIcons{
    IconSpec{"about", F::material, 0xE8FD, true},          // help_outline
    IconSpec{"arrowUpward", F::material, 0xE5D8},          // arrow_upward
    IconSpec{"autostart", F::material, 0xE8AC},            // power_settings_new
    IconSpec{"back", F::material, 0xE5C4, true},           // arrow_back
    IconSpec{"brokenImage", F::material, 0xE3AD},          // broken_image
    IconSpec{"checkBox", F::material, 0xE834},             // check_box
    IconSpec{"checkBoxBlank", F::material, 0xE835},        // check_box_outline_blank
    IconSpec{"clearClipboard", F::own, 0xE904},            // clipboard with a cross
    IconSpec{"clearHistory", F::own, 0xE904},              // clipboard with a cross
    IconSpec{"close", F::material, 0xE5CD},                // close
    IconSpec{"copy", F::material, 0xE14D},                 // content_copy
    IconSpec{"delete", F::community, 0xF0A7A},             // trash-can-outline
    IconSpec{"drop", F::material, 0xE2C4},                 // file_download
    IconSpec{"editTranslation", F::material, 0xE745},      // edit_note
    IconSpec{"encryption", F::material, 0xE897},           // lock
    IconSpec{"favorite", F::material, 0xE87D},             // favorite
    IconSpec{"favoriteBorder", F::material, 0xE87E},       // favorite_border
    IconSpec{"feedback", F::community, 0xF0369},           // message-text
    IconSpec{"files", F::community, 0xF1032},              // file-multiple-outline
    IconSpec{"filters", F::community, 0xF1542},            // tune-variant
    IconSpec{"folder", F::material, 0xE2C7},               // folder
    IconSpec{"historyLimit", F::material, 0xE242, true},   // format_list_numbered
    IconSpec{"homepage", F::community, 0xF059F},           // web
    IconSpec{"image", F::material, 0xE3F4},                // image
    IconSpec{"info", F::material, 0xE88F},                 // info_outline
    IconSpec{"keepOnTop", F::community, 0xF0403},          // pin
    IconSpec{"keepOnTopOff", F::community, 0xF0931},       // pin-outline
    IconSpec{"language", F::material, 0xE8E2},             // translate
    IconSpec{"menu", F::material, 0xE5D2},                 // menu
    IconSpec{"mouseToEdge", F::community, 0xF01C0},        // cursor-default
    IconSpec{"notificationSound", F::community, 0xF057E},  // volume-high
    IconSpec{"notifications", F::community, 0xF0CF7},      // clipboard-alert-outline
    IconSpec{"palette", F::material, 0xE40A},              // palette
    IconSpec{"pastePrevious", F::community, 0xF17B7},      // arrow-u-right-top
    IconSpec{"pasteSequentially", F::community, 0xF027B},  // format-list-numbered
    IconSpec{"search", F::material, 0xE8B6},               // search
    IconSpec{"settings", F::material, 0xE8B8},             // settings
    IconSpec{"share", F::community, 0xF0497},              // share-variant
    IconSpec{"showHotkey", F::community, 0xF03CC},         // open-in-new
    IconSpec{"sideLeft", F::community, 0xF0733},           // arrow-left-bold-box-outline
    IconSpec{"sideRight", F::community, 0xF0736},          // arrow-right-bold-box-outline
    IconSpec{"slideAnimation", F::community, 0xF04E1},     // swap-horizontal
    IconSpec{"text", F::material, 0xF1C6},                 // text_snippet
    IconSpec{"theme", F::material, 0xE3AB},                // brightness_6
    IconSpec{"themeDark", F::material, 0xE51C},            // dark_mode
    IconSpec{"themeLight", F::material, 0xE518},           // light_mode
    IconSpec{"themeSystem", F::community, 0xF050E},        // theme-light-dark
    IconSpec{"tip", F::material, 0xE90F},                  // lightbulb_outline
    IconSpec{"warning", F::material, 0xF083},              // warning_amber
    IconSpec{"windowLeft", F::community, 0xF10AA},         // dock-left
    IconSpec{"windowRight", F::community, 0xF10AB},        // dock-right
};

// Checked at compile time: each name must be strictly less than the next, so both a misordered
// entry and a duplicate name stop the build. findIcon's binary search is only correct because of
// this.
constexpr bool inNameOrder() {
  for (std::size_t i = 1; i < kIcons.size(); ++i) {
    if (!(kIcons[i - 1].name < kIcons[i].name)) {
      return false;
    }
  }
  return true;
}
static_assert(inNameOrder());

// iconFontFile indexes this array by the enum's value, so the entries must stay in the enum's
// order: material, community, own.
constexpr std::array kFontFiles{
    IconFontFile{F::material, ":/assets/fonts/VellicorMaterialIcons.ttf",
                 "Vellicor Material Icons"},
    IconFontFile{F::community, ":/assets/fonts/VellicorCommunityIcons.ttf",
                 "Vellicor Community Icons"},
    IconFontFile{F::own, ":/assets/fonts/VellicorIcons.ttf", "Vellicor Icons"},
};

}  // namespace

std::span<const IconSpec> iconSpecs() {
  return kIcons;
}

// Binary search over the sorted table. lower_bound returns the first entry not less than the name,
// which is only the icon itself if its name is equal. For "clos" it stops at "close" and the
// equality check rejects it. For "zzz" it reaches end.
const IconSpec* findIcon(std::string_view name) {
  const auto* it =
      std::lower_bound(kIcons.begin(), kIcons.end(), name,
                       [](const IconSpec& s, std::string_view n) { return s.name < n; });
  return it != kIcons.end() && it->name == name ? &*it : nullptr;
}

std::span<const IconFontFile> iconFontFiles() {
  return kFontFiles;
}

// No bounds check: this relies on every IconFont value having an entry at the index equal to its
// value.
const IconFontFile& iconFontFile(IconFont font) {
  return kFontFiles[static_cast<std::size_t>(font)];
}

namespace {

// The fonts are stored uncompressed in the library: the font database reads them where they
// are mapped, so only the pages of the glyphs drawn are loaded. A compressed resource (or a
// file) is read into memory whole.
int addIconFont(const QString& path) {
  // A path that is not a resource, or a compressed resource, skips the mapped path and uses the
  // ordinary file or resource loader.
  const QResource resource(path);
  if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
    // fromRawData wraps the resource's bytes without copying them, so the font database reads the
    // glyphs straight from the mapped resource.
    return QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
        reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size())));
  }
  // Fallback that loads the whole file. Like the data path, it answers -1 when the font cannot be
  // registered.
  return QFontDatabase::addApplicationFont(path);
}

}  // namespace

// One failed font does not stop the others from loading. Its slot keeps -1, which fontsLoaded
// reports and the destructor skips.
IconTable::IconTable(QObject* parent) : QObject(parent) {
  for (const IconFontFile& file : kFontFiles) {
    const int id = addIconFont(QString::fromLatin1(file.resource));
    if (id < 0) {
      qCWarning(lcIcons) << "Cannot load icon font" << file.resource;
    }
    // The id is stored by the font's enum value, not by loop position, so the slot matches the
    // font even if the loop order changed.
    fontIds_[static_cast<std::size_t>(file.font)] = id;
  }
}

// Unregisters only the fonts this object registered. Views still using these families after
// destruction would fall back to other fonts.
IconTable::~IconTable() {
  for (const int id : fontIds_) {
    if (id >= 0) {
      QFontDatabase::removeApplicationFont(id);
    }
  }
}

bool IconTable::fontsLoaded() const {
  return std::all_of(fontIds_.begin(), fontIds_.end(), [](int id) { return id >= 0; });
}

// Shared by glyph, family and mirrorsInRightToLeft, so any one of them reports an unknown name.
// The linear contains check on warned_ keeps repeated bindings from flooding the log: each name is
// logged once per IconTable.
const IconSpec* IconTable::lookup(const QString& name) const {
  const QByteArray utf8 = name.toUtf8();
  const IconSpec* entry = findIcon(std::string_view(utf8.constData(), std::size_t(utf8.size())));
  if (entry == nullptr && !warned_.contains(name)) {
    warned_.append(name);
    qCWarning(lcIcons) << "Unknown icon" << name;
  }
  return entry;
}

// Empty text for an unknown name, so a binding draws nothing rather than a wrong glyph.
QString IconTable::glyph(const QString& name) const {
  const IconSpec* entry = lookup(name);
  if (entry == nullptr) {
    return {};
  }
  const char32_t code = entry->codePoint;
  // fromUcs4 encodes the code point as UTF-16. For example, 0xE5CD stays one QChar, while 0xF0497
  // lies above 0xFFFF and becomes a surrogate pair of two QChars.
  return QString::fromUcs4(&code, 1);
}

QString IconTable::family(const QString& name) const {
  const IconSpec* entry = lookup(name);
  // The family is the name the font file declares, so the view's font request matches the font
  // registered by the constructor.
  return entry == nullptr ? QString() : QString::fromLatin1(iconFontFile(entry->font).family);
}

bool IconTable::mirrorsInRightToLeft(const QString& name) const {
  const IconSpec* entry = lookup(name);
  return entry != nullptr && entry->mirrorsInRightToLeft;
}

// Same search as lookup but without the warning, so QML can test a name before using it without
// filling the log.
bool IconTable::contains(const QString& name) const {
  const QByteArray utf8 = name.toUtf8();
  return findIcon(std::string_view(utf8.constData(), std::size_t(utf8.size()))) != nullptr;
}

}  // namespace vellicor::style
