// Reference numbers stored beside a folder of decks (reference.txt, written by
// that folder's make_reference.py from ngspice runs): one value per line as
// "case quantity abscissa value"; '#' starts a comment line.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tarvex::test_support {

struct RefPoint {
    double x;
    double value;
};

// The whole text of a file (a deck of a reference folder); empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

class ReferenceTable {
public:
    // Reads the file; a missing or unreadable file gives an empty table.
    explicit ReferenceTable(const std::string& path);

    // The points of one case's quantity in file order (empty when there are none).
    const std::vector<RefPoint>& Get(const std::string& name, const std::string& quantity) const;

private:
    std::map<std::string, std::vector<RefPoint>> points;
};

} // namespace tarvex::test_support
