#pragma once

#include "models/heston/model/heston_model.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// The sweep of runs x grid points on worker threads, with tables equal count for count to
// those of reference_sweep and the program's random source left where reference_sweep leaves
// it.
//
// The random source is a linear congruential map, whose k-step map is again affine: each run
// uses 4 m uniforms (m pairs of deviates, two uniforms each), so run k starts 4 m k draws after
// the sweep's first seed and any worker can jump there. Runs are handed out in chunks in
// increasing order; a worker finishes the chunk it holds before it looks at a cancel request,
// so the runs completed always form a prefix 0..k-1 of the sequence.
//
// A fault (a non-finite value, a square root of a negative number) must surface exactly as in
// the reference: the runs before the faulting run k are complete and, within run k, the points
// before the faulting one. A worker that meets a fault drops that run and records k; the
// tables are then rebuilt from runs 0..k-1 alone, and finish() replays run k with the
// reference loop, which adds the points before the fault and throws.
//
// The tables also keep the sums of the prices outside their ranges (Tfreq::add_outside). Sums
// of doubles depend on their order, so these go in in the order of the runs: each chunk hands
// over its out-of-range prices, and they are added once every earlier chunk's have been. The
// sums are then those of reference_sweep to the last bit, whatever the threads and chunks.
struct SweepOutcome {
    int completed = 0; // runs in the tables
    bool cancelled = false;
    bool faulted = false; // finish() throws for the faulting run
};

class HestonSweep {
  public:
    // The tables must be cleared and sized for the grid; threads = 0 uses every core and
    // chunk_runs = 0 sizes the chunks of runs handed out at once to a few milliseconds of work.
    HestonSweep(const HestonModel& model, const HestonGrid& grid, int runs, SweepTables tables,
                int threads = 0, int chunk_runs = 0);
    ~HestonSweep();
    HestonSweep(const HestonSweep&) = delete;
    HestonSweep& operator=(const HestonSweep&) = delete;

    // What the reference does before the first Euler step, with its faults and its draws from
    // the random source in the same order: m for the first run (h = 0 throws); with no grid
    // points every run only draws its deviates; kappa + lambda = 0 throws after the first run
    // has drawn them. Returns whether worker threads have anything to do.
    bool prepare();

    // Starts the workers from the random source's current seed. The source itself is left
    // alone until finish().
    void start();
    void cancel() { cancel_requested_.store(true); }
    bool finished() const { return finished_.load(); }
    // Runs done so far, of runs().
    int runs_done() const { return done_.load(); }
    int runs() const { return runs_; }

    // Waits for the workers, moves the random source on past the runs completed and, after a
    // fault, replays the faulting run with the reference loop (which throws).
    SweepOutcome finish();

  private:
    // One pass over runs 0..end-1; returns the first faulting run, or end.
    int pass(int end, bool cancellable);
    void worker(int end, bool cancellable);
    void control();
    void setup_lanes();
    // The prices of one chunk of runs that fell outside their tables' ranges: point p's are
    // values[ends[p - 1]] to values[ends[p] - 1] (from 0 for p = 0), in the order of the runs.
    struct OutsidePrices {
        std::vector<double> values;
        std::vector<std::size_t> ends;
    };
    // Adds the out-of-range prices of the chunk of runs [start, stop) to the tables' sums, after
    // those of every earlier chunk. Called with tables_mutex_ held.
    void commit_outside(int start, int stop, OutsidePrices& prices);
    void add_outside(const OutsidePrices& prices);

    HestonModel model_;
    HestonGrid grid_;
    int runs_;
    SweepTables tables_;
    int threads_;
    int steps_ = 0;
    EulerConstants constants_{};
    std::uint32_t first_seed_ = 0;
    int chunk_ = 0;
    bool prepared_ = false;
    bool work_ = false;

    struct Block;
    std::vector<Block> blocks_;
    int paths_ = 0;                  // distinct paths among the grid points
    std::vector<int> path_of_point_; // the path each grid point follows

    // The next run to hand out; 64 bits, as it passes the last run by up to a chunk per worker.
    std::atomic<std::int64_t> next_run_{0};
    std::atomic<int> done_{0};
    std::atomic<int> first_fault_{0};
    std::atomic<bool> cancel_requested_{false};
    std::atomic<bool> finished_{false};
    std::mutex tables_mutex_;
    // Guarded by tables_mutex_: the first run whose out-of-range prices are not in the sums yet,
    // and the chunks that finished before an earlier one, by their first run.
    int next_outside_ = 0;
    std::map<int, std::pair<int, OutsidePrices>> pending_outside_;
    std::thread controller_;
    SweepOutcome outcome_;
};

// The whole sweep at once on the calling thread's behalf: prepare, run, finish.
SweepOutcome parallel_sweep(const HestonModel& model, const HestonGrid& grid, int runs,
                            const SweepTables& tables, int threads = 0, int chunk_runs = 0);
