// x87 code for the compiled factorisation and substitution. Factor pieces work on the
// register stack with memory operands (64-bit values) or with loads and stores of
// 80-bit values around register arithmetic; after the updates of one multiplier the
// stack is empty again. The 80-bit multiplier pieces open with a 6-byte no-op so
// that they keep their planned lengths. The factor code returns the x87 status word
// when a zero divide or invalid operation was flagged, else 0. Solve groups skip
// their column when the loaded value is zero (ftst/fnstsw/sahf/jz, short when the
// group fits in 127 bytes).
#include "engine/sparse/code_generator.h"

#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/sparse/sparse_state.h"

#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

namespace tarvex {

namespace {

constexpr std::uint32_t kGroupShortStart = 13;
constexpr std::uint32_t kGroupLongStart = 17;
constexpr std::uint32_t kGroupPop = 2;
constexpr std::uint32_t kSolveEnd = 4;
constexpr std::uint64_t kShortGroupLimit = 127;
constexpr std::uint64_t kLongGroupLimit = std::uint64_t(1) << 31;

// ModR/M bytes for [rip + disp32] with the /digit of each instruction.
constexpr std::uint8_t RipModRM(std::uint8_t digit) { return static_cast<std::uint8_t>((digit << 3) | 5); }

// Writes one piece at the block's Used position, refusing to pass its planned size.
class PieceWriter {
public:
    PieceWriter(SparseCommonState& g, ExecMemory& block, std::uint32_t pieceSize)
        : m_g(g), m_block(block), m_ok(block.Address && block.Used + pieceSize <= block.Size),
          m_at(m_ok ? block.Address + block.Used : nullptr), m_size(pieceSize) {}
    ~PieceWriter() {
        if (m_ok && m_written == m_size) m_block.Used += m_size;
    }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    bool ok() const { return m_ok; }
    std::uint8_t* position() const { return m_at + m_written; }

    void Bytes(std::initializer_list<std::uint8_t> bytes) {
        if (!m_ok) return;
        for (std::uint8_t b : bytes) Put(b);
    }
    // A 6-byte instruction opcode, ModR/M, disp32 addressing `target`.
    void Mem(std::uint8_t opcode, std::uint8_t digit, const void* target) {
        if (!m_ok) return;
        std::uint8_t* start = position();
        std::int32_t disp = RelativeDisplacement(m_g, start, 6, target);
        Put(opcode);
        Put(RipModRM(digit));
        Disp32(disp);
    }
    void Disp32(std::int32_t disp) {
        std::uint32_t u = static_cast<std::uint32_t>(disp);
        for (int i = 0; i < 4; ++i) Put(static_cast<std::uint8_t>(u >> (8 * i)));
    }

private:
    void Put(std::uint8_t b) {
        if (m_written < m_size) m_at[m_written] = b;
        ++m_written;
    }

