// What a folder holds, to compare before and after an operation that must leave
// it as it was.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace tarvex::test_support {

// Relative name -> content of every file below root; a folder is a name ending in
// '/' with no content, a symbolic link its name with "-> target".
inline std::map<std::string, std::string> FileTreeOf(const std::filesystem::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = std::filesystem::relative(e.path(), root).string();
        if (e.is_symlink()) {
            tree[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
        } else if (e.is_directory()) {
            tree[name + "/"];
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            tree[name] = {std::istreambuf_iterator<char>(in), {}};
        }
    }
    return tree;
}

} // namespace tarvex::test_support
