// Parsed `.option` settings: a tagged value (0 flag, 1 integer, 2 real, 3 text,
// 4 list of unnamed entries) and the singly linked entry that carries a name
// with it. An entry owns its value and the rest of its list; destroying the
// first entry of a list destroys the whole list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tarvex {

struct OptionEntry;

enum OptionValueKind : std::int32_t {
    kOptionFlag = 0,
    kOptionInteger = 1,
    kOptionReal = 2,
    kOptionText = 3,
    kOptionList = 4,
};

struct OptionValue {
    std::int32_t kind = kOptionFlag;
    bool flag = false;
    std::int64_t integer = 0;
    double real = 0.0;
    std::wstring text;
    std::unique_ptr<OptionEntry> list; // first element of a list value
};

struct OptionEntry {
    OptionEntry() = default;
    OptionEntry(const OptionEntry&) = delete;
    OptionEntry& operator=(const OptionEntry&) = delete;
    // Unlinks the rest of the list iteratively, so a long list never recurses deeply.
    ~OptionEntry();

    std::wstring name; // empty in a list element
    OptionValue value;
    std::unique_ptr<OptionEntry> next;
};

// The name a message uses for a value kind: "boolean", "integer", "real",
// "string", "list", or "something strange".
const wchar_t* OptionValueKindName(std::int32_t kind);

} // namespace tarvex
