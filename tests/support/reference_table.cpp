/*
 * Parses a reference file once into point lists keyed by "name quantity", which Get then hands out
 * by reference.
 */
#include "tests/support/reference_table.h"

#include <fstream>
#include <sstream>

namespace tarvex::test_support {

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ReferenceTable::ReferenceTable(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, quantity;
        RefPoint p{};
        // Lines lacking any of the four fields are skipped. Fields hold no spaces, so the joined
        // key is unambiguous: "amp V(out) 0 1.5" appends {0, 1.5} under "amp V(out)".
        if (words >> name >> quantity >> p.x >> p.value) points[name + " " + quantity].push_back(p);
    }
}

const std::vector<RefPoint>& ReferenceTable::Get(const std::string& name, const std::string& quantity) const {
    // Static, so the reference returned for an unknown key outlives the call.
    static const std::vector<RefPoint> none;
    const auto it = points.find(name + " " + quantity);
    return it == points.end() ? none : it->second;
}

} // namespace tarvex::test_support
