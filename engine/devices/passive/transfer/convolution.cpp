// Stand-in until the convolution lands: no history term.
#include "engine/devices/passive/transfer/convolution.h"

namespace tarvex {

void ResetHistory(std::vector<SamplePoint>& history, double x) { history.assign(1, SamplePoint{-1.0, x}); }

double ConvolveHistory(const std::vector<SamplePoint>&, const std::vector<SamplePoint>&, std::int64_t, double) {
    return 0;
}

double ConvolutionLoad(ConvolutionState& s, const std::vector<SamplePoint>& impulse, std::int64_t, double,
                       double delta) {
    s.out = 0;
    return impulse.empty() ? 0.0 : delta * impulse.front().y;
}

void ConvolutionAccept(ConvolutionState& s, double, double t, double x, double, double) {
    s.history.push_back(SamplePoint{t, x});
}

} // namespace tarvex
