#include "platform/key_table.h"

#include <Qt>

#include <array>

namespace tarvex::platform {

namespace {

struct ModifierKeyRow {
    unsigned commandKey;
    Qt::KeyboardModifier qtModifier;
    const char* linuxName;
};

// In the order a shortcut's text names them.
constexpr std::array<ModifierKeyRow, 4> kModifierKeyRows = {{
    {kCommandKey, Qt::ControlModifier, "Ctrl"},
    {kControlKey, Qt::MetaModifier, "Meta"},
    {kOptionKey, Qt::AltModifier, "Alt"},
    {kShiftKey, Qt::ShiftModifier, "Shift"},
}};

} // namespace

int QtModifiersFor(unsigned commandKeys) {
    int flags = 0;
    for (const ModifierKeyRow& row : kModifierKeyRows)
        if (commandKeys & row.commandKey) flags |= static_cast<int>(row.qtModifier);
    return flags;
}

unsigned CommandKeysFor(int qtModifiers) {
    unsigned keys = 0;
    for (const ModifierKeyRow& row : kModifierKeyRows)
        if (qtModifiers & static_cast<int>(row.qtModifier)) keys |= row.commandKey;
    return keys;
}

std::string ShortcutText(unsigned commandKeys, const std::string& key) {
    std::string text;
    for (const ModifierKeyRow& row : kModifierKeyRows) {
        if (!(commandKeys & row.commandKey)) continue;
        text += row.linuxName;
        text += '+';
    }
    return text + key;
}

} // namespace tarvex::platform
