/*
 * Translates modifier sets between the commands' bits and Qt's flags by walking one table, and
 * turns key events into the codes the views use. The event bits are built from the result of
 * CommandKeysFor, so a change to the table reaches shortcuts and events alike.
 */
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

// Qt flags without a row in the table, such as the keypad flag, are dropped, so a round trip keeps
// only the four modifiers.
unsigned CommandKeysFor(int qtModifiers) {
    unsigned keys = 0;
    for (const ModifierKeyRow& row : kModifierKeyRows)
        if (qtModifiers & static_cast<int>(row.qtModifier)) keys |= row.commandKey;
    return keys;
}

std::string ShortcutText(unsigned commandKeys, const std::string& key) {
    std::string text;
    for (const ModifierKeyRow& row : kModifierKeyRows) {
        // The text follows the order of the rows, not of the bits the caller combined; with no
        // modifier the key stands alone.
        if (!(commandKeys & row.commandKey)) continue;
        text += row.linuxName;
        text += '+';
    }
    return text + key;
}

std::uint32_t EventModifierBits(int qtModifiers) {
    // Ctrl and Shift held together give kCommandKey | kShiftKey, and so 0x100000 | 0x20000 =
    // 0x120000.
    const unsigned keys = CommandKeysFor(qtModifiers);
    std::uint32_t bits = 0;
    if (keys & kShiftKey) bits |= 0x20000;
    if (keys & kControlKey) bits |= 0x40000;
    if (keys & kOptionKey) bits |= 0x80000;
    if (keys & kCommandKey) bits |= 0x100000;
    return bits;
}

char32_t EventCharacterCode(int qtKey, const std::wstring& text) {
    // Named keys are settled before the text is looked at, so a control character that such an
    // event may carry cannot replace their code.
    switch (qtKey) {
    case Qt::Key_Up: return 0xF700;
    case Qt::Key_Down: return 0xF701;
    case Qt::Key_Left: return 0xF702;
    case Qt::Key_Right: return 0xF703;
    case Qt::Key_Delete: return 0xF728;
    case Qt::Key_Backspace: return 0x7F;
    case Qt::Key_Escape: return 0x1B;
    default: break;
    }
    // Qt numbers F1 to F12 consecutively, so F5 is 0xF704 + 4 = 0xF708.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return static_cast<char32_t>(0xF704 + (qtKey - Qt::Key_F1));
    if (text.size() == 1) return static_cast<char32_t>(text[0]);
    return 0;
}

} // namespace tarvex::platform
