// The word lists, small arrays searched linearly (at most 35 entries).
#include "engine/netlist/cards/card_word_lists.h"

#include <algorithm>
#include <array>

namespace tarvex {

namespace {

// Answers whether a word belongs to one of several fixed vocabularies. Each public test passes its
// own list to one linear search that compares whole words, so a prefix or a different letter case
// does not match. The lists are constant and independent: a word used in several contexts is
// repeated in each list, and adding it to one leaves the other tests unchanged.
template <std::size_t N> bool InList(const std::array<std::wstring_view, N>& list, std::wstring_view w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

// The array size must equal the number of words. A larger size compiles but leaves empty views at
// the end, and an empty word would then match.
constexpr std::array<std::wstring_view, 25> kBSource = {
    L"i",      L"v",       L"r",      L"p",    L"vprxover", L"rpar",    L"ic",   L"nojacob", L"tripdv",
    L"tripdt", L"laplace", L"method", L"nfft", L"window",   L"impulse", L"mtol", L"cache",   L"freq",
    L"mag",    L"db",      L"rad",    L"deg",  L"r_i",      L"delay",   L"cpar"};

constexpr std::array<std::wstring_view, 10> kESource = {L"gain", L"laplace", L"method", L"nfft", L"window",
                                                        L"mtol", L"impulse", L"table",  L"ic",   L"cache"};

// The ten E source words plus "vto" and "dir"; a word meant for both sources has to be added
// twice.
constexpr std::array<std::wstring_view, 12> kGSource = {L"gain",   L"laplace", L"method", L"nfft",
                                                        L"window", L"impulse", L"mtol",   L"table",
                                                        L"ic",     L"cache",   L"vto",    L"dir"};

// Spelling variants need their own entries, as with "m", "mfact" and "mfactor".
constexpr std::array<std::wstring_view, 22> kCapacitor = {
    L"capacitance", L"ic",    L"w",     L"l",       L"rser", L"lser",     L"rpar", L"cpar",
    L"rlshunt",     L"m",     L"mfact", L"mfactor", L"temp", L"tc",       L"v",    L"irms",
    L"mtbf",        L"pppkg", L"mfg",   L"pn",      L"type", L"noiseless"};

constexpr std::array<std::wstring_view, 35> kUnbracedKeys = {
    L"burst",     L"burstnode", L"clknode",   L"eaclk",       L"flatnetlist", L"frain",        L"fraout",
    L"impulse",   L"innode",    L"input",     L"meascplxfmt", L"method",      L"mfg",          L"model1",
    L"model2",    L"model3",    L"name1",     L"name2",       L"name3",       L"neg_nodes",    L"outname",
    L"outnode",   L"output",    L"outputref", L"param1",      L"param2",      L"param3",       L"pn",
    L"pos_nodes", L"type",      L"vcnode",    L"version",     L"wavefile",    L"option_angle", L"file"};

// These five words are also in kBSource.
constexpr std::array<std::wstring_view, 5> kFrequencyTable = {L"mag", L"db", L"rad", L"deg", L"r_i"};

} // namespace

bool IsBSourceParamWord(std::wstring_view w) {
    return InList(kBSource, w);
}
bool IsESourceParamWord(std::wstring_view w) {
    return InList(kESource, w);
}
bool IsGSourceParamWord(std::wstring_view w) {
    return InList(kGSource, w);
}
bool IsCapacitorParamWord(std::wstring_view w) {
    return InList(kCapacitor, w);
}
// Only membership matters here, but the list's order also sets the model-type numbers, so
// inserting a keyword in the middle renumbers those after it.
bool IsDcSweepModelKeyword(std::wstring_view w) {
    return InList(kModelTypeKeywords, w);
}
bool IsUnbracedValueKey(std::wstring_view w) {
    return InList(kUnbracedKeys, w);
}
bool IsFrequencyTableKeyword(std::wstring_view w) {
    return InList(kFrequencyTable, w);
}

} // namespace tarvex
