// Descriptors of the six analyses: their keyword rows (ids in
// analysis_params.h), domain and initial-conditions flag, and the setters and
// queries that store a card's values in the job. The values are stored as the
// card gives them; only the frequency analyses refuse values no sweep can use.
// An analysis that this build does not have stops its run with a message that
// names it, so a deck never ends as if it had been analysed.
#include "engine/analysis/analysis_params.h"
#include "engine/analysis/dc_sweep.h"

#include "engine/analysis/ac_analysis.h"
#include "engine/analysis/noise_analysis.h"
#include "engine/analysis/operating_point.h"
#include "engine/analysis/transfer_function.h"
#include "engine/analysis/transient.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_descriptor.h"

#include <algorithm>
#include <vector>

namespace tarvex {

// Card values reach an analysis in three steps: a row gives a keyword its id and value kind, a
// setter switches on that id and stores the value in the job, and the analysis function named by
// the descriptor is later handed the circuit. What a setter stores, the matching query reads back
// from the same job fields, so the two must agree on how a choice such as the sweep kind is
// encoded. Both report an id they do not handle through their return code, while a value that
// cannot be used is raised as an error.
const ParameterRow ACanalysisParams[7] = {
    {L"start", kAcParamStart, kParamReal},
    {L"stop", kAcParamStop, kParamReal},
    {L"numsteps", kAcParamNumsteps, kParamInteger},
    {L"dec", kAcParamDec, kParamFlag},
    {L"oct", kAcParamOct, kParamFlag},
    {L"lin", kAcParamLin, kParamFlag},
    {L"list", kAcParamList, kParamFlag},
};

// Three blocks of the same eight keywords, one block for each nested sweep. DCTsetParm decodes ids
// by arithmetic, so the ids must run from 1 to 24, with each keyword's id 8 higher in the next
// block; a ninth keyword would mean changing that arithmetic too.
const ParameterRow DCanalysisParams[24] = {
    {L"name1", kDcParamName1, kParamInstanceName}, {L"start1", kDcParamStart1, kParamReal},
    {L"stop1", kDcParamStop1, kParamReal},         {L"step1", kDcParamStep1, kParamReal},
    {L"lin1", kDcParamLin1, kParamFlag},           {L"oct1", kDcParamOct1, kParamFlag},
    {L"dec1", kDcParamDec1, kParamFlag},           {L"list1", kDcParamList1, kParamFlag},
    {L"name2", kDcParamName2, kParamInstanceName}, {L"start2", kDcParamStart2, kParamReal},
    {L"stop2", kDcParamStop2, kParamReal},         {L"step2", kDcParamStep2, kParamReal},
    {L"lin2", kDcParamLin2, kParamFlag},           {L"oct2", kDcParamOct2, kParamFlag},
    {L"dec2", kDcParamDec2, kParamFlag},           {L"list2", kDcParamList2, kParamFlag},
    {L"name3", kDcParamName3, kParamInstanceName}, {L"start3", kDcParamStart3, kParamReal},
    {L"stop3", kDcParamStop3, kParamReal},         {L"step3", kDcParamStep3, kParamReal},
    {L"lin3", kDcParamLin3, kParamFlag},           {L"oct3", kDcParamOct3, kParamFlag},
    {L"dec3", kDcParamDec3, kParamFlag},           {L"list3", kDcParamList3, kParamFlag},
};

// "uic" and "skipbp" are two spellings of one id, so they set the same mode bit and cannot be told
// apart afterwards. "fra" is the one row here with no value kind.
const ParameterRow TRANanalysisParams[11] = {
    {L"tstart", kTranParamTstart, kParamReal},
    {L"tstop", kTranParamTstop, kParamReal},
    {L"tstep", kTranParamTstep, kParamReal},
    {L"dtmax", kTranParamDtmax, kParamReal},
    {L"uic", kTranParamUic, kParamFlag},
    {L"skipbp", kTranParamUic, kParamFlag},
    {L"startup", kTranParamStartup, kParamFlag},
    {L"steady", kTranParamSteady, kParamFlag},
    {L"fra", kTranParamFra, 0},
    {L"nodiscard", kTranParamNodiscard, kParamFlag},
    {L"step", kTranParamStep, kParamFlag},
};

// A subset of the rows above, with the same ids and kinds, so TRANsetParm handles either table.
// "steady", "fra", "nodiscard" and "step" are left out.
const ParameterRow TRANcardParams[7] = {
    {L"tstart", kTranParamTstart, kParamReal},   {L"tstop", kTranParamTstop, kParamReal},
    {L"tstep", kTranParamTstep, kParamReal},     {L"dtmax", kTranParamDtmax, kParamReal},
    {L"uic", kTranParamUic, kParamFlag},         {L"skipbp", kTranParamUic, kParamFlag},
    {L"startup", kTranParamStartup, kParamFlag},
};

const ParameterRow TFanalysisParams[5] = {
    {L"outpos", kTfParamOutpos, kParamNode},       {L"outneg", kTfParamOutneg, kParamNode},
    {L"outname", kTfParamOutname, kParamString},   {L"outsrc", kTfParamOutsrc, kParamInstanceName},
    {L"insrc", kTfParamInsrc, kParamInstanceName},
};

// The ids of dec, oct and lin have to be consecutive and in that order, because NOISEaskQuest
// computes the step type from the distance to the id of dec.
const ParameterRow NOISEanalysisParams[10] = {
    {L"output", kNoiseParamOutput, kParamString},
    {L"outputref", kNoiseParamOutputref, kParamString},
    {L"input", kNoiseParamInput, kParamString},
    {L"dec", kNoiseParamDec, kParamFlag},
    {L"oct", kNoiseParamOct, kParamFlag},
    {L"lin", kNoiseParamLin, kParamFlag},
    {L"numsteps", kNoiseParamNumsteps, kParamInteger},
    {L"start", kNoiseParamStart, kParamReal},
    {L"stop", kNoiseParamStop, kParamReal},
    {L"list", kNoiseParamList, kParamFlag},
};

namespace {

// The result codes of the setters and queries below. The unknown-id code has all 32 bits set
// (4294967295), which keeps it clear of 0 and of small status codes.
constexpr std::uint32_t kTaken = 0;
constexpr std::uint32_t kUnknownId = ~std::uint32_t{0};

// Takes the table by reference to array, so the count is deduced from its type and follows when a
// row is added. A plain pointer does not compile here, where a sizeof division would quietly give
// a wrong count.
template <std::size_t N> constexpr std::uint64_t RowCount(const ParameterRow (&)[N]) {
    return N;
}

// Copies the list into the job's own storage as doubles, whatever real type the solver runs with,
// so the job does not depend on how long the card's value lives.
template <class T> std::vector<double> ListOf(const ParamVariant<T>& value) {
    const auto& list = AsRealList(value);
    return std::vector<double>(list.begin(), list.end());
}

// Flags are answered as the integers 1 and 0, not as a separate boolean kind.
template <class T> ParamVariant<T> Flag(bool set) {
    return ParamVariant<T>(std::int64_t{set ? 1 : 0});
}

// Jobs hold their reals as double; this converts one to the solver's real type for an answer. With
// the wider type that adds no digits, since the value was already rounded to double when it was
// set.
template <class T> ParamVariant<T> Real(double x) {
    return ParamVariant<T>(static_cast<typename T::Real>(x));
}

} // namespace

// Stores one .ac value. Each call handles a single id, so start and stop are checked separately
// and their order relative to each other is not examined here.
template <class T>
std::uint32_t ACsetParm(CKTcircuit<T>*, JOB* job, std::int32_t id, ParamVariant<T>* value) {
    // A reference cast, so a job of another analysis throws std::bad_cast instead of being written
    // through as the wrong type. The other setters and queries rely on the same check.
    auto& ac = dynamic_cast<ACAN<T>&>(*job);
    switch (id) {
    case kAcParamDec:
    case kAcParamOct:
    case kAcParamLin:
        // The id itself is stored as the step type, and ACaskQuest compares against it directly.
        // When several of these keywords are given, the last one wins.
        ac.ACstepType = id;
        return kTaken;
    case kAcParamStart:
    case kAcParamStop: {
        // The check comes before the store, so a refused frequency leaves the job's earlier value
        // in place.
        const double f = static_cast<double>(AsReal(*value));
        // Also refuses a NaN, which no sweep could start or end at.
        if (!(f > 0))
            RaiseTarvexError(
                L"Frequency must be positive definite for AC analysis\nCheck .ac command syntax");
        (id == kAcParamStart ? ac.ACstartFreq : ac.ACstopFreq) = f;
        return kTaken;
    }
    case kAcParamNumsteps: {
        const std::int64_t n = AsInteger(*value);
        // A negative count is taken by its magnitude: -10 is stored as 10. The noise setter
        // differs and keeps the sign.
        ac.ACnumberSteps = n < 0 ? -n : n;
        return kTaken;
    }
    case kAcParamList:
        // The list has no id stored as its type but the fixed number 4, the same number the noise
        // job uses. The ids of dec, oct and lin must therefore stay different from 4, or a list
        // would be taken for one of them.
        ac.ACstepType = 4;
        ac.ACfreqList = ListOf(*value);
        if (ac.ACfreqList.empty()) RaiseTarvexError(L"Missing frequency points after LIST in .AC statement.");
        return kTaken;
    default:
        return kUnknownId;
    }
}

// Answers from the job alone and changes nothing in it. A list sweep can be set but not queried:
// its id falls through to the unknown-id result.
template <class T>
std::uint32_t ACaskQuest(CKTcircuit<T>*, JOB* job, std::int32_t id, ParamVariant<T>* value) {
    const auto& ac = dynamic_cast<const ACAN<T>&>(*job);
    switch (id) {
    case kAcParamDec:
    case kAcParamOct:
    case kAcParamLin:
        *value = Flag<T>(ac.ACstepType == id);
        // The value is written before the result is returned; on an unknown id it is left as the
        // caller passed it.
        return kTaken;
    case kAcParamStart:
        *value = Real<T>(ac.ACstartFreq);
        return kTaken;
    case kAcParamStop:
        *value = Real<T>(ac.ACstopFreq);
        return kTaken;
    case kAcParamNumsteps:
        *value = ParamVariant<T>(ac.ACnumberSteps);
        return kTaken;
    default:
        return kUnknownId;
    }
}

// One switch serves all three sweeps: the id is split into a sweep index and a keyword within the
// sweep, and the index selects the array element. Names, limits, steps and lists are stored
// without any check.
template <class T>
std::uint32_t DCTsetParm(CKTcircuit<T>*, JOB* job, std::int32_t id, ParamVariant<T>* value) {
    auto& dc = dynamic_cast<TRCV<T>&>(*job);
    // The range check must precede the arithmetic: the index k goes straight into the job's
    // arrays, and only ids 1 to 24 keep it between 0 and 2.
    if (id < 1 || id > 24) return kUnknownId; // three sweeps of eight ids
    // For id 11, k is 10 / 8 = 1, the second sweep, and the keyword is 10 % 8 + 1 = 3, the same
    // keyword that id 3 means for the first. Id 24 gives k = 2 and keyword 8.
    const std::int32_t k = (id - 1) / 8;
    const auto i = static_cast<std::size_t>(k);
    switch ((id - 1) % 8 + 1) {
    case kDcParamName1:
        dc.TRCVvName[i] = AsText(*value);
        break;
    case kDcParamStart1:
        dc.TRCVvStart[i] = static_cast<double>(AsReal(*value));
        break;
    case kDcParamStop1:
        dc.TRCVvStop[i] = static_cast<double>(AsReal(*value));
        break;
    case kDcParamStep1:
        dc.TRCVvStep[i] = static_cast<double>(AsReal(*value));
        break;
    case kDcParamLin1:
        dc.TRCVsweepKind[i] = kSweepLin;
        break;
    case kDcParamOct1:
        dc.TRCVsweepKind[i] = kSweepOct;
        break;
    case kDcParamDec1:
        dc.TRCVsweepKind[i] = kSweepDec;
        break;
    // After the range check the remainder can only be 1 to 8, so with seven cases named above the
    // one left over is the list.
    default: // list
        dc.TRCVsweepKind[i] = kSweepList;
        dc.TRCVvList[i] = ListOf(*value);
        break;
    }
    // The cases break instead of returning so that they all arrive here. The level is the highest
    // zero-based sweep index mentioned so far, so any keyword of the third sweep raises it to 2,
    // and the order of the keywords does not matter.
    dc.TRCVnestLevel = std::max(dc.TRCVnestLevel, k);
    return kTaken;
}

namespace {

// Maps a flag keyword to its bit in TRANmode. 0 means the id is no flag, which works as a test
// because a real mode has a nonzero bit; setter and query share this map so that they cannot
// disagree.
std::uint32_t TranModeBitOf(std::int32_t id) {
    switch (id) {
    case kTranParamUic:
        return kTranModeUic;
    case kTranParamStartup:
        return kTranModeStartup;
    case kTranParamSteady:
        return kTranModeSteady;
    case kTranParamNodiscard:
        return kTranModeNoDiscard;
    case kTranParamStep:
        return kTranModeStep;
    case kTranParamFra:
        return kTranModeFra;
    default:
        return 0;
    }
}

// Gives the job field behind a time keyword, or null when the id is not one. The pointer refers
// into the job and is good only while the job lives. A new time value needs just a case here to
// become both settable and readable.
template <class T> double* TranValueOf(TRANan<T>& tran, std::int32_t id) {
    switch (id) {
    case kTranParamTstart:
        return &tran.TRANinitTime;
    case kTranParamTstop:
        return &tran.TRANfinalTime;
    case kTranParamTstep:
        return &tran.TRANstep;
    case kTranParamDtmax:
        return &tran.TRANmaxStep;
    default:
        return nullptr;
    }
}

} // namespace

// Tries the id as a time value first and as a mode flag second; an id found in neither map is
// unknown. The times are stored without a range check.
template <class T>
std::uint32_t TRANsetParm(CKTcircuit<T>*, JOB* job, std::int32_t id, ParamVariant<T>* value) {
    auto& tran = dynamic_cast<TRANan<T>&>(*job);
    if (double* field = TranValueOf(tran, id)) {
        *field = static_cast<double>(AsReal(*value));
        return kTaken;
    }
    if (const std::uint32_t bit = TranModeBitOf(id)) {
        // Bits accumulate, so several flags can hold together. The keyword's presence is what
        // counts: its value is not read, and no id clears a bit.
        tran.TRANmode |= bit;
        return kTaken;
    }
    return kUnknownId;
}

template <class T>
std::uint32_t TRANaskQuest(CKTcircuit<T>*, JOB* job, std::int32_t id, ParamVariant<T>* value) {
    // Not const, unlike the other queries, because TranValueOf takes a modifiable job; nothing is
    // written through it.
    auto& tran = dynamic_cast<TRANan<T>&>(*job);
    if (const double* field = TranValueOf(tran, id)) {
        *value = Real<T>(*field);
        return kTaken;
    }
    if (const std::uint32_t bit = TranModeBitOf(id)) {
        *value = Flag<T>((tran.TRANmode & bit) != 0);
        return kTaken;
    }
    return kUnknownId;
}

// The output is either a node pair or a source, and the low two bits of TFoutKind record which.
// The circuit is needed to turn node numbers into node pointers.
template <class T>
std::uint32_t TFsetParm(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value) {
    auto& tf = dynamic_cast<TFan<T>&>(*job);
    switch (id) {
    case kTfParamOutpos:
    case kTfParamOutneg:
        (id == kTfParamOutpos ? tf.TFoutPos : tf.TFoutNeg) = CKTnodeByNumber(ckt, AsNode(*value));
        // Replaces the low two bits with 1 and keeps the upper six: 0x82 becomes 0x80 | 1 = 0x81.
        // Giving either node is enough to select the node form.
        tf.TFoutKind = static_cast<std::uint8_t>((tf.TFoutKind & ~3u) | 1u);
        return kTaken;
    case kTfParamOutsrc:
        tf.TFoutSrc = AsText(*value);
        // Code 2 selects the source form. Clearing both bits first matters, since OR-ing 2 onto an
        // earlier 1 would give 3, which is neither form. The output keyword given last decides.
        tf.TFoutKind = static_cast<std::uint8_t>((tf.TFoutKind & ~3u) | 2u);
        return kTaken;
    case kTfParamInsrc:
        tf.TFinSrc = AsText(*value);
        return kTaken;
    case kTfParamOutname:
        tf.TFoutName = AsText(*value);
        return kTaken;
    default:
        return kUnknownId;
    }
}

// Stores one .noise value. The output nodes are resolved to pointers in the circuit at once, while
// the input source is kept by name.
template <class T>
std::uint32_t NOISEsetParm(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value) {
    auto& noise = dynamic_cast<NOISEAN<T>&>(*job);
    switch (id) {
    case kNoiseParamOutput:
    case kNoiseParamOutputref:
        (id == kNoiseParamOutput ? noise.Noutput : noise.NoutputRef) = CKTnodeByNumber(ckt, AsNode(*value));
        return kTaken;
    case kNoiseParamInput:
        noise.Ninput = AsText(*value);
        return kTaken;
    case kNoiseParamStart:
    case kNoiseParamStop: {
        const double f = static_cast<double>(AsReal(*value));
        // Written as a negated comparison so that negative values and NaN are refused along with
        // 0.
        if (!(f > 0)) RaiseTarvexError(L"Frequency of 0Hz is invalid");
        (id == kNoiseParamStart ? noise.NstartFreq : noise.NstopFreq) = f;
        return kTaken;
    }
    case kNoiseParamNumsteps:
        noise.NnumSteps = AsInteger(*value); // the sign is checked when the list is built
        return kTaken;
    case kNoiseParamList:
        // Step types here are the fixed numbers 1 to 4 and not the keyword ids, unlike the .ac
        // job, so the query has to translate.
        noise.NstepType = 4;
        noise.NfreqList = ListOf(*value);
        if (noise.NfreqList.empty())
            RaiseTarvexError(L"Missing frequency points after LIST in .NOISE statement.");
        return kTaken;
    case kNoiseParamDec:
        noise.NstepType = 1;
        return kTaken;
    case kNoiseParamOct:
        noise.NstepType = 2;
        return kTaken;
    case kNoiseParamLin:
        noise.NstepType = 3;
        return kTaken;
    default:
        return kUnknownId;
    }
}

// Reads the job back in the form a card would give: nodes as numbers, the sweep kind as separate
// flags. The frequency list is not offered and returns the unknown-id code.
template <class T>
std::uint32_t NOISEaskQuest(CKTcircuit<T>*, JOB* job, std::int32_t id, ParamVariant<T>* value) {
    const auto& noise = dynamic_cast<const NOISEAN<T>&>(*job);
    switch (id) {
    case kNoiseParamOutput:
    case kNoiseParamOutputref: {
        // A node that was never given answers as ground.
        const CKTnode<T>* node = id == kNoiseParamOutput ? noise.Noutput : noise.NoutputRef;
        *value = ParamVariant<T>(node ? node->number : std::uint32_t{0});
        return kTaken;
    }
    case kNoiseParamInput:
        *value = ParamVariant<T>(noise.Ninput);
        return kTaken;
    case kNoiseParamStart:
        *value = Real<T>(noise.NstartFreq);
        return kTaken;
    case kNoiseParamStop:
        *value = Real<T>(noise.NstopFreq);
        return kTaken;
    case kNoiseParamNumsteps:
        *value = ParamVariant<T>(noise.NnumSteps);
        return kTaken;
    // The distance from the id of dec, plus 1, gives the step type: dec 0 + 1 = 1, oct 1 + 1 = 2,
    // lin 2 + 1 = 3. For a list sweep, type 4, all three answer 0.
    case kNoiseParamDec:
    case kNoiseParamOct:
    case kNoiseParamLin:
        *value = Flag<T>(noise.NstepType == static_cast<std::uint32_t>(id - kNoiseParamDec + 1));
        return kTaken;
    default:
        return kUnknownId;
    }
}

// Each descriptor is a static constant, one per solver type, so the returned pointer stays valid
// for the whole run and must not be freed. Designated initialisers have to follow the order in
// which AnalysisDescriptor declares its members.
template <class T> const AnalysisDescriptor<T>* ACanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(ACanalysisParams),
                                             .params = ACanalysisParams,
                                             .jobSize = sizeof(ACAN<T>),
                                             .domain = kDomainFrequency,
                                             .initialConditions = 1,
                                             .setParam = &ACsetParm<T>,
                                             .queryParam = &ACaskQuest<T>,
                                             .analyse = &ACan<T>};
    return &d;
}

