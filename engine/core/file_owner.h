// Ownership of an open C stream: the stream is closed when its owner goes, on
// every path out of the code that opened it.
#pragma once

#include <cstdio>
#include <memory>

namespace tarvex {

struct FileCloser {
    void operator()(std::FILE* f) const noexcept {
        if (f) std::fclose(f);
    }
};
using FileOwner = std::unique_ptr<std::FILE, FileCloser>;

} // namespace tarvex
