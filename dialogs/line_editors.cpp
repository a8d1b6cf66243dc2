#include "dialogs/line_editors.h"

#include "dialogs/dot_step_editor.h"
#include "dialogs/simulation_command_editor.h"
#include "platform/sheets.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>

namespace tarvex {

namespace {

// The editor kept on `window` (one of each kind per window, made on first use);
// `made` tells whether it was made now.
template <class Editor> Editor* KeptLineEditor(QWidget* window, const char* name, bool& made) {
    static QPointer<Editor> windowless;
    Editor* editor = window ? window->findChild<Editor*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)
                            : windowless.data();
    made = editor == nullptr;
    if (made) {
        editor = new Editor(window);
        if (!window) windowless = editor;
    }
    return editor;
}

// Existing editors are filled before the sheet begins, new ones after.
template <class Editor>
void OpenLineEditor(QWidget* window, const char* name, ActiveLineOwner& owner, std::function<void(int code)> done) {
    bool made = false;
    Editor* editor = KeptLineEditor<Editor>(window, name, made);
    editor->SetOwner(&owner);
    if (!made) editor->UpdateGUIfromData();
    platform::BeginSheet(editor, window, [editor, done = std::move(done)](int code) {
        // The owner need not outlive its showing.
        editor->SetOwner(nullptr);
        if (done) done(code);
    });
    if (made) editor->UpdateGUIfromData();
}

} // namespace

void OpenSimulationCommandEditor(QWidget* window, ActiveLineOwner& owner, std::function<void(int code)> done) {
    OpenLineEditor<SimulationCmdEditor>(window, "SimulationCmdEditor", owner, std::move(done));
}

void OpenDotStepEditor(QWidget* window, ActiveLineOwner& owner, std::function<void(int code)> done) {
    OpenLineEditor<DotStepEditor>(window, "DotStepEditor", owner, std::move(done));
}

} // namespace tarvex