// Sets no query function, so that member keeps the default AnalysisDescriptor gives it.
template <class T> const AnalysisDescriptor<T>* DCanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(DCanalysisParams),
                                             .params = DCanalysisParams,
                                             .jobSize = sizeof(TRCV<T>),
                                             .domain = kDomainSweep,
                                             .initialConditions = 1,
                                             .setParam = &DCTsetParm<T>,
                                             .analyse = &DCtrCurv<T>};
    return &d;
}

// The operating point takes no keywords, hence no table, count, setter or query.
template <class T> const AnalysisDescriptor<T>* OPanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{
        .jobSize = sizeof(OP), .domain = kDomainNone, .initialConditions = 1, .analyse = &OPan<T>};
    return &d;
}

// The one descriptor here with an initialise function besides the analysis function.
template <class T> const AnalysisDescriptor<T>* TRANanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(TRANanalysisParams),
                                             .params = TRANanalysisParams,
                                             .jobSize = sizeof(TRANan<T>),
                                             .domain = kDomainTime,
                                             .initialConditions = 1,
                                             .setParam = &TRANsetParm<T>,
                                             .queryParam = &TRANaskQuest<T>,
                                             .initialise = &TRANinit<T>,
                                             .analyse = &TRANrun<T>};
    return &d;
}

