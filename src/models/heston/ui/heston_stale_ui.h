#pragma once

#include "models/heston/model/heston_inputs.h"

#include <QString>

#include <array>

#include <initializer_list>
#include <vector>

// A box of the Heston window whose text no longer gives the value that the last "Monte Carlo"
// read: the histogram, the labels and the Monte Carlo figures of the theory line are then those
// of the last run, not of the boxes, until "Monte Carlo" is pressed again.
struct HestonChange {
    enum class Kind {
        model,      // enters the semi-analytic value as well as the simulation (V0, S0, r, ...)
        simulation, // enters the simulation only (the Euler step h)
        sweep,      // which runs are made, not what one estimates (n, the grid's ranges)
    };
    QString name; // as the window's help names the box: "V₀", "ρ from"
    Kind kind = Kind::model;
    double was = 0; // as the last "Monte Carlo" read it
    // The box's number as it stands, when it is one; `text` is then its theory-line spelling.
    bool is_number = true;
    double now = 0;
    QString text; // the number written as theory lines write it, or the box's text as typed
};

// "V₀ = 0.04, n = 100000": the values the last run read, of the changes of the given kinds;
// with `numbers_only`, of those whose box holds a number.
QString heston_changes_was(const std::vector<HestonChange>& changes,
                           std::initializer_list<HestonChange::Kind> kinds,
                           bool numbers_only = false);
// "V₀ = 0.05": the boxes' numbers of the changes of the given kinds (boxes that are not numbers
// are left out).
QString heston_changes_now(const std::vector<HestonChange>& changes,
                           std::initializer_list<HestonChange::Kind> kinds);

// The note over the plot while boxes differ from the last run: what the histogram and the
// labels are for, and what "Monte Carlo" would run ("'abc' is not a number" for a box that is
// not). Empty without changes.
QString heston_stale_note(const std::vector<HestonChange>& changes);

// The boxes "Monte Carlo" reads, in the order it reads them: rho from, to, step, gamma from, to,
// step, V0, S0, r, lambda, kappa, theta, h, tau and n.
constexpr int heston_box_count = 15;
using HestonBoxTexts = std::array<QString, heston_box_count>;

// The boxes whose text no longer gives what the last "Monte Carlo" read (`read`), each read as
// that press reads it (n as a whole number); `typed` becomes the model with the boxes' numbers
// in place of the run's.
std::vector<HestonChange> heston_changes_since(const HestonInputs& read,
                                               const HestonBoxTexts& texts, HestonModel& typed);
