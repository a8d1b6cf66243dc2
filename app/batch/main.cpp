// The one `tarvex` program: a batch run, or the windowed application when the
// build has one. The application lives in a module beside the program, loaded
// only when the command line asks for no batch run, so that a batch run never
// maps Qt's libraries and never creates a QApplication.
#include "app/batch/command_line.h"

#ifdef TARVEX_WITH_WINDOWS
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

char** g_originalArguments = nullptr;
int g_originalCount = 0;

// The application module, "libtarvex_gui.so" in this program's own folder.
int StartWindowedApplication(const tarvex::CommandLineChoices&, int, char**) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path module = (error ? std::filesystem::path() : self.parent_path()) / "libtarvex_gui.so";
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = int (*)(int, char**);
    Entry entry = handle ? reinterpret_cast<Entry>(dlsym(handle, "tarvex_gui_main")) : nullptr;
    if (!entry) {
        const char* why = dlerror();
        std::fprintf(stderr, "tarvex: the windowed application cannot be started: %s\n",
                     why ? why : module.c_str());
        return -1;
    }
    // The module reads the whole command line itself, with its own start-up.
    return entry(g_originalCount, g_originalArguments);
}

} // namespace
#endif

int main(int argc, char** argv) {
#ifdef TARVEX_WITH_WINDOWS
    g_originalCount = argc;
    g_originalArguments = argv;
    return tarvex::TarvexMain(argc, argv, &StartWindowedApplication);
#else
    return tarvex::TarvexMain(argc, argv);
#endif
}
