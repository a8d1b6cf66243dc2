/*
 * Checks that two device names compare equal when the parts after their last section sign agree,
 * and that the helper behind this returns a pointer and length into the caller's buffer instead of
 * a copy.
 */
#include "engine/devices/registry/device_name_match.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;

namespace {

struct NameCase {
    const wchar_t* a;
    const wchar_t* b;
    bool equal;
};

// The last section sign counts; a trailing one keeps the name whole; no case folding.
const NameCase kCases[] = {
    {L"b§e1", L"e1", true},   {L"b§e1", L"b§e1", true}, {L"x§b§e1", L"e1", true}, {L"§e1", L"e1", true},
    {L"e1§", L"e1", false},   {L"e1§", L"e1§", true},   {L"§", L"§", true},       {L"§", L"", false},
    {L"E1", L"e1", false},    {L"", L"", true},         {L"", L"b§", false},      {L"e1", L"e10", false},
    {L"a§e1", L"b§e1", true}, {L"r1", L"r2", false},
};

} // namespace

TEST(DeviceNameMatch, NamesEqualTable) {
    for (const NameCase& c : kCases) {
        std::wstring a(c.a), b(c.b);
        EXPECT_EQ(NamesEqual(a.data(), a.size(), b.data(), b.size()), c.equal) << "case " << (&c - kCases);
        // Swapped operands must give the same answer, so a prefix may sit on either side.
        EXPECT_EQ(NamesEqual(b.data(), b.size(), a.data(), a.size()), c.equal) << "case " << (&c - kCases);
    }
}

TEST(DeviceNameMatch, UnprefixedNamePointsIntoTheName) {
    std::wstring name = L"x§b§e1";
    auto [p, n] = UnprefixedName(name.data(), name.size());
    // The last section sign is at index 3, so the rest starts at 4 with 6 - 4 = 2 characters.
    EXPECT_EQ(p, name.data() + 4);
    EXPECT_EQ(n, 2u);
    // Zero length yields a null pointer, not the buffer's start.
    auto [q, m] = UnprefixedName(name.data(), 0);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(m, 0u);
    std::wstring trailing = L"e1§";
    auto [r, k] = UnprefixedName(trailing.data(), trailing.size());
    EXPECT_EQ(r, trailing.data());
    EXPECT_EQ(k, 3u);
}
