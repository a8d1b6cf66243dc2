// The windowed application's start: the display, the application object, the
// user's folders, the working folder, the preferences, then the files of the
// command line, the "-Run" file or the start window, and the event loop.
#include "app/gui/application_start.h"

#include "app/batch/command_line.h"
#include "app/gui/about_window.h"
#include "app/gui/app_delegate.h"
#include "app/gui/control_panel.h"
#include "app/gui/start_window.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "frontend/base/start_up_state.h"
#include "frontend/install/library_installer.h"
#include "platform/alerts.h"
#include "platform/document_controller.h"
#include "platform/gui_application.h"
#include "platform/path_text.h"
#include "platform/platform_painting.h"
#include "platform/settings.h"
#include "schematic/model/schematic_settings.h"
#include "shell/application_windows.h"
#include "shell/shell_documents.h"
#include "shell/spice_server.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace tarvex {

namespace {

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The folders a first start makes: the settings' folder, the data folder of the
// library and examples, and Tarvex in ~/Documents when that exists.
void MakeUserFolders() {
    std::error_code ignored;
    std::filesystem::create_directories(platform::DefaultSettingsFile().parent_path(), ignored);
    std::filesystem::create_directories(platform::PathFromText(g_appSupportFolder), ignored);
    std::filesystem::create_directories(platform::PathFromText(g_docFolder), ignored);
}

// The document folder of Tarvex, else ~/Documents, else the home folder.
void EnterDocumentFolder() {
    const std::filesystem::path home = HomeFolder();
    for (const std::filesystem::path& folder :
         {platform::PathFromText(g_docFolder), home / "Documents", home}) {
        std::error_code error;
        if (!IsFolder(folder)) continue;
        std::filesystem::current_path(folder, error);
        if (!error) return;
    }
}

// The library and examples of this build go to the data folder when they are
// newer than what is there; what the installer has to say (a failure, the backup
// it kept of a file the user edited) is shown, and start-up goes on either way.
void InstallLibraryAndExamples() {
    const InstallOutcome outcome =
        InstallBundledLibrary(std::filesystem::path(TARVEX_BUNDLE_DIR), platform::PathFromText(g_appSupportFolder));
    for (const std::string& message : outcome.messages) platform::ShowAlert(Utf8ToWide(message));
    if (!outcome.ok) platform::ShowAlert(L"Could not update library and examples for Tarvex");
}

std::filesystem::path Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    return error ? std::filesystem::path(path) : absolute;
}

} // namespace

void InstallApplicationWindows() {
    ApplicationWindows windows;
    windows.makeStartWindow = [](ShellDocuments& documents) { return std::make_unique<StartWindow>(documents); };
    windows.openControlPanel = [](QWidget* window, const std::string& documentType) {
        OpenControlPanel(window, ControlPanelTabFor(documentType));
    };
    windows.showAbout = [] { ShowAboutWindow(); };
    SetApplicationWindows(std::move(windows));
}

int RunApplication(const CommandLineChoices& choices, int argc, char** argv) {
    if (!platform::DisplayAvailable()) {
        std::fputs("tarvex: there is no display to open windows on (DISPLAY is not set); "
                   "batch runs need -b deck.\n",
                   stderr);
        std::fputs(CommandLineUsage(), stderr);
        return -1;
    }
    // Paths of the command line are relative to the folder the program was started in.
    std::vector<std::filesystem::path> files;
    for (const std::string& file : choices.filesToOpen) files.push_back(Absolute(file));
    if (g_runAtStart) g_runAtStartPath = platform::PathText(Absolute(choices.runAtStartPath));

    InstallApplicationWindows();
    int qtArgc = argc;
    platform::GuiApplication application(qtArgc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVEX_VERSION_TEXT));
    BuildCharWidthTable();
    InterfaceVars& vars = *g_interfaceVars;
    InstallFrontEndCallBacks();
    SetSchematicModelFromStartUp(&vars);

    std::error_code ignored;
    g_projectorMode = std::filesystem::exists(HomeFolder() / "MIRRORED_TO_PROJECTOR", ignored);
    MakeUserFolders();
    InstallLibraryAndExamples();
    EnterDocumentFolder();
    if (choices.qrcSim) platform::ShowAlert(L"-QRCsim support is not yet implemented.");

    platform::Settings settings;
    ShellDocuments documents(settings);
    ApplicationDidFinishLaunching(settings, vars);
    // -ascii counts over the saved waveform file choice, as in a batch run.
    if (choices.ascii) vars.asciiRaw = 1;

    for (const std::filesystem::path& file : files) {
        std::wstring error;
        if (!documents.OpenOrShowDocument(file, true, &error)) ShellDocuments::ShowOpenFailure(file, error);
    }
    if (g_runAtStart || documents.Controller().Documents().empty()) documents.OpenUntitledDocumentAndDisplay();

    // Started as an author release, the application ends once launch is done,
    // leaving the preferences as they are.
    if (g_authorRelease || documents.Controller().Documents().empty()) {
        ApplicationWillTerminate(settings, vars);
        return 0;
    }
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [&settings, &vars] {
                         ShutDownSpiceServer();
                         ApplicationWillTerminate(settings, vars);
                     });
    return application.Exec();
}

} // namespace tarvex
