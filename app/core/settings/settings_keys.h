/*
 * Names every preference key as a constexpr char array so the loads, saves and first-start seeding
 * in SettingsPreferences share one spelling per key. Renaming a string here strands values already
 * written under the old key, because loads would then see it as absent and fall back to the
 * default.
 */
#pragma once

// The preference keys of the settings, one per field of SettingsState, and the two further
// keys window_width and version.
namespace vellicor::settings::keys {

inline constexpr char themeMode[] = "theme_mode";
inline constexpr char primaryColor[] = "primary_color";
inline constexpr char locale[] = "locale";
inline constexpr char historyDepth[] = "history_depth";
inline constexpr char historyEncryption[] = "history_encryption";
inline constexpr char autostart[] = "autostart";
inline constexpr char showNotifications[] = "show_notifications";
inline constexpr char notificationSound[] = "notification_sound";
inline constexpr char preserveFormatting[] = "preserve_formatting";
inline constexpr char ignoreImages[] = "ignore_images";
inline constexpr char ignoreFiles[] = "ignore_files";
inline constexpr char keepOnTop[] = "keep_on_top";
inline constexpr char edgeTrigger[] = "edge_trigger";
inline constexpr char slideAnimation[] = "slide_animation";
// The windowOnRight field is saved and loaded under this key rather than one matching its name;
// true means the right edge.
inline constexpr char windowSide[] = "window_side";
inline constexpr char showHotkeyMain[] = "show_hotkey_main";
inline constexpr char pastePreviousHotkey[] = "paste_previous_hotkey";
inline constexpr char pasteSequentialHotkey[] = "paste_sequential_hotkey";
inline constexpr char windowWidth[] = "window_width";
inline constexpr char version[] = "version";

}  // namespace vellicor::settings::keys
