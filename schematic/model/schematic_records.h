// The plain records of a schematic sheet and of the symbols its components
// place. Arrays are counted: a count and a zero-filled heap block of that many
// records (checked allocation, engine/core/checked_alloc.h); an emptied array
// goes back to a null block. Coordinates are signed schematic units, y growing
// downward. Texts are wide; "owned" texts are freed with their record, "shared"
// ones point at a string owned elsewhere (a label's name, the sheet's net-name
// list or a static text) and are never freed through that pointer. Names read
// from files live in fixed fields and are always cut to fit them.
#pragma once

#include <cstdint>

namespace tarvex {

struct sPoint {
    std::int32_t x;
    std::int32_t y;
};

// Mark that leaves an object out of the sheet bounds; the editor owns the other bits.
inline constexpr std::uint32_t kMarkOutOfBounds = 4;

// Room of the fixed name fields, terminator included.
inline constexpr int kSymbolNameChars = 2048;
inline constexpr int kOrientationNameChars = 32;
inline constexpr int kPinNameChars = 32;
inline constexpr int kFlagNameChars = 128;

// Justification -999 marks an attribute window not placed yet, -1 a hidden one.
inline constexpr std::int32_t kWindowNotPlaced = -999;

struct sTextWindow {
    std::uint32_t uflags;
    sPoint pnt;
    std::int32_t justify;
    std::int32_t font;  // font-size index 0-7
};

struct sAttribute {
    std::int32_t id;       // row of the attribute table, or a decimal id below 1024
    wchar_t* value;        // owned: the entered text, null when none
    wchar_t* computed;     // owned: the value with its expressions evaluated
    wchar_t* renamed;      // owned: the value after net renames
    sTextWindow window;
};

// Pin sides of a symbol.
inline constexpr std::uint32_t kPinSideLeft = 1;
inline constexpr std::uint32_t kPinSideRight = 2;
inline constexpr std::uint32_t kPinSideTop = 4;
inline constexpr std::uint32_t kPinSideBottom = 8;

struct sPin {
    std::uint32_t uflags;
    wchar_t name[kPinNameChars];  // a leading '\' keeps the pin out of wire connectivity
    sPoint pnt;
    std::int32_t justify;         // justification of the name, 0 none
    std::int32_t offset;          // distance of the name from the pin
    std::uint32_t orientation;    // kPinSide*, 0 none
    std::uint32_t spiceOrder;     // position on the netlist line, 0 none
};

// Line styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, or any number.
struct sLine {
    std::uint32_t uflags;
    std::int32_t style;
    sPoint pnt[2];  // the ends, or opposite corners of a rectangle or a circle's box
};
using sRect = sLine;
using sCircle = sLine;

struct sArc {
    std::uint32_t uflags;
    std::int32_t style;
    sPoint pnt[4];  // opposite corners of the enclosing box, then the start and end points
};

// A comment or directive of a sheet, or a text of a symbol.
struct sText {
    std::uint32_t uflags;
    std::uint8_t isDirective;
    sPoint pnt;
    std::int32_t justify;  // -1 hidden
    std::int32_t font;
    wchar_t* text;         // owned; line breaks are CR LF
    wchar_t* netlistText;  // owned: the text after net renames, null when unchanged
};

// Symbol kinds.
enum SymbolKind : std::int32_t {
    kSymbolBlock = 0,
    kSymbolCell = 1,
    kSymbolComponent = 2,
    kSymbolGate = 3,
    kSymbolPin = 4,
    kSymbolMaster = 5,
    kSymbolGraphic = 6,
};

struct sSymbol {
    std::int32_t type;      // SymbolKind
    std::int32_t version;   // 3 or 4 as read; 4 after conversion
    wchar_t name[kSymbolNameChars];  // the file's path, lower-cased: the table key
    std::uint32_t nAttributes;
    sAttribute* attribute;
    std::uint32_t nLines;
    sLine* line;
    std::uint32_t nRects;
    sRect* rect;
    std::uint32_t nCircles;
    sCircle* circle;
    std::uint32_t nArcs;
    sArc* arc;
    std::uint32_t nTexts;
    sText* text;
    std::uint32_t nPins;
    sPin* pin;  // sorted by spiceOrder
};

// A power-leg record of the efficiency figures; defined with them.
struct BranchStatistic;

// Transform slots of sComp::rotation: (x, y) maps to (a x + b y + tx, c x + d y + ty).
enum TransformSlot { kTa = 0, kTb = 1, kTc = 2, kTd = 3, kTx = 4, kTy = 5 };

struct sComp {
    std::uint32_t uflags;
    sTextWindow* spritedWindow;  // the editor's window being dragged; never carried into a copy
    std::uint32_t nAttributes;
    sAttribute* attribute;
    wchar_t mirRotStr[kOrientationNameChars];  // "R0" ... "M270"
    wchar_t symbolName[kSymbolNameChars];
    std::int32_t symIdx;   // index into the symbol table, -1 unresolved
    sSymbol* tmpSym;       // owned: the component's own symbol while symIdx is -1
    std::int32_t rotation[6];
    sPoint boundBox[2];
    sPoint bodyBoundBox[2];
    const wchar_t** net;   // owned array, one shared net name per symbol pin
    double dE;
    double diss;
    std::uint32_t nPwrLegs;
    BranchStatistic* pwrLegInfo;           // owned block of nPwrLegs records
    wchar_t** ratingIssues;                // owned: the last run's rating texts, null-terminated
};

struct sWire {
    std::uint32_t uflags;
    std::uint8_t isBus;
    const wchar_t* net;  // shared
    sPoint pnt[2];
};

// Label kinds.
inline constexpr std::uint32_t kFlagPlain = 0;
inline constexpr std::uint32_t kFlagInput = 1;
inline constexpr std::uint32_t kFlagOutput = 2;
inline constexpr std::uint32_t kFlagBidirectional = 3;

struct sFlag {
    std::uint32_t uflags;
    std::uint32_t dir;     // wires leaving the point: 1 larger y, 2 smaller y, 4 smaller x, 8 larger x
    std::uint32_t ioKind;
    std::uint8_t floating; // no wire end or pin at the point
    wchar_t name[kFlagNameChars];
    sPoint pnt;
};

struct sDataFlag {
    std::uint32_t uflags;
    std::uint32_t dir;
    wchar_t netName[kFlagNameChars];  // the net at the point
    wchar_t shown[kFlagNameChars];    // the text on display
    wchar_t* expr;                    // owned, null when empty
    sPoint pnt;
};

struct sJunct {
    std::uint32_t uflags;
    sPoint pnt;
};

struct sTap {
    std::uint32_t uflags;
    const wchar_t* net;  // shared
    sPoint pnt[2];       // the end on the bus first
};

struct sBridge {
    const wchar_t* name[2];  // shared: two label names met on one net
};

struct sBus {
    wchar_t* name;  // owned
    std::uint32_t reserved;
};

struct sPort {
    wchar_t* name;   // owned: the port's net name
    wchar_t* extra;  // owned: the netlister's
};

struct sSchematic {
    wchar_t* path;  // owned
    std::int32_t version;
    sPoint bounds[2];
    sPoint sheetSize;
    std::uint32_t nPorts;
    sPort* port;
    std::uint32_t nComps;
    sComp* comp;
    std::uint32_t nLines;
    sLine* line;
    std::uint32_t nRects;
    sRect* rect;
    std::uint32_t nCircles;
    sCircle* circle;
    std::uint32_t nArcs;
    sArc* arc;
    std::uint32_t nWires;
    sWire* wire;
    std::uint32_t nFlags;
    sFlag* flag;
    std::uint32_t nDataFlags;
    sDataFlag* dataFlag;
    std::uint32_t nJuncts;
    sJunct* junct;
    std::uint32_t nTexts;
    sText* text;
    std::uint32_t nBridges;
    sBridge* bridge;
    std::uint32_t nNetNames;
    wchar_t** netName;  // owned names
    std::uint32_t nTaps;
    sTap* tap;
    std::uint32_t nBuses;
    sBus* bus;
    std::uint32_t pinNetCount;
    std::uint32_t ncNetCount;
    double powerInterval;
};

// Copies at most room - 1 characters of the text (null reads as empty) and a
// terminator into a fixed field; true when the whole text fitted.
bool CopyToField(wchar_t* field, int room, const wchar_t* text);
template <int N>
bool CopyToField(wchar_t (&field)[N], const wchar_t* text) {
    return CopyToField(field, N, text);
}

} // namespace tarvex
