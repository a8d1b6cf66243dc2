// The libFuzzer entry of one target; TARVEX_FUZZ_ENTRY names the target function
// (fuzz/targets/fuzz_targets.h). Built only in the clang fuzz build.
#include "fuzz/targets/fuzz_targets.h"

#include "engine/run/engine_install.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarvex::InstallEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tarvex::fuzz::TARVEX_FUZZ_ENTRY(data, size);
}
