// The one application object of a windowed run and what it fixes for the whole
// process: numbers in files and fields keep the C locale's '.', the fonts are the
// shipped DejaVu pair, file panels are Qt's own (the same on every desktop and in
// tests). A batch run never makes one.
#pragma once

#include <functional>
#include <memory>

class QApplication;

namespace tarvex::platform {

// True when windows can be shown: QT_QPA_PLATFORM names a platform, or DISPLAY
// or WAYLAND_DISPLAY is set.
bool DisplayAvailable();

class GuiApplication {
public:
    // Qt keeps a reference to argc: it must outlive the object.
    GuiApplication(int& argc, char** argv);
    ~GuiApplication();
    GuiApplication(const GuiApplication&) = delete;
    GuiApplication& operator=(const GuiApplication&) = delete;

    // Runs the event loop until Quit; returns the exit status.
    int Exec();

private:
    std::unique_ptr<QApplication> m_app;
};

// Ends the event loop once the events in hand are done, closing no window: a
// quit the user asked for reviews the edited documents first
// (DocumentController::ReviewEditedDocuments).
void QuitApplication(int status = 0);
// Puts a function in the place of that end of the event loop, as tests do (they
// must not end their process); an empty function brings it back. Returns the
// function it replaces.
using ApplicationExit = std::function<void(int status)>;
ApplicationExit SetApplicationExit(ApplicationExit exit);

// True while a QApplication exists.
bool HasGuiApplication();

// Width and height of the first screen; 0, 0 without screens or application.
struct ScreenSize {
    int width = 0;
    int height = 0;
};
ScreenSize MainScreenSize();

} // namespace tarvex::platform
