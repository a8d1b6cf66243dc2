// The one modifier-key table: the commands' Command, Control and Option keys as
// Linux's Ctrl, Meta and Alt, in shortcut texts and as Qt flags.
#include "platform/key_table.h"

#include <Qt>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tarvex::platform;

TEST(PlatformKeyTable, MapsCommandControlAndOptionOntoLinuxKeys) {
    struct Case {
        unsigned keys;
        const char* key;
        const char* text;
        int qt;
    };
    const Case cases[] = {
        {kCommandKey, "N", "Ctrl+N", Qt::ControlModifier},
        {kControlKey, "Click", "Meta+Click", Qt::MetaModifier},
        {kOptionKey, "Drag", "Alt+Drag", Qt::AltModifier},
        {kCommandKey | kShiftKey, "Z", "Ctrl+Shift+Z", Qt::ControlModifier | Qt::ShiftModifier},
        {kShiftKey | kOptionKey | kCommandKey, "S", "Ctrl+Alt+Shift+S",
         Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier},
        {0, "F5", "F5", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutText(c.keys, c.key), c.text);
        EXPECT_EQ(QtModifiersFor(c.keys), c.qt) << c.text;
        EXPECT_EQ(CommandKeysFor(c.qt), c.keys) << c.text;
    }
    EXPECT_EQ(CommandKeysFor(Qt::KeypadModifier), 0u); // no command key
}

} // namespace
