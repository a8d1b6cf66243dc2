// Builds a part database file of the library (standard.cap, .ind, .bead, .res)
// from a CSV file of records: one record a line, its fields in the order of the
// database's row fields and in the row units (µF, µH, pF, nH, %), '#' lines
// being comments. Inductors and beads need a series resistance above 0.
//
//     make_component_database KIND input.csv output     (KIND: cap, ind, bead, res)
#include "documents/data/component_archive.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::wstring Widen(const std::string& text) {
    std::wstring wide;
    for (unsigned char c : text) wide.push_back(static_cast<wchar_t>(c));
    return wide;
}

} // namespace

int main(int argc, char** argv) {
    using namespace tarvex;
    ComponentKind kind;
    if (argc != 4 || !ComponentKindForExtension(Widen(argv[1]), kind)) {
        std::cerr << "usage: make_component_database cap|ind|bead|res input.csv output\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::cerr << argv[2] << ": cannot be read\n";
        return 1;
    }
    const std::size_t fields = ComponentFieldCount(kind);
    ComponentRows rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        ComponentRow row;
        std::size_t field = 0, at = 0;
        for (; field < fields && at <= line.size(); ++field) {
            const std::size_t comma = line.find(',', at);
            row.text[field] = Widen(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            at = comma == std::string::npos ? line.size() + 1 : comma + 1;
        }
        if (field != fields || at <= line.size()) {
            std::cerr << argv[2] << ":" << number << ": " << fields << " fields expected\n";
            return 1;
        }
        if (kind == ComponentKind::Inductor && !(LeadingNumber(row.text[kIndRser]) >= 1e-6)) {
            std::cerr << argv[2] << ":" << number << ": an inductor needs a series resistance above 0\n";
            return 1;
        }
        rows.push_back(std::move(row));
    }
    const std::vector<unsigned char> bytes = EncodeComponentArchive(kind, rows);
    std::FILE* out = std::fopen(argv[3], "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out && std::fclose(out) != 0) return 1;
    if (!written) {
        std::cerr << argv[3] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
