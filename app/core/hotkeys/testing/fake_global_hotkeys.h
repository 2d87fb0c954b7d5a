#pragma once

#include "core/hotkeys/global_hotkeys.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>

namespace vellicor::hotkeys {

// Global hotkeys in memory, with the rules of a real system: one owner per combination (a
// combination in `takenElsewhere` is held by another application), a duplicate registration
// refused. Records every call as "register <label>", "unregister <label>", "unregisterAll".
class FakeGlobalHotkeys : public GlobalHotkeys {
 public:
  struct Registration {
    Hotkey hotkey;
    std::function<void()> onKeyDown;
  };

  QList<Registration> registered;
  QList<Hotkey> takenElsewhere;
  QStringList calls;
  bool failUnregisterAll = false;
  bool failUnregister = false;

  // "control+shift+V": the modifier names sorted, then the key's label.
  static QString label(const Hotkey& hotkey) {
    QStringList names;
    for (HotkeyModifier modifier : hotkey.modifiers) {
      names.append(settings::hotkeyModifierName(modifier));
    }
    names.sort();
    names.removeDuplicates();
    names.append(QString::fromUtf8(hotkey.key.label));
    return names.join('+');
  }

  void registerHotkey(const Hotkey& hotkey, std::function<void()> onKeyDown) override {
    calls.append("register " + label(hotkey));
    if (find(hotkey) != registered.end()) {
      throw HotkeyError("already registered");
    }
    for (const Hotkey& other : takenElsewhere) {
      if (sameHotkey(other, hotkey)) {
        throw HotkeyError("BadAccess: held by another application");
      }
    }
    registered.append({hotkey, std::move(onKeyDown)});
  }

  void unregisterHotkey(const Hotkey& hotkey) override {
    calls.append("unregister " + label(hotkey));
    const auto it = find(hotkey);
    if (failUnregister || it == registered.end()) {
      throw HotkeyError("not registered");
    }
    registered.erase(it);
  }

  void unregisterAll() override {
    calls.append("unregisterAll");
    if (failUnregisterAll) {
      throw HotkeyError("no connection");
    }
    registered.clear();
  }

  void expectSyntheticPress(const Hotkey& chord) override {
    calls.append("expect " + label(chord));
  }

  // Presses the combination; false when nothing is registered for it.
  bool press(const Hotkey& hotkey) {
    const auto it = find(hotkey);
    if (it == registered.end()) {
      return false;
    }
    it->onKeyDown();
    return true;
  }

  QStringList labels() const {
    QStringList out;
    for (const Registration& r : registered) {
      out.append(label(r.hotkey));
    }
    return out;
  }

 private:
  QList<Registration>::iterator find(const Hotkey& hotkey) {
    return std::find_if(registered.begin(), registered.end(),
                        [&](const Registration& r) { return sameHotkey(r.hotkey, hotkey); });
  }
};

}  // namespace vellicor::hotkeys
