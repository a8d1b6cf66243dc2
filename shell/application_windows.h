// The application's own windows as the floors below it reach them: the start
// window that launch and the New commands show, the Control Panel of a document
// window and the About window live in app/, above every document window. The
// application installs what opens them at start; an entry it did not install
// does nothing (and launch without a start window opens an untitled document).
#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace tarvex {

namespace platform {
class Document;
}
class ShellDocuments;

// The start window as the document registry runs it. The user's choice is a
// code: 1 cancel, 3 a file opened from the schematic panel, the recent list or
// the examples, 4 a file opened from the any-file panel, 5 new schematic, 6 new
// netlist, 7 new symbol; any other value acts like 2 (a document may be open).
class StartChooser {
public:
    virtual ~StartChooser();
    // Before each showing: no choice yet, the choices brought up to date.
    virtual void WindowDidLoad() = 0;
    virtual void PlaceOnScreen() = 0;
    // Shows the window modally until a choice ends it.
    virtual void RunModal() = 0;
    virtual void SetChoice(int code, platform::Document* document) = 0;
    virtual int Code() const = 0;
    virtual platform::Document* OpenedDocument() const = 0;
};

struct ApplicationWindows {
    // The start window of a registry, made on its first use and kept by it.
    std::function<std::unique_ptr<StartChooser>(ShellDocuments& documents)> makeStartWindow;
    // Tools > Control Panel of a document window: the panel of `window`, on the
    // tab that suits the type of its document.
    std::function<void(QWidget* window, const std::string& documentType)> openControlPanel;
    // Help > About Tarvex.
    std::function<void()> showAbout;
};

void SetApplicationWindows(ApplicationWindows windows);
const ApplicationWindows& InstalledApplicationWindows();

} // namespace tarvex
