// The one table that maps the modifier keys the front end's commands are named
// with onto Linux: Command is Ctrl, Control is Meta, Option is Alt, Shift stays.
// Menus therefore show Linux shortcuts ("Ctrl+N" for Command-N).
#pragma once

#include <cstdint>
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

// The modifier bits an input event carries for the views' commands (Shift
// 0x20000, Control 0x40000, Option 0x80000, Command 0x100000), from Qt's flags
// by the same table.
std::uint32_t EventModifierBits(int qtModifiers);
// The one character a key event stands for as the views name keys: the arrows
// U+F700 (up) to U+F703 (right), F1 to F12 from U+F704, forward delete U+F728,
// delete (backspace) U+007F, Escape U+001B, else the event's text when it is one
// character; 0 when it stands for none.
char32_t EventCharacterCode(int qtKey, const std::wstring& text);

} // namespace tarvex::platform
