// The one `tarvex` program: a batch run, or the windowed application when the
// build has one. The application's start is reached through a Qt-free header,
// so that a batch run never creates a QApplication.
#include "app/batch/command_line.h"

#ifdef TARVEX_WITH_WINDOWS
#include "app/shell/application_start.h"
#endif

int main(int argc, char** argv) {
#ifdef TARVEX_WITH_WINDOWS
    return tarvex::TarvexMain(argc, argv, &tarvex::RunApplication);
#else
    return tarvex::TarvexMain(argc, argv);
#endif
}
