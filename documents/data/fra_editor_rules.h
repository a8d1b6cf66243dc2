// What the FRA editor and its wizard decide, without a window: the duration
// text shown while the settings are typed, the settings the wizard fills from the
// switching frequency, the crossover and the voltage (or load current), the
// labels of the two modes and the end code of OK.
#pragma once

#include "documents/data/part_attributes.h"

#include <string>
#include <vector>

namespace tarvex {

// The points-per-octave pop-up items (index = octave index) and the factor of
// an index (1 outside 0-5).
std::vector<std::wstring> FraResolutionItems();
double FraResolutionFactor(int octaveIndex);

// The label's prefix and the text after it: empty for a brace expression,
// "fstart required", "fend required", the duration with " sec", or "Error".
extern const wchar_t kFraDurationPrefix[];
std::wstring FraDurationText(const FraAttributes& settings);

// The unit labels of the amplitudes, the drawing's names and the wizard's third label.
struct FraModeLabels {
    std::wstring pp0, pp1, graphPp0, graphPp1, wizardThird;
};
FraModeLabels FraLabelsForMode(bool zm);

// The wizard's rules from its three texts (empty = not given); intnode, the
// disabled flag and the mode stay as they are.
void FillFraFromWizard(FraAttributes& settings, const std::wstring& fswitch, const std::wstring& fcross,
                       const std::wstring& v);
extern const wchar_t kFraWizardReminder[];

// 1 when any text, the octave index, the disabled flag or the mode differs.
int FraEditCode(const FraAttributes& edited, const FraAttributes& orig);

} // namespace tarvex
