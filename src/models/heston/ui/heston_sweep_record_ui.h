#pragma once

#include "models/heston/model/heston_model.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <vector>

class Tfreq;

// What makes the Heston window's tables again, to the last count, small enough for a lesson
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
    };
    // `passes` presses of "Smooth" over the tables of grid indices 0..last_rho, 0..last_gamma.
    struct Smooth {
        int last_rho = -1, last_gamma = -1;
        int passes = 0;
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
};

// The Heston window's part of a lesson beside its controls, after a "Monte Carlo".
struct HestonLessonSweep {
    // The values the window's last "Monte Carlo" read from its boxes, in the order it reads
    // them. They are the sweep's own unless a later press stopped at a box that was not a
    // number after reading some of them; the labels, the theory line and the stale marks
    // compare with these.
    struct Read {
        double rho_from = 0, rho_to = 0, rho_step = 0;
        double gamma_from = 0, gamma_to = 0, gamma_step = 0;
        HestonModel model;
        int runs = 0;
    };
    Read read;
    HestonSweepRecord sweep;
    // The track bars' upper limits: those of the last sweep whose grid had points on the axis.
    int rho_max = 10, gamma_max = 10;
};

// The bins of the sweep's tables, in its order, run-length coded.
std::vector<HestonSweepRecord::Bins> heston_table_bins(const std::vector<Tfreq*>& tables);

// The most passes of "Smooth" a lesson replays: each pass goes over every table.
constexpr int heston_most_smooth_passes = 1000;

// As a lesson stores it: a JSON object of named numbers and lists.
QJsonValue heston_lesson_json(const HestonLessonSweep& lesson);
// What is wrong with a stored value, or an empty text when heston_lesson_from_json() takes it:
// every field present with its type, whole numbers whole and in range, the grid within 101 x 101
// points and 10001 steps a run, the bins of exactly one table per grid point, each as a table
// would make them.
QString heston_lesson_problem(const QJsonValue& value);
// A value that heston_lesson_problem() accepts.
HestonLessonSweep heston_lesson_from_json(const QJsonValue& value);
