#include "models/heston/model/heston_sweep.h"

#include "models/heston/engine/euler_kernel.h"
#include "models/heston/engine/gauss_stream.h"
#include "models/heston/model/freq_table.h"
#include "numeric/random.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

struct HestonSweep::Block {
    LaneBlock lanes;
    int first = 0;               // distinct path of lane 0
    int count = 0;               // lanes in use; the rest repeat the last path
    int lanes_used = wide_lanes; // lanes stepped: a multiple of lane_group
};

namespace {
// Uniform draws per run: m pairs of deviates, two uniforms per deviate.
std::uint64_t draws_per_run(int steps) {
    return 4 * static_cast<std::uint64_t>(std::max(steps, 0));
}

// Euler steps (lane-steps) per chunk of runs: a few milliseconds of work, so that a cancel is
// honoured at once while the hand-out costs nothing.
constexpr double steps_per_chunk = 4e6;

// Final prices held by one worker for its chunk of runs before they go into the tables.
constexpr int max_held_prices = 1 << 16;

// Whether any of the first `lanes` lanes ended non-finite or hid an overflow of its variance
// (V_min = -infinity; V_min is NaN only with V). Branch-free on the bits, so that it
// vectorises: a double is not finite exactly when its exponent bits are all ones.
bool any_lane_faulted(const LaneResult& r, int lanes) {
    constexpr std::uint64_t exponent = 0x7ff0000000000000ULL;
    const auto non_finite = [](double x) {
        return static_cast<std::uint64_t>((std::bit_cast<std::uint64_t>(x) & exponent) == exponent);
    };
    std::uint64_t faulted = 0;
    for (int l = 0; l < lanes; ++l)
        faulted |= non_finite(r.S[l]) | non_finite(r.V[l]) | non_finite(r.V_min[l]);
    return faulted != 0;
}

void lower_to(std::atomic<int>& value, int candidate) {
    int seen = value.load();
    while (candidate < seen && !value.compare_exchange_weak(seen, candidate)) {
    }
}
} // namespace

HestonSweep::HestonSweep(const HestonModel& model, const HestonGrid& grid, int runs,
                         SweepTables tables, int threads, int chunk_runs)
    : model_(model), grid_(grid), runs_(runs), tables_(std::move(tables)),
      threads_(threads > 0 ? threads
                           : std::max(1, static_cast<int>(std::thread::hardware_concurrency()))),
      chunk_(chunk_runs) {}

HestonSweep::~HestonSweep() {
    if (controller_.joinable()) {
        cancel();
        controller_.join();
    }
}

bool HestonSweep::prepare() {
    prepared_ = true;
    if (runs_ <= 0)
        return false;
    steps_ = steps_per_run(model_);
    if (grid_.empty()) {
        skip_random(draws_per_run(steps_) * static_cast<std::uint64_t>(runs_));
        return false;
    }
    try {
        constants_ = euler_constants(model_);
    } catch (...) {
        skip_random(draws_per_run(steps_));
        throw;
    }
    setup_lanes();
    const double per_run = static_cast<double>(grid_.points()) * std::max(steps_, 1);
    if (chunk_ <= 0) {
        const double limit = std::max(1, max_held_prices / grid_.points());
        chunk_ = static_cast<int>(std::clamp(steps_per_chunk / per_run, 1.0, limit));
    }
    work_ = true;
    return true;
}

void HestonSweep::setup_lanes() {
    // Points whose lane constants compare equal step through the same operations on the same
    // values (a +0 or -0 factor gives a +0 or -0 term, which adds alike), so their paths and
    // tables are the same: with gamma = 0 every rho gives g1 = g2 = 0. Each distinct pair
    // (g1, g2) is stepped once; NaN (|rho| > 1) never compares equal and stays on its own.
    const int points = grid_.points();
    std::vector<double> g1, g2;
    path_of_point_.assign(points, 0);
    for (int p = 0; p < points; ++p) {
        const double rho = grid_.rho(p % (grid_.last_rho + 1));
        const double gamma = grid_.gamma(p / (grid_.last_rho + 1));
        const double a = gamma * rho;
        const double b = gamma * std::sqrt(1 - rho * rho); // NaN for |rho| > 1: a fault
        int q = 0;
        while (q < static_cast<int>(g1.size()) && !(g1[q] == a && g2[q] == b))
            ++q;
        if (q == static_cast<int>(g1.size())) {
            g1.push_back(a);
            g2.push_back(b);
        }
        path_of_point_[p] = q;
    }
    paths_ = static_cast<int>(g1.size());

    // As few blocks as hold every path, their sizes as even as groups of lane_group allow: a
    // small block is bound by the square root's latency and costs nearly a full one, so
    // 170 paths go into blocks of 48, 48, 40 and 40 lanes rather than three of 56 and one
    // of 8 (the window's 211 into 56, 56, 56 and 48).
    blocks_.clear();
    const int block_count = std::max(1, (paths_ + wide_lanes - 1) / wide_lanes);
    const int base_lanes = paths_ / block_count / lane_group * lane_group;
    int enlarged = (paths_ - block_count * base_lanes + lane_group - 1) / lane_group;
    for (int first = 0; first < paths_;) {
        const int rest = paths_ - first;
        Block b;
        b.first = first;
        b.lanes_used = std::max(lane_group, base_lanes + (enlarged-- > 0 ? lane_group : 0));
        b.count = std::min(b.lanes_used, rest);
        for (int l = 0; l < wide_lanes; ++l) {
            const int q = b.first + std::min(l, b.count - 1);
            b.lanes.gamma_rho[l] = g1[q];
            b.lanes.gamma_rho_c[l] = g2[q];
        }
        blocks_.push_back(b);
        first += b.count;
    }
}

