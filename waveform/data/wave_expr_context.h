// The machinery shared by the complex and the real waveform expressions:
// scanner and name binding, precedence parser, folding node constructors, user
// functions, differentiation, units and evaluation. A context owns its nodes
// and scanner records; the two kinds override how data are read.
#pragma once

#include "engine/expr/complex_value.h"
#include "waveform/data/wave_expr_error.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class CRawSimDataSet;
class InterfaceVars;
struct MeasResultRecord;
struct ParamTableElement;

using WaveCplx = ComplexValue<solver_traits::Binary64T>;
// A row of the function table: (argument, second argument, radians) -> value.
using WaveFunction = WaveCplx (*)(const WaveCplx& a, const WaveCplx& b, bool radians);

// Token kinds (the numbering of the behavioural parser's precedence table).
enum WaveTokenKind : std::uint32_t {
    kWaveTokEnd = 0,
    kWaveTokEqual = 8,
    kWaveTokPlus = 10,
    kWaveTokMinus = 11,
    kWaveTokTimes = 12,
    kWaveTokDivide = 13,
    kWaveTokPower = 14,
    kWaveTokNot = 15,
    kWaveTokNegate = 16,
    kWaveTokUnaryPlus = 17,
    kWaveTokOpen = 18,
    kWaveTokClose = 19,
    kWaveTokOperand = 20,
    kWaveTokComma = 21,
};

// Node kinds; operators share their token numbers.
enum WaveNodeKind : std::uint32_t {
    kWaveNodeEqual = 8,
    kWaveNodeAdd = 10,
    kWaveNodeSubtract = 11,
    kWaveNodeMultiply = 12,
    kWaveNodeDivide = 13,
    kWaveNodePower = 14,
    kWaveNodeCall = 15,
    kWaveNodeConstant = 16,
    kWaveNodeVariable = 17,
    kWaveNodeDerivative = 19, // derivative of a data variable along the axis
    kWaveNodeComma = 21,
    kWaveNodeStepParam = 25,
};

// Value classes of an operand token.
enum WaveValueClass : std::uint32_t {
    kWaveValNode = 0,
    kWaveValConstant = 1,
    kWaveValUnknownName = 2, // only while function bodies are pre-expanded
    kWaveValNodeVoltage = 3,
    kWaveValCurrent = 4,
    kWaveValAxis = 5,
    kWaveValDeviceVoltage = 6,
    kWaveValDeviceCurrent = 7,
    kWaveValFunctionName = 8,
    kWaveValVariable = 9,
    kWaveValAngularFrequency = 10,
    kWaveValUserFunction = 11,
    kWaveValFormal = 13,
    kWaveValNetParam = 14,
    kWaveValStepParam = 15,
};

// Unit classes of a variable node.
enum WaveUnitClass : std::int32_t {
    kWaveUnitNone = 0,
    kWaveUnitVoltage = 1,
    kWaveUnitCurrent = 2,
    kWaveUnitImpedance = 4,
    kWaveUnitConductance = 8,
};

// Opcodes of the function table that the compiler treats by name: folding,
// simplification, differentiation and units.
enum WaveOpcode : std::int32_t {
    kWaveOpAcos = 0,
    kWaveOpAcosh = 1,
    kWaveOpAsin = 2,
    kWaveOpAsinh = 3,
    kWaveOpAtan = 4,
    kWaveOpAtanh = 5,
    kWaveOpCos = 6,
    kWaveOpCosh = 7,
    kWaveOpExp = 8,
    kWaveOpLn = 9,
    kWaveOpLog10 = 10,
    kWaveOpSin = 11,
    kWaveOpSinh = 12,
    kWaveOpSqrt = 13,
    kWaveOpTan = 14,
    kWaveOpTanh = 15,
    kWaveOpNegate = 16,
    kWaveOpAbs = 17,
    kWaveOpPlus = 24,
    kWaveOpPow = 37,
    kWaveOpSquare = 54,
    kWaveOpCbrt = 55,
    kWaveOpMag = 58,
    kWaveOpPh = 59,
    kWaveOpRe = 60,
    kWaveOpIm = 61,
    kWaveOpDerivative = 62,
    kWaveOpConj = 65,
    kWaveOpGroupDelay = 70,
};

// Variable index of the angular frequency (2 pi times the axis).
inline constexpr std::int32_t kWaveAngularIndex = -1;
// First index of a V(a, b) token whose first node is ground.
inline constexpr std::int32_t kWaveGroundIndex = -2;

struct WaveExprNode {
    std::uint32_t kind = 0;
    WaveExprNode* left = nullptr;  // left operand, or the (first) argument of a call
    WaveExprNode* right = nullptr; // right operand, or the second argument
    double re = 0.0, im = 0.0;     // a constant's value
    std::int32_t index = 0;        // variable index (0 the axis, -1 angular), or step parameter
    std::int64_t step = 0;         // run selected with @k; 0 the run being evaluated
    std::int32_t unitClass = kWaveUnitNone;
    wchar_t unitText[32] = {}; // a constant's unit suffix, kept only when units are derived
    std::uint64_t firstRow = 0, cursor = 0, lastRow = 0; // rows of the selected run, search cursor
    const wchar_t* name = nullptr;                       // function name (from the table)
    std::int32_t opcode = 0;
    WaveFunction function = nullptr; // null for d and tg
    std::int32_t argCount = 0;
    bool angleAware = false;
    std::int32_t depth = 1; // longest path to a leaf, bounded so that every walk is
};