    SparseCommonState& m_g;
    ExecMemory& m_block;
    bool m_ok;
    std::uint8_t* m_at;
    std::uint32_t m_size;
    std::uint32_t m_written = 0;
};

// Loads, stores and register forms for the two value widths.
template <class T> struct X87 {
    static constexpr bool kWide = T::kExtended;
    static void Load(PieceWriter& w, const void* p) {
        if constexpr (kWide) w.Mem(0xDB, 5, p); // fld tbyte
        else w.Mem(0xDD, 0, p);                 // fld qword
    }
    static void StorePop(PieceWriter& w, const void* p) {
        if constexpr (kWide) w.Mem(0xDB, 7, p); // fstp tbyte
        else w.Mem(0xDD, 3, p);                 // fstp qword
    }
};

void Nop6(PieceWriter& w) { w.Bytes({0x66, 0x0F, 0x1F, 0x44, 0x00, 0x00}); }
void Fld1(PieceWriter& w) { w.Bytes({0xD9, 0xE8}); }
void Fchs(PieceWriter& w) { w.Bytes({0xD9, 0xE0}); }
void FldSt0(PieceWriter& w) { w.Bytes({0xD9, 0xC0}); }
void Fmulp(PieceWriter& w) { w.Bytes({0xDE, 0xC9}); }  // st1 = st1 * st0, pop
void Faddp(PieceWriter& w) { w.Bytes({0xDE, 0xC1}); }  // st1 = st1 + st0, pop
void Fsubp(PieceWriter& w) { w.Bytes({0xDE, 0xE9}); }  // st1 = st1 - st0, pop
void Fsubrp(PieceWriter& w) { w.Bytes({0xDE, 0xE1}); } // st1 = st0 - st1, pop
void Fdivp(PieceWriter& w) { w.Bytes({0xDE, 0xF9}); }  // st1 = st1 / st0, pop
void FstpSt0(PieceWriter& w) { w.Bytes({0xDD, 0xD8}); }

// 64-bit memory-operand arithmetic.
void FmulM64(PieceWriter& w, const void* p) { w.Mem(0xDC, 1, p); }
void FaddM64(PieceWriter& w, const void* p) { w.Mem(0xDC, 0, p); }
void FdivM64(PieceWriter& w, const void* p) { w.Mem(0xDC, 6, p); }
void FsubrM64(PieceWriter& w, const void* p) { w.Mem(0xDC, 5, p); }
void FstM64(PieceWriter& w, const void* p) { w.Mem(0xDD, 2, p); }

// Pops the loaded value of the open solve group once the emission has reached its end.
void CloseGroupAtItsEnd(SparseCommonState& g, std::uint8_t** groupEnd) {
    ExecMemory& block = g.SolveCode;
    if (*groupEnd && block.Address + block.Used == *groupEnd) {
        PieceWriter w(g, block, kGroupPop);
        FstpSt0(w);
        *groupEnd = nullptr;
    }
}

// Whether emission filled the block exactly as planned; if not, the block is logged
// and released.
bool FilledAsPlanned(SparseCommonState& g, ExecMemory& block) {
    if (block.Used == block.Size) return true;
    LogWrite(g, L"Object code size mismatch\n");
    ExecMemoryRelease(block);
    return false;
}

template <class T> std::uint32_t SolveKindSize(std::int32_t kind) {
    constexpr bool wide = T::kExtended;
    switch (kind) {
    case 1: return wide ? 16 : 12;
    case 2: return wide ? 24 : 20;
    case 3: return 6;
    case 4: return wide ? 16 : 14;
    case 5: return 6;
    default: return 0;
    }
}

} // namespace

void LogPrint(SparseCommonState& g, const wchar_t* text, std::size_t length) {
    LogWrite(g, std::wstring(text, length));
}

// ---- sizes ------------------------------------------------------------------

template <class T> std::uint32_t FactorFormSize(FactorForm form) {
    constexpr bool wide = T::kExtended;
    switch (form) {
    case FactorForm::Pivot: return wide ? 16 : 14;
    case FactorForm::MultiplierAlone: return wide ? 20 : 18;
    case FactorForm::MultiplierKeep: return wide ? 30 : 20;
    case FactorForm::MiddleUpdate: return wide ? 24 : 20;
    case FactorForm::LastUpdate: return wide ? 22 : 18;
    case FactorForm::Prologue: return 6;
    case FactorForm::Epilogue: return 16;
    }
    return 0;
}

template <class T> std::uint32_t FactorPairSize() { return T::kExtended ? 50 : 36; }

template <class T> std::uint64_t SolveGroupSize(const OperationRecord<T>* op) {
    std::uint64_t bytes = 0;
    for (std::intptr_t k = 1; k <= op->Count; ++k) bytes += SolveOpCodeSize(op + k);
    return bytes;
}

template <class T> std::uint64_t SolveOpCodeSize(const OperationRecord<T>* op) {
    if (op->Kind != 0) return SolveKindSize<T>(op->Kind);
    return (SolveGroupSize(op) <= kShortGroupLimit ? kGroupShortStart : kGroupLongStart) + kGroupPop;
}

std::int32_t RelativeDisplacement(SparseCommonState& g, const std::uint8_t* position, std::uint32_t endOffset,
                                  const void* target) {
    std::intptr_t d = reinterpret_cast<std::intptr_t>(target) - reinterpret_cast<std::intptr_t>(position + endOffset);
    if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max()) {
        g.DisplacementOverflow = 1;
        return 0;
    }
    return static_cast<std::int32_t>(d);
}