void HestonSweep::start() {
    if (!work_)
        return;
    first_seed_ = random_seed();
    controller_ = std::thread([this] { control(); });
}

void HestonSweep::control() {
    int end = runs_;
    int fault = pass(end, true);
    bool faulted = false;
    while (fault < end) {
        // Rebuild the tables from the runs before the first fault only.
        faulted = true;
        end = fault;
        for (Tfreq* t : tables_)
            t->clear();
        fault = pass(end, false);
    }
    outcome_.completed = static_cast<int>(std::min<std::int64_t>(next_run_.load(), end));
    outcome_.faulted = faulted;
    outcome_.cancelled = !faulted && outcome_.completed < runs_;
    finished_.store(true);
}

int HestonSweep::pass(int end, bool cancellable) {
    next_run_.store(0);
    done_.store(0);
    next_outside_ = 0;
    pending_outside_.clear();
    first_fault_.store(end);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads_; ++t)
        workers.emplace_back([this, end, cancellable] { worker(end, cancellable); });
    for (std::thread& w : workers)
        w.join();
    return first_fault_.load();
}

void HestonSweep::worker(int end, bool cancellable) {
    const int m = std::max(steps_, 0);
    const int points = grid_.points();
    // The run's deviates scaled by sqrt(h), drawn A first in each pair.
    std::vector<double> pairs(2 * static_cast<std::size_t>(m)), hA(m), hB(m);
    // finals[q * chunk + r]: the price on distinct path q in the chunk's run r.
    std::vector<double> finals(static_cast<std::size_t>(paths_) * chunk_);
    OutsidePrices outside;
    const EulerBlockFn step = euler_kernel();
    LaneResult result;
    for (;;) {
        if ((cancellable && cancel_requested_.load()) || first_fault_.load() < end)
            return;
        const std::int64_t handed = next_run_.fetch_add(chunk_);
        if (handed >= end)
            return;
        const int start = static_cast<int>(handed);
        const int stop = std::min(start + chunk_, end);
        GaussStream deviates(
            lcg_advance(first_seed_, draws_per_run(steps_) * static_cast<std::uint64_t>(start)));
        for (int run = start; run < stop; ++run) {
            deviates.fill(pairs.data(), 2 * m);
            for (int k = 0; k < m; ++k) {
                hA[k] = constants_.sqrt_h * pairs[2 * k];
                hB[k] = constants_.sqrt_h * pairs[2 * k + 1];
            }
            for (const Block& b : blocks_) {
                step(b.lanes_used, hA.data(), hB.data(), m, constants_, model_.initial_price,
                     model_.initial_variance, b.lanes, result);
                if (any_lane_faulted(result, b.count)) {
                    lower_to(first_fault_, run);
                    return;
                }
                for (int l = 0; l < b.count; ++l)
                    finals[static_cast<std::size_t>(b.first + l) * chunk_ + (run - start)] =
                        result.S[l];
            }
            done_.fetch_add(1);
        }
        // Counts are sums of integers, so chunks may go into the tables in any order; the sums
        // of the prices outside the ranges wait for the chunks before them.
        const std::lock_guard<std::mutex> lock(tables_mutex_);
        outside.values.clear();
        outside.ends.resize(points);
        for (int p = 0; p < points; ++p) {
            tables_[p]->add_all(&finals[static_cast<std::size_t>(path_of_point_[p]) * chunk_],
                                stop - start, outside.values);
            outside.ends[p] = outside.values.size();
        }
        commit_outside(start, stop, outside);
    }
}

void HestonSweep::commit_outside(int start, int stop, OutsidePrices& prices) {
    if (start != next_outside_) {
        pending_outside_[start] = {stop, std::move(prices)};
        return;
    }
    add_outside(prices);
    next_outside_ = stop;
    for (auto next = pending_outside_.begin();
         next != pending_outside_.end() && next->first == next_outside_;
         next = pending_outside_.erase(next)) {
        add_outside(next->second.second);
        next_outside_ = next->second.first;
    }
}

void HestonSweep::add_outside(const OutsidePrices& prices) {
    std::size_t k = 0;
    for (std::size_t p = 0; p < prices.ends.size(); ++p)
        for (; k < prices.ends[p]; ++k)
            tables_[p]->add_outside(prices.values[k]);
}

SweepOutcome HestonSweep::finish() {
    if (!work_) {
        outcome_.completed = prepared_ ? std::max(runs_, 0) : 0;
        return outcome_;
    }
    if (controller_.joinable())
        controller_.join();
    skip_random(draws_per_run(steps_) * static_cast<std::uint64_t>(outcome_.completed));
    if (outcome_.faulted) {
        reference_run(model_, grid_, tables_);
        // Not reached while the workers see only the reference's faults; should the replay go
        // through, the reference finishes the sweep and the result is still its own.
        reference_sweep(model_, grid_, runs_ - outcome_.completed - 1, tables_);
        outcome_.completed = runs_;
        outcome_.faulted = false;
    }
    return outcome_;
}

SweepOutcome parallel_sweep(const HestonModel& model, const HestonGrid& grid, int runs,
                            const SweepTables& tables, int threads, int chunk_runs) {
    HestonSweep sweep(model, grid, runs, tables, threads, chunk_runs);
    if (sweep.prepare())
        sweep.start();
    return sweep.finish();
}