// A constant node (null is none), and a real constant node of exactly `re`:
// what the folding constructors and the differentiation simplify by.
inline bool IsConstant(const WaveExprNode* n) {
    return n && n->kind == kWaveNodeConstant;
}
inline bool IsConstantValue(const WaveExprNode* n, double re) {
    return IsConstant(n) && n->re == re && n->im == 0.0;
}

struct WaveExprToken {
    std::uint32_t kind = kWaveTokEnd;
    std::uint32_t valueClass = kWaveValNode;
    std::int32_t first = -1, second = -1;
    std::int64_t step = 0;
    WaveExprNode* node = nullptr;
    double re = 0.0, im = 0.0;
    wchar_t unitText[32] = {};
};

// One scanner's record: its token, the token's text and the kind of the token
// returned before it (which tells binary from unary signs).
struct WaveScanRecord {
    WaveExprToken token;
    std::wstring text;
    std::uint32_t previousKind = kWaveTokEnd;
    void Reset() {
        token = WaveExprToken();
        text.clear();
        previousKind = kWaveTokEnd;
    }
};

struct WaveFunctionRow {
    const wchar_t* name;
    std::int32_t opcode;
    WaveFunction function;
    std::int32_t argCount;
    bool angleAware;
};

// The 35 rows of the function table.
const WaveFunctionRow* WaveFunctionTable();
int WaveFunctionCount();
// Row by opcode (the first row holding it) or by name without case; -1 when none.
int FindWaveFunctionByOpcode(std::int32_t opcode);
int FindWaveFunctionByName(std::wstring_view name);

// Error texts of the coded errors 1 to 16; empty for any other code.
std::wstring_view WaveExprCodeText(std::int32_t code);

// Limits of user-function expansion and of the trees built.
inline constexpr std::size_t kWaveMaxExpandedText = 16777216;
inline constexpr std::size_t kWaveMaxArgumentRest = 262144;
inline constexpr int kWaveMaxExpansionPasses = 1003;
inline constexpr int kWaveMaxBodyPasses = 10;
inline constexpr std::size_t kWaveParseStack = 1024;
inline constexpr std::int32_t kWaveMaxTreeDepth = 4000;

class WaveExprContext {
public:
    explicit WaveExprContext(InterfaceVars* settings);
    virtual ~WaveExprContext();
    WaveExprContext(const WaveExprContext&) = delete;
    WaveExprContext& operator=(const WaveExprContext&) = delete;

    // Compiles text against set; empty on success, else the message.
    std::wstring Compile(const wchar_t* text, CRawSimDataSet* set, bool deriveUnits);
    // The .meas results and the parameter table the next compiles use (not owned).
    void SetMeasContext(const MeasResultRecord* results, std::int32_t count,
                        std::vector<ParamTableElement>* params);

    bool HasTree() const { return m_tree != nullptr; }
    const std::wstring& Units() const { return m_units; }
    std::int32_t VoltageRefs() const { return m_voltageRefs; }
    std::int32_t CurrentRefs() const { return m_currentRefs; }
    // The text the last compile parsed (after user-function expansion) and its
    // tree as text (wave_expr_dump.cpp).
    const std::wstring& CompiledText() const { return m_compiledText; }
    std::wstring TreeText() const;

    // The compiler's own interface, used by the parser and the node helpers.
    // Errors: a message kept as the error text, or a code of the coded table.
    [[noreturn]] void RaiseMessage(std::wstring message);
    [[noreturn]] static void RaiseCode(std::int32_t code);
    const WaveExprToken& NextToken();
    WaveExprNode* TokenToNode(const WaveExprToken& token);
    WaveExprNode* MakeConstant(double re, double im);
    WaveExprNode* MakeVariable(std::int32_t index, std::int64_t step);
    WaveExprNode* MakeBinaryNode(std::uint32_t op, WaveExprNode* left, WaveExprNode* right);
    WaveExprNode* MakeFuncNode(std::int32_t opcode, WaveExprNode* argument);
    WaveExprNode* MakeFunc2Node(std::int32_t opcode, WaveExprNode* a, WaveExprNode* b);
    WaveExprNode* MakeFuncByRow(int row, WaveExprNode* argument);
    WaveExprNode* MakeFuncByName(const wchar_t* name, WaveExprNode* argument);

protected:
    // Hooks of the expression kinds.
    virtual void OnVariableBound(std::int32_t index);
    virtual WaveCplx EvaluateData(WaveExprNode& node) = 0;
    virtual WaveCplx EvaluateDerivative(WaveExprNode& node) = 0;
    // Unit text of a data variable by its unit class.
    virtual std::wstring DataUnits(std::int32_t unitClass) const;
    // Around the evaluation of a user parameter's value: no data, step 0.
    virtual void BeginParamEvaluation() {}
    virtual void EndParamEvaluation() {}

