#pragma once

#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

// The pixel of a value along one axis, looked up instead of computed. The plot's mapping of a
// value to its pixel (a division and a rounding in extended precision) is monotone: each step
// rounds monotonically. So the values that land on pixel p form one interval of doubles, and
// the boundaries b_p = the least double v with pixel(v) >= p (pixels first .. last + 1) decide
// every value between b_first and b_{last+1} by comparisons alone, exactly as the mapping
// itself would. A path that moves by less than a pixel per step then needs one or two
// comparisons per point. Values outside the table are reported as below or above it.
//
// The table is made by bisection over the doubles, starting from a guess of each boundary.
class PixelAxis {
  public:
    // `pixel` maps a double to its pixel, non-decreasing; `guess(p)` is a value near the
    // boundary between pixels p - 1 and p.
    template <class Pixel, class Guess>
    PixelAxis(Pixel&& pixel, Guess&& guess, int first, int last) : first_(first) {
        bounds_.reserve(static_cast<std::size_t>(last - first + 2));
        for (int p = first; p <= last + 1; ++p)
            bounds_.push_back(boundary(pixel, guess(p), p));
    }

    int first() const { return first_; }
    int last() const { return first_ + static_cast<int>(bounds_.size()) - 2; }
    // The lowest value of the table and the least value above it.
    double low() const { return bounds_.front(); }
    double high() const { return bounds_.back(); }

    // The least value of pixel p, first <= p <= last + 1.
    double lowest_of(int p) const { return bounds_[static_cast<std::size_t>(p - first_)]; }

    // The pixel of v when low() <= v < high(), found by stepping from `pixel`, a pixel of the
    // table (the last one found, for a value close to the last one).
    int step_to(double v, int pixel) const {
        std::size_t i = static_cast<std::size_t>(pixel - first_);
        while (v < bounds_[i])
            --i;
        while (v >= bounds_[i + 1])
            ++i;
        return first_ + static_cast<int>(i);
    }
    // The same from nothing, by bisection.
    int find(double v) const {
        std::size_t lo = 0;
        std::size_t hi = bounds_.size() - 1; // bounds_[lo] <= v < bounds_[hi]
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            (v >= bounds_[mid] ? lo : hi) = mid;
        }
        return first_ + static_cast<int>(lo);
    }

  private:
    // The doubles in their order as signed integers, and back.
    static std::int64_t key(double v) {
        const auto i = std::bit_cast<std::int64_t>(v);
        return i < 0 ? INT64_MIN - i : i;
    }
    static double value(std::int64_t k) { return std::bit_cast<double>(k < 0 ? INT64_MIN - k : k); }

    template <class Pixel> static double boundary(Pixel& pixel, double guess, int p) {
        // A bracket lo < b_p <= hi: widen from the guess by doubling steps of the key, then
        // halve it.
        std::int64_t lo = key(guess);
        std::int64_t hi = lo;
        std::int64_t step = 1 << 16;
        constexpr std::int64_t top = std::int64_t{0x7FF0000000000000}; // +infinity
        if (pixel(guess) >= p) {
            do {
                lo = lo < -top + step ? -top : lo - step;
                step = step < (std::int64_t{1} << 61) ? 2 * step : step;
            } while (lo > -top && pixel(value(lo)) >= p);
            if (pixel(value(lo)) >= p)
                return value(lo);
        } else {
            do {
                hi = hi > top - step ? top : hi + step;
                step = step < (std::int64_t{1} << 61) ? 2 * step : step;
            } while (hi < top && pixel(value(hi)) < p);
            if (pixel(value(hi)) < p)
                return value(hi);
        }
        // pixel(lo) < p <= pixel(hi)
        // The keys span up to 2^64: their distance is taken without sign.
        const auto distance = [](std::int64_t a, std::int64_t b) {
            return static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
        };
        while (distance(lo, hi) > 1) {
            const auto mid =
                static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + distance(lo, hi) / 2);
            if (pixel(value(mid)) >= p)
                hi = mid;
            else
                lo = mid;
        }
        return value(hi);
    }

    int first_;
    std::vector<double> bounds_;
};