// ---- factor code ---------------------------------------------------------------

template <class T>
void EmitFactorOp(SparseState<T>& g, FactorForm form, typename T::Real* a, typename T::Real* b) {
    using X = X87<T>;
    PieceWriter w(g, g.FactorCode, FactorFormSize<T>(form));
    if (!w.ok()) return;
    switch (form) {
    case FactorForm::Prologue:
        w.Bytes({0x48, 0x31, 0xC0, 0x9B, 0xDB, 0xE2}); // xor rax,rax; fclex
        break;
    case FactorForm::Epilogue:
        // fstsw ax; test ax,5; jnz +3; xor rax,rax; ret; nop x3
        w.Bytes({0x9B, 0xDF, 0xE0, 0x66, 0xA9, 0x05, 0x00, 0x75, 0x03, 0x48, 0x31, 0xC0, 0xC3, 0x90, 0x90, 0x90});
        break;
    case FactorForm::Pivot: // a = 1 / a
        Fld1(w);
        if constexpr (X::kWide) {
            X::Load(w, a);
            Fdivp(w);
        } else {
            FdivM64(w, a);
        }
        X::StorePop(w, a);
        break;
    case FactorForm::MultiplierAlone: // a = a * b
        X::Load(w, b);
        if constexpr (X::kWide) {
            X::Load(w, a);
            Fmulp(w);
        } else {
            FmulM64(w, a);
        }
        X::StorePop(w, a);
        break;
    case FactorForm::MultiplierKeep: // a = m = a * b, leaving -m on the stack
        if constexpr (X::kWide) {
            Nop6(w);
            X::Load(w, b);
            X::Load(w, a);
            Fmulp(w);
            FldSt0(w);
            X::StorePop(w, a);
        } else {
            X::Load(w, b);
            FmulM64(w, a);
            FstM64(w, a);
        }
        Fchs(w);
        break;
    case FactorForm::MiddleUpdate: // a = a + (-m) * b, -m stays: the last update on a copy of -m
        FldSt0(w);
        [[fallthrough]];
    case FactorForm::LastUpdate: // a = a + (-m) * b, -m consumed
        if constexpr (X::kWide) {
            X::Load(w, b);
            Fmulp(w);
            X::Load(w, a);
            Faddp(w);
        } else {
            FmulM64(w, b);
            FaddM64(w, a);
        }
        X::StorePop(w, a);
        break;
    }
}

template <class T>
void EmitFactorPair(SparseState<T>& g, typename T::Real* a0, typename T::Real* b0, typename T::Real* a1,
                    typename T::Real* b1) {
    using X = X87<T>;
    PieceWriter w(g, g.FactorCode, FactorPairSize<T>());
    if (!w.ok()) return;
    // a0 = m = a0 * b0; a1 = a1 - m * b1
    if constexpr (X::kWide) {
        Nop6(w);
        X::Load(w, b0);
        X::Load(w, a0);
        Fmulp(w);
        FldSt0(w);
        X::StorePop(w, a0);
        X::Load(w, b1);
        Fmulp(w);
        X::Load(w, a1);
        Fsubrp(w);
    } else {
        X::Load(w, b0);
        FmulM64(w, a0);
        FstM64(w, a0);
        FmulM64(w, b1);
        FsubrM64(w, a1);
    }
    X::StorePop(w, a1);
}