    // The tree's value; NaN without a tree.
    WaveCplx EvaluateTree();
    WaveCplx Evaluate(WaveExprNode* node);
    double StepParamValue(std::int32_t index) const;

    InterfaceVars* m_settings = nullptr;
    CRawSimDataSet* m_set = nullptr;
    WaveExprNode* m_tree = nullptr;
    std::int64_t m_step = 0; // run being evaluated, read by step parameters

private:
    enum class ScanMode { kMain, kBody };

    // Compiling (wave_expr_compile.cpp) and parsing (wave_expr_parser.cpp).
    std::wstring CompileText(const std::wstring& text);
    std::wstring CodedMessage(std::int32_t code) const;
    std::wstring ExpandCalls(const wchar_t* text);
    void ReportUnexpandedCall(const std::wstring& text);
    WaveExprNode* Parse(const wchar_t* text);
    WaveExprNode* NewNode(std::uint32_t kind);
    bool CheckTree(const WaveExprNode* node);

    // Scanning (wave_expr_scanner.cpp) and name binding (wave_expr_names.cpp).
    void Scan(WaveScanRecord& record, const wchar_t*& pos, const wchar_t*& tokenStart, ScanMode mode);
    const WaveExprToken& NextBodyToken(const wchar_t*& pos);
    void ScanOperand(WaveScanRecord& record, const wchar_t*& pos, const wchar_t* begin, ScanMode mode);
    void ScanNumber(WaveScanRecord& record, const wchar_t*& pos);
    bool ScanNodeVoltage(WaveScanRecord& record, const wchar_t*& pos);
    void ScanBracketedName(WaveScanRecord& record, const wchar_t*& pos, const wchar_t* begin, bool nested);
    void ResolveName(WaveScanRecord& record, const wchar_t*& pos, const wchar_t* begin, ScanMode mode);
    void ScanStepSuffix(WaveScanRecord& record, const wchar_t*& pos);
    std::int32_t FindVariable(std::wstring_view fullName) const;
    bool AxisIsFrequency() const;
    bool LookupMeasResult(std::wstring_view name, WaveExprToken& token);
    int FindUserFunction(std::wstring_view name) const;
    bool LookupUserParam(std::wstring_view name, WaveExprToken& token) const;
    int FindStepParam(std::wstring_view name) const;

    // User functions and parameters (wave_expr_user_functions.cpp).
    void FindEndlessFunctions();
    void ExpandFunctionBodies();
    void ResolveUserParams();
    bool ExpandUserFunctionCalls(const std::wstring& text, std::wstring& out);
    void ExpandOneCall(const ParamTableElement& function, std::wstring& out, bool& fits);
    std::wstring ScanArgument();

    // Differentiation (wave_expr_derivative.cpp).
    bool ExpandDerivatives(WaveExprNode** slot);
    bool ContainsDerivativeCall(const WaveExprNode* node) const;
    WaveExprNode* Differentiate(WaveExprNode* node);
    WaveExprNode* DifferentiateCall(WaveExprNode* node);
    WaveExprNode* DifferentiatePower(WaveExprNode* node);
    WaveExprNode* OuterDerivative(const WaveExprNode* call);

    // Units (wave_expr_units.cpp).
    std::wstring DeriveUnits(const WaveExprNode* node) const;
    std::wstring VariableUnits(const WaveExprNode* node) const;
    std::wstring AxisUnits() const;

    std::deque<WaveExprNode> m_nodes; // every node made; a deque never moves them
    bool m_deriveUnits = false;
    bool m_definitionsMode = false; // unknown names pass while bodies are pre-expanded
    const MeasResultRecord* m_results = nullptr;
    std::int32_t m_resultCount = 0;
    std::vector<ParamTableElement>* m_paramsGiven = nullptr;
    std::vector<ParamTableElement>* m_params = nullptr; // in use by this compile
    std::vector<ParamTableElement> m_arguments;         // formals and actual texts of the call being expanded
    std::vector<bool> m_endless; // per table entry: a function whose expansion never ends
    std::wstring m_errorText;
    std::wstring m_compiledText;
    std::wstring m_units;
    WaveScanRecord m_main;
    WaveScanRecord m_body;
    const wchar_t* m_axisName = nullptr; // full name of variable 0
    std::size_t m_axisNameLength = 0;
    // Positions in the text being scanned: its start and end, where the scan
    // of the current token began (before its blanks) and the next character.
    const wchar_t* m_textStart = nullptr;
    const wchar_t* m_textEnd = nullptr;
    const wchar_t* m_tokenStart = nullptr;
    const wchar_t* m_scanPos = nullptr;
    std::int32_t m_voltageRefs = 0;
    std::int32_t m_currentRefs = 0;
};

} // namespace tarvex
