// Reading of protected model libraries. No protected format is recognised yet:
// the header check answers "not protected" and the byte reader has no bytes,
// so every file is read as plain text.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tarvex {

// Decoder state of a block-protected file: the decoded block and the reading
// position within it.
struct ProtectedBlockState {
    unsigned char buffer[1024] = {};
    std::uint32_t length = 0;
    std::uint32_t position = 0;
};

// 1 when the file carries the block-protection header (state prepared for
// decoding), else 0. The caller rewinds the file after a 0.
int ReadProtectedHeader(std::FILE* file, ProtectedBlockState* state);

// Next decoded byte of a block-protected file, or -1 at the end or on error.
// A call without a file resets the position within the current group.
int ReadProtectedByte(std::FILE* file, ProtectedBlockState* state);

} // namespace tarvex