// Like the DC sweep, it offers a setter without a query.
template <class T> const AnalysisDescriptor<T>* TFanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(TFanalysisParams),
                                             .params = TFanalysisParams,
                                             .jobSize = sizeof(TFan<T>),
                                             .domain = kDomainNone,
                                             .initialConditions = 1,
                                             .setParam = &TFsetParm<T>,
                                             .analyse = &TFanalysis<T>};
    return &d;
}

template <class T> const AnalysisDescriptor<T>* NOISEanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(NOISEanalysisParams),
                                             .params = NOISEanalysisParams,
                                             .jobSize = sizeof(NOISEAN<T>),
                                             .domain = kDomainFrequency,
                                             .initialConditions = 1,
                                             .setParam = &NOISEsetParm<T>,
                                             .queryParam = &NOISEaskQuest<T>,
                                             .analyse = &NOISEan<T>};
    return &d;
}

// The templates are defined in this source file, so other translation units can link only to the
// instances listed here. A new setter, query or descriptor used elsewhere needs its own line.
#define TARVEX_ANALYSIS_DESCRIPTORS(T)                                                                       \
    template const AnalysisDescriptor<T>* ACanalysisDescriptor<T>();                                         \
    template const AnalysisDescriptor<T>* DCanalysisDescriptor<T>();                                         \
    template const AnalysisDescriptor<T>* OPanalysisDescriptor<T>();                                         \
    template const AnalysisDescriptor<T>* TRANanalysisDescriptor<T>();                                       \
    template const AnalysisDescriptor<T>* TFanalysisDescriptor<T>();                                         \
    template const AnalysisDescriptor<T>* NOISEanalysisDescriptor<T>();                                      \
    template std::uint32_t ACsetParm(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);                  \
    template std::uint32_t ACaskQuest(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);                 \
    template std::uint32_t DCTsetParm(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);                 \
    template std::uint32_t TRANsetParm(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);                \
    template std::uint32_t TRANaskQuest(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);               \
    template std::uint32_t TFsetParm(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);                  \
    template std::uint32_t NOISEsetParm(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);               \
    template std::uint32_t NOISEaskQuest(CKTcircuit<T>*, JOB*, std::int32_t, ParamVariant<T>*);
// One expansion for each solver type; supporting a further type takes another line here.
TARVEX_ANALYSIS_DESCRIPTORS(solver_traits::Binary64T)
TARVEX_ANALYSIS_DESCRIPTORS(solver_traits::Binary80T)
#undef TARVEX_ANALYSIS_DESCRIPTORS

} // namespace tarvex
