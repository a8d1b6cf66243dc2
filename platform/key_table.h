// The one table that maps the modifier keys the front end's commands are named
// with onto Linux: Command is Ctrl, Control is Meta, Option is Alt, Shift stays.
// Menus therefore show Linux shortcuts ("Ctrl+N" for Command-N).
#pragma once

#include <string>

namespace tarvex::platform {

enum CommandModifierKey : unsigned {
    kCommandKey = 1u,
    kControlKey = 2u,
    kOptionKey = 4u,
    kShiftKey = 8u,
};

// The Qt keyboard modifier flags for a set of CommandModifierKey bits, and back.
int QtModifiersFor(unsigned commandKeys);
unsigned CommandKeysFor(int qtModifiers);

// The portable text of a shortcut: the keys' Linux names and the key, e.g.
// ShortcutText(kCommandKey | kShiftKey, "N") is "Ctrl+Shift+N".
std::string ShortcutText(unsigned commandKeys, const std::string& key);

} // namespace tarvex::platform
