// The windowed application as a module the `tarvex` program loads only when no
// batch run is asked for: a batch run then maps none of Qt's libraries, which
// cost every start some 15 ms. The module holds its own copy of the start-up and
// reads the command line again.
#include "app/batch/command_line.h"
#include "app/gui/application_start.h"
#include "documents/windows/component_database_document.h"
#include "documents/windows/log_document.h"
#include "documents/windows/netlist_document.h"
#include "schematic/editor/schematic_document.h"
#include "symbol/editor/symbol_document.h"
#include "waveform/viewer/waveform_document.h"

extern "C" __attribute__((visibility("default"))) int tarvex_gui_main(int argc, char** argv) {
    tarvex::RegisterWaveformDocuments();
    tarvex::RegisterSchematicDocuments();
    tarvex::RegisterLogDocuments();
    tarvex::RegisterNetlistDocuments();
    tarvex::RegisterComponentDatabaseDocuments();
    tarvex::RegisterSymbolDocuments();
    return tarvex::TarvexMain(argc, argv, &tarvex::RunApplication);
}