template <class T> void GenerateFactorCode(SparseState<T>& g) {
    const OperationRecord<T>* ops = g.FactorOps;
    const std::int64_t count = g.FactorOpCount;
    std::uint64_t plan = FactorFormSize<T>(FactorForm::Prologue) + FactorFormSize<T>(FactorForm::Epilogue);
    for (std::int64_t i = 0; i < count;) {
        if (ops[i].Kind == 2) {
            plan += FactorFormSize<T>(FactorForm::Pivot);
            ++i;
            continue;
        }
        if (ops[i].Kind != 0) return; // an update without its multiplier: no code
        std::int64_t k = 0;
        while (i + 1 + k < count && ops[i + 1 + k].Kind == 1) ++k;
        if (k == 0)
            plan += FactorFormSize<T>(FactorForm::MultiplierAlone);
        else if (k == 1)
            plan += FactorPairSize<T>();
        else
            plan += FactorFormSize<T>(FactorForm::MultiplierKeep) +
                    (k - 1) * FactorFormSize<T>(FactorForm::MiddleUpdate) + FactorFormSize<T>(FactorForm::LastUpdate);
        i += 1 + k;
    }

    ExecMemory fresh;
    ExecMemoryMap(fresh, plan);
    if (!fresh.Address) return;
    ExecMemoryMove(g.FactorCode, fresh);
    g.DisplacementOverflow = 0;

    auto overflowed = [&g] {
        if (!g.DisplacementOverflow) return false;
        ExecMemoryRelease(g.FactorCode);
        g.compileMatrix1 = 1;
        return true;
    };
    EmitFactorOp(g, FactorForm::Prologue, nullptr, nullptr);
    for (std::int64_t i = 0; i < count;) {
        const OperationRecord<T>& op = ops[i];
        if (op.Kind == 2) {
            EmitFactorOp(g, FactorForm::Pivot, op.A, nullptr);
            if (overflowed()) return;
            ++i;
            continue;
        }
        std::int64_t k = 0;
        while (i + 1 + k < count && ops[i + 1 + k].Kind == 1) ++k;
        if (k == 0) {
            EmitFactorOp(g, FactorForm::MultiplierAlone, op.A, op.B);
        } else if (k == 1) {
            EmitFactorPair(g, op.A, op.B, ops[i + 1].A, ops[i + 1].B);
        } else {
            EmitFactorOp(g, FactorForm::MultiplierKeep, op.A, op.B);
            if (overflowed()) return;
            for (std::int64_t j = 1; j < k; ++j) {
                EmitFactorOp(g, FactorForm::MiddleUpdate, ops[i + j].A, ops[i + j].B);
                if (overflowed()) return;
            }
            EmitFactorOp(g, FactorForm::LastUpdate, ops[i + k].A, ops[i + k].B);
        }
        if (overflowed()) return;
        i += 1 + k;
    }
    EmitFactorOp(g, FactorForm::Epilogue, nullptr, nullptr);
    if (!FilledAsPlanned(g, g.FactorCode)) return;
    ExecMemoryFinish(g.FactorCode);
}

// ---- solve code ------------------------------------------------------------------

template <class T> int EmitSolveOp(SparseState<T>& g, std::uint8_t** groupEnd, const OperationRecord<T>* op) {
    using X = X87<T>;
    ExecMemory& block = g.SolveCode;
    CloseGroupAtItsEnd(g, groupEnd);
    if (op->Kind == 0) {
        if (*groupEnd) return 1;
        std::uint64_t group = SolveGroupSize(op);
        bool shortJump = group <= kShortGroupLimit;
        PieceWriter w(g, block, shortJump ? kGroupShortStart : kGroupLongStart);
        if (!w.ok()) return 0;
        X::Load(w, op->A);
        w.Bytes({0xD9, 0xE4, 0xDF, 0xE0, 0x9E}); // ftst; fnstsw ax; sahf
        if (shortJump) {
            w.Bytes({0x74, static_cast<std::uint8_t>(group)}); // jz group end
        } else {
            w.Bytes({0x0F, 0x84});
            w.Disp32(static_cast<std::int32_t>(group));
        }
        *groupEnd = w.position() + group;
        return 0;
    }
    PieceWriter w(g, block, SolveKindSize<T>(op->Kind));
    if (!w.ok()) return 0;
    switch (op->Kind) {
    case 1: // t = t * diag; x[i] = t
        if constexpr (X::kWide) {
            X::Load(w, op->B);
            Fmulp(w);
            FldSt0(w);
            X::StorePop(w, op->A);
        } else {
            FmulM64(w, op->B);
            FstM64(w, op->A);
        }
        break;
    case 2: // x[R] = x[R] - t * e
        FldSt0(w);
        if constexpr (X::kWide) {
            X::Load(w, op->B);
            Fmulp(w);
            X::Load(w, op->A);
            Fsubrp(w);
        } else {
            FmulM64(w, op->B);
            FsubrM64(w, op->A);
        }
        X::StorePop(w, op->A);
        break;
    case 3: // t = x[i]
        X::Load(w, op->A);
        break;
    case 4: // t = t - e * x[C]
        X::Load(w, op->A);
        if constexpr (X::kWide) {
            X::Load(w, op->B);
            Fmulp(w);
        } else {
            FmulM64(w, op->B);
        }
        Fsubp(w);
        break;
    case 5: // x[i] = t
        X::StorePop(w, op->A);
        break;
    }
    return 0;
}

