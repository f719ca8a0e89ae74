#pragma once

#include "models/heston/model/heston_inputs.h"
#include "models/heston/model/heston_model.h"

#include <cstdint>
#include <vector>

class Tfreq;

// What makes the Heston sweep's tables again, to the last count, small enough for a lesson
// file: not the tables themselves (up to 101 x 101 of them) but the sweep that filled them. Its
// runs come from the program's one random source, so the same model, grid and number of runs,
// started from the same seed into tables with the same bins, count the same prices; the passes
// of "Smooth" made since are replayed on top.
struct HestonSweepRecord {
    // The bins of a run of consecutive tables in the sweep's order (gamma-major): tables made by
    // an earlier, larger sweep keep the bins of the view they were made in.
    struct Bins {
        double lo = 0, hi = 0, width = 0;
        int tables = 0;

        bool operator==(const Bins&) const = default;
    };
    // `passes` presses of "Smooth" over the tables of grid indices 0..last_rho, 0..last_gamma.
    struct Smooth {
        int last_rho = -1, last_gamma = -1;
        int passes = 0;

        bool operator==(const Smooth&) const = default;
    };

    // The random source's seed at the sweep's start, its model, grid and runs, and the runs its
    // tables hold (fewer than `runs` after a cancel).
    std::uint32_t seed = 0;
    HestonModel model;
    HestonGrid grid;
    int runs = 0;
    int completed = 0;
    std::vector<Bins> bins;
    std::vector<Smooth> smooths;

    bool cancelled() const { return completed < runs; }
    // Notes one more press of "Smooth" over the given indices.
    void add_smooth(int last_rho, int last_gamma);

    bool operator==(const HestonSweepRecord&) const;
};

// The Heston sweep's part of a lesson, after a "Monte Carlo".
struct HestonLessonSweep {
    // The values the last "Monte Carlo" read from the boxes. They are the sweep's own unless a
    // later press stopped at a box that was not a number after reading some of them; the
    // labels, the theory line and the stale marks compare with these.
    HestonInputs read;
    HestonSweepRecord sweep;
    // The track bars' upper limits: those of the last sweep whose grid had points on the axis.
    int rho_max = 10, gamma_max = 10;

    bool operator==(const HestonLessonSweep&) const = default;
};

// The bins of the sweep's tables, in its order, run-length coded.
std::vector<HestonSweepRecord::Bins> heston_table_bins(const std::vector<Tfreq*>& tables);

// The most passes of "Smooth" a lesson replays: each pass goes over every table.
constexpr int heston_most_smooth_passes = 1000;
