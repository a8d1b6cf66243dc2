// The main of every benchmark program: the engine is installed before any
// benchmark builds a circuit.
#include "engine/run/engine_install.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    tarvex::InstallEngine();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