template <class T> void GenerateSolveCode(SparseState<T>& g) {
    const OperationRecord<T>* ops = g.SolveOps;
    const std::int64_t count = g.SolveOpCount;
    std::uint64_t plan = kSolveEnd;
    for (std::int64_t i = 0; i < count; ++i) {
        if (ops[i].Kind == 0 && SolveGroupSize(&ops[i]) >= kLongGroupLimit)
            RaiseTarvexError(L"Self-authoring assembler stack overrun.  You should still be able to solve this "
                             L"circuit if you first turn off the Matrix Compiler in the Control Panel.");
        plan += SolveOpCodeSize(&ops[i]);
    }

    ExecMemory fresh;
    ExecMemoryMap(fresh, plan);
    if (!fresh.Address) return;
    ExecMemoryMove(g.SolveCode, fresh);
    g.DisplacementOverflow = 0;

    std::uint8_t* groupEnd = nullptr;
    for (std::int64_t i = 0; i < count; ++i) {
        if (EmitSolveOp(g, &groupEnd, &ops[i]) != 0) {
            ExecMemoryRelease(g.SolveCode);
            return;
        }
        if (g.DisplacementOverflow) {
            ExecMemoryRelease(g.SolveCode);
            g.compileMatrix2 = 1;
            return;
        }
    }
    ExecMemory& block = g.SolveCode;
    CloseGroupAtItsEnd(g, &groupEnd);
    {
        PieceWriter w(g, block, kSolveEnd);
        w.Bytes({0xC3, 0x90, 0x90, 0x90}); // ret; nop x3
    }
    if (!FilledAsPlanned(g, block)) return;
    if (groupEnd) {
        ExecMemoryRelease(block);
        return;
    }
    ExecMemoryFinish(block);
}

#define TARVEX_CODE_GENERATOR(T)                                                                             \
    template std::uint32_t FactorFormSize<T>(FactorForm);                                                    \
    template std::uint32_t FactorPairSize<T>();                                                              \
    template std::uint64_t SolveOpCodeSize(const OperationRecord<T>*);                                       \
    template std::uint64_t SolveGroupSize(const OperationRecord<T>*);                                        \
    template void EmitFactorOp(SparseState<T>&, FactorForm, typename T::Real*, typename T::Real*);         \
    template void EmitFactorPair(SparseState<T>&, typename T::Real*, typename T::Real*, typename T::Real*,  \
                                 typename T::Real*);                                                         \
    template int EmitSolveOp(SparseState<T>&, std::uint8_t**, const OperationRecord<T>*);                  \
    template void GenerateFactorCode(SparseState<T>&);                                                     \
    template void GenerateSolveCode(SparseState<T>&);
TARVEX_CODE_GENERATOR(solver_traits::Binary64T)
TARVEX_CODE_GENERATOR(solver_traits::Binary80T)

} // namespace tarvex
