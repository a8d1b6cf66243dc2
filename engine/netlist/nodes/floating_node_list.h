// The list of DC connections that device set-ups record for the floating-node
// check: records keep their order of recording (the check's group labels depend
// on it), and a side index makes the duplicate test one hash lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace tarvex {

// Two node numbers, the larger first; second -1 marks a terminal without a DC path.
struct DcConnection {
    std::int32_t first;
    std::int32_t second;
};

class DcConnectionList {
public:
    // Appends (first, second) unless the list already holds it; true when appended.
    bool Add(std::int32_t first, std::int32_t second);
    void clear();
    // Only resizing to 0 is meaningful: it empties the list.
    void resize(std::size_t n);
    bool empty() const { return m_records.empty(); }
    std::size_t size() const { return m_records.size(); }
    const DcConnection& operator[](std::size_t i) const { return m_records[i]; }
    const std::vector<DcConnection>& records() const { return m_records; }
    std::vector<DcConnection>::const_iterator begin() const { return m_records.begin(); }
    std::vector<DcConnection>::const_iterator end() const { return m_records.end(); }

private:
    static std::uint64_t Key(std::int32_t first, std::int32_t second) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32) |
               static_cast<std::uint32_t>(second);
    }

    std::vector<DcConnection> m_records;
    std::unordered_set<std::uint64_t> m_index;
};

} // namespace tarvex
