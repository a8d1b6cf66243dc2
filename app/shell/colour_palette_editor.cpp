#include "app/shell/colour_palette_editor.h"

#include "platform/alerts.h"

namespace tarvex {

// Until the editor exists, opening it says so and changes nothing.
void OpenColourPaletteEditor(QWidget*, int, std::function<void(int code)> done) {
    platform::ShowAlert(L"The colour editor is not available in this build.");
    if (done) done(0);
}

} // namespace tarvex
