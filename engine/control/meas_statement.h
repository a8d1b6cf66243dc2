// The .meas (.measure) statement: its record, the reader that fills it from a
// card, the test that refuses impossible combinations, and the printed-back
// form. A record holds what the card says and, once evaluated, one result per
// step of the run (the runtime fields, filled by the measurement evaluation).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class InterfaceVars;

// MeasCondition::type.
enum MeasConditionType : std::uint32_t {
    kMeasNoCondition = 0,
    kMeasRise = 1,
    kMeasFall = 2,
    kMeasCross = 3,
    kMeasAt = 4,
    kMeasWhen = 5,
    kMeasDataStart = 6,
    kMeasDataEnd = 7,
    kMeasParamCondition = 12,
};

// MeasItem::kind; 7, 8 and 11 are unused.
enum MeasItemKind : std::uint32_t {
    kMeasAvg = 1,
    kMeasMax = 2,
    kMeasMin = 3,
    kMeasPp = 4,
    kMeasRms = 5,
    kMeasInteg = 6,
    kMeasFind = 9,
    kMeasDeriv = 10,
    kMeasParam = 12,
};

// The keyword a condition is read for (ParseMeasCondition) and printed with (MeasConditionText).
enum MeasConditionKeyword : std::int32_t {
    kMeasTrigKeyword = 1,
    kMeasTargKeyword = 2,
    kMeasFromKeyword = 3,
    kMeasToKeyword = 4,
    kMeasWhenKeyword = 5,
};

// An event: a crossing of expr1 with expr2 (a level or a second expression), the
// time (frequency, sweep value) atExpr, or the start or end of the data. A text
// without a value was not written on the card.
struct MeasCondition {
    std::optional<std::wstring> expr1;
    std::optional<std::wstring> expr2;
    std::optional<std::wstring> atExpr;
    std::uint32_t type = kMeasNoCondition;
    std::optional<std::wstring> count; // after RISE, FALL or CROSS: a number or "LAST"
    std::optional<std::wstring> td;    // delay before crossings count
    // Evaluation: the data segment of the event, and its axis value per step.
    std::uint64_t pointIndex = 0;
    std::vector<double> results;
};

struct MeasItem {
    std::uint32_t kind = 0;
    std::wstring expr;          // never empty
    std::vector<double> values; // per step; real and imaginary for complex data
};

struct MeasRecord {
    std::uint32_t analysis = 0;      // 0 any, 1 AC, 2 DC, 3 OP, 4 TRAN, 5 TF, 6 NOISE
    std::uint32_t complexFormat = 3; // 1 polar, 2 cartesian, 3 bode: how complex results print
    std::wstring name;
    MeasCondition trig;          // TRIG or FROM
    MeasCondition targ;          // TARG or TO
    MeasCondition when;          // WHEN, AT or PARAM; type 0 makes the statement a span measurement
    std::vector<MeasItem> items; // in card order
    // Evaluation results: per step whether a value exists, and the values
    // (two per step for complex data); the evaluation's own bookkeeping.
    std::vector<std::uint8_t> valid;
    std::vector<double> values;
    std::uint8_t done = 0;
    double lastValue = 0;
    double lastValueIm = 0;
};

// Reads a whole card (.meas..., also ",meas" and "..meas"; 'expr' and {expr}
// read as (expr)) into `record`. False when the card gives no statement: with
// `error` set to the reason, or with `error` empty when the card is not a
// measurement at all. Every reason is a non-empty text.
bool ParseMeasCard(const InterfaceVars& vars, const wchar_t* card, MeasRecord& record, std::wstring& error);

// Reads the statement text after the keyword. Bit 0 of keepInvalid keeps a
// record that CheckMeasStatement refuses (true, with `error` set), and reports
// "Empty .meas statement." and "Missing result name."; without it those two
// give false silently and a refused statement false with `error` set.
bool ParseMeasStatement(const InterfaceVars& vars, const wchar_t* text, MeasRecord& record,
                        std::wstring& error, std::uint32_t keepInvalid);

// Reads the condition after the keyword at *cursor and moves the cursor past it.
void ParseMeasCondition(const InterfaceVars& vars, MeasCondition& c, const wchar_t** cursor,
                        std::int32_t keyword);

// Null when the statement can be evaluated, else why not.
const wchar_t* CheckMeasStatement(const MeasRecord& r);

// Empties the record: texts, items and every result array.
void FreeMeasStatement(MeasRecord& r);

// The statement as a card, with "; ERROR: " and the reason when it is refused.
std::wstring MeasStatementText(const MeasRecord& r);
std::wstring MeasConditionText(std::int32_t keyword, const MeasCondition& c);
// "AVG", "MAX", ... "PARAM"; empty outside 1..12 and for the unused kinds.
std::wstring_view MeasKindName(std::int32_t kind);

// False for no array or fewer than two values; otherwise whether the first value
// that differs from v[0] lies below it (false when all are equal).
bool IsDescending(const double* v, std::uint64_t n);

} // namespace tarvex
