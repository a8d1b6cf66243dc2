// The step weights of the fitted lines' exponential terms, shared by every term with the same
// pole: a board of lines cut from one model has a handful of distinct poles, and the weights
// of a step (an exponential each) are worked out once per pole and step length, not once per
// term and load. The two latest step lengths are kept: the loads of a time point and the
// update over the step accepted before it alternate between two.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tarvex {

template <class R, class P, class W> class LineStepWeights {
public:
    // The index of `pole` among the poles, added when it is new (the kept weights then lack it).
    std::uint32_t Add(const P& pole) {
        const std::complex<R> z(pole);
        const auto next = static_cast<std::uint32_t>(poles_.size());
        if (!std::isnan(z.real()) && !std::isnan(z.imag())) {
            const auto [at, added] = index_.emplace(std::pair<R, R>(z.real(), z.imag()), next);
            if (!added) return at->second;
        }
        poles_.push_back(pole);
        for (Slot& s : slots_)
            s.filled = false;
        return next;
    }

    // The weights of every pole for a step of `step`, by pole index; weightsOf(pole, step) makes one.
    template <class F> const W* For(R step, F&& weightsOf) {
        for (std::size_t k = 0; k < 2; ++k)
            if (slots_[k].filled && slots_[k].step == step) return slots_[k].weights.data();
        Slot& s = slots_[next_];
        next_ ^= 1;
        s.weights.resize(poles_.size());
        for (std::size_t k = 0; k < poles_.size(); ++k)
            s.weights[k] = weightsOf(poles_[k], step);
        s.step = step;
        s.filled = true;
        return s.weights.data();
    }

private:
    struct Slot {
        bool filled = false;
        R step = 0;
        std::vector<W> weights;
    };
    std::vector<P> poles_;
    std::map<std::pair<R, R>, std::uint32_t> index_;
    std::array<Slot, 2> slots_{};
    std::size_t next_ = 0;
};

} // namespace tarvex
