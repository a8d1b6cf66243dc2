// What the schematic's small editors decide, without a window: the checks of a
// net label's name and of an instance name with their messages and the bus
// questions, the justification codes of an attribute text, the seven-row
// attribute table of the generic component editor and what its OK writes, the
// demonstration schematic and web search of a part that cannot be edited, and
// the line style of a drawn graphic with its preview.
#pragma once

#include "schematic/model/bus_names.h"
#include "schematic/model/schematic_records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvex {

// ---- Net names ----
// "NC_" or "MP_" and digits; N, digits, "[", digits, "]" (any case).
bool IsReservedNetName(const wchar_t* name);
// The longest name a label record holds.
inline constexpr std::size_t kMaxNetNameLength = static_cast<std::size_t>(kFlagNameChars - 1);

enum class NetNameVerdict { Cancel, Refused, AskBus, Commit };
struct NetNameCheck {
    NetNameVerdict verdict = NetNameVerdict::Cancel;
    std::wstring name;    // trimmed; a ground name without a port type is "0"
    std::int32_t ioflag = 0;
    std::wstring message; // the refusal or the bus question
    int code = 0;         // for Commit (and after a confirmed bus question)
};
// `portIndex` is the port-type pop-up's item; `editing` an existing label with
// its name and port type at loading.
NetNameCheck CheckNetName(const std::wstring& typed, int portIndex, const std::wstring& origName,
                          std::int32_t origIoflag, bool editing);
// "\"D[0:3]\" is a the name of a BUS with 4 conductors: ..."
std::wstring NetBusQuestion(const std::wstring& name, const BusMemberList& members);

// ---- Instance names ----
struct NameProblem {
    std::wstring message, info;
};
// False when the name passes; else the alert's texts.
bool InstanceNameProblem(const std::wstring& name, NameProblem& problem);
// "\"X[0:3]\" is an array of 4 parts:\n  ..."
std::wstring PartArrayQuestion(const std::wstring& name, const BusMemberList& members);

// ---- Attribute text placement ----
// Pop-up items 0-5: invisible, left, right, centre, top, bottom.
std::int32_t JustifyForItem(int item, bool vertical);
int ItemForJustify(std::int32_t justify);
bool IsVerticalJustify(std::int32_t justify);

// ---- Generic component editor ----
struct AttributeRowState {
    std::int32_t id = 0;
    std::wstring name;
    std::wstring value, newValue; // the component's own value (empty: none)
    bool visible = false, newVisible = false;
};
// The explanation shown for a row of the fixed list (Prefix ... SpiceLine2).
const wchar_t* AttributeRowExplanation(std::size_t row);
std::vector<AttributeRowState> LoadAttributeRows(const sComp* comp);
// Writes the changed rows; `snapshot` runs once before the first change. True
// when anything was written. The instance name is checked by the caller.
bool ApplyAttributeRows(sComp* comp, const std::vector<AttributeRowState>& rows,
                        const std::function<void()>& snapshot);

// ---- Parts that cannot be edited ----
struct NoEditPart {
    std::wstring description;
    bool libraryPart = false; // false: "This symbol has been programmed to be not editable."
    std::wstring product;
    std::wstring jig;         // the demonstration schematic, empty when none
    bool jigEnabled = false;
};
// The part's symbol texts and its demonstration schematic below `examplesFolder`
// (as the component browser finds it), disabled when it is the schematic shown
// (`currentPath`).
NoEditPart LoadNoEditPart(const sComp* comp, const std::wstring& examplesFolder, const std::wstring& currentPath);
// The maker's search page for the part; empty when no address is set.
std::wstring PartSearchAddress(const std::wstring& searchPage, const std::wstring& part);

// ---- Line style of a drawn graphic ----
// The style the next drawn line, rectangle, circle or arc takes (2 at start).
std::int32_t& CurrentSheetLineStyle();
enum class SheetGraphicKind : char { Arc = 'A', Circle = 'C', Line = 'L', Rect = 'R', Other = 0 };
class SheetLineStyleSession {
public:
    // `style` points at the graphic's style field (null for an unknown kind).
    void Load(SheetGraphicKind kind, std::int32_t* style);
    const std::wstring& DeleteTitle() const { return m_deleteTitle; }
    std::int32_t Chosen() const { return m_lineType; }
    void Preview(std::int32_t style);
    // Each returns the end code (1); `snapshot` records the graphic as it was.
    int Ok(const std::function<void()>& snapshot);
    int Cancel();
    int Delete(const std::function<void()>& snapshot, const std::function<void()>& remove);

private:
    std::int32_t* m_style = nullptr;
    std::int32_t m_origLineType = 0;
    std::int32_t m_lineType = 0;
    std::wstring m_deleteTitle;
};

} // namespace tarvex
