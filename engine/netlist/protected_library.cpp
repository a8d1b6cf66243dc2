// Protected-library reader: no protected format is recognised yet.
#include "engine/netlist/protected_library.h"

namespace tarvex {

int ReadProtectedHeader(std::FILE* file, ProtectedBlockState* state) {
    (void)file;
    (void)state;
    return 0;
}

int ReadProtectedByte(std::FILE* file, ProtectedBlockState* state) {
    (void)file;
    (void)state;
    return -1;
}

} // namespace tarvex
