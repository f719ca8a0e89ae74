#pragma once

#include "models/brownian/model/brownian_csv.h"
#include "models/brownian/model/brownian_path.h"
#include "models/brownian/model/path_deviates.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A Brownian path: its parameters as last applied, the random numbers it was drawn from and the
// levels it went through. Qt-free; the model's windows share it by reference and repaint from
// what its operations report as changed.
//
// The numbers are kept so that the same path can be walked again with other parameters (common
// random numbers: a new dx, drift or So then shows only its own effect), continued from where
// they end when a smaller dt needs more of them, and drawn again from the seed where they began
// (a lesson keeps that seed).
class BrownianSession {
  public:
    // What an operation changed.
    struct Changes {
        bool parameters = false; // the parameters as applied
        bool numbers = false;    // the kept random numbers: a new sequence, or more of one
        bool path = false;       // the path's levels
    };

    // Where a walk's random numbers come from.
    enum class Numbers {
        // A new sequence from the program's source as it stands, unless a lesson's path waits
        // to be drawn: then that path's numbers, once.
        New,
        // The kept numbers, more of the same sequence where the walk takes more steps; a new
        // sequence when the kept ones are of another kind of walk.
        Kept,
    };

    // A walk going on on a worker thread, as a progress box sees it.
    class LongWalk {
      public:
        LongWalk(std::int64_t all, const std::atomic<std::int64_t>& done,
                 const std::atomic<bool>& finished, std::atomic<bool>& cancel)
            : all_(all), done_(done), finished_(finished), cancel_(cancel) {}
        // Points the path will have, and steps walked so far.
        std::int64_t all() const { return all_; }
        std::int64_t done() const { return done_.load(); }
        bool finished() const { return finished_.load(); }
        // Stops the walk at its next look; the walk then changes nothing.
        void cancel() const { cancel_.store(true); }

      private:
        std::int64_t all_;
        const std::atomic<std::int64_t>& done_;
        const std::atomic<bool>& finished_;
        std::atomic<bool>& cancel_;
    };

    // The caller's side of a walk: the window reads its boxes, draws the points as they come and
    // shows the progress of a long walk.
    struct WalkHooks {
        // The parameters, read once the walk's numbers are in place. A bad value throws, which
        // leaves the new sequence (if one began) and nothing else changed.
        std::function<PathParams()> parameters;
        // A path of `points` points (1 when its time step will be refused) is about to be walked:
        // returns whether it is to be walked on worker threads, walked on one and drawn on
        // another that follows it, while the calling thread waits.
        std::function<bool(std::int64_t points)> start;
        // Points [begin, end) of the path, in order: levels[k] is the level at step k, at the
        // time of k additions of dt. On the calling thread, or on the drawing worker.
        std::function<void(std::int64_t begin, std::int64_t end, const double* levels)> draw;
        // Called on the calling thread once a walk on a worker has gone on for a moment: returns
        // when the walk has finished, which it may cancel first. Left empty, the walk is waited
        // for.
        std::function<void(const LongWalk&)> show_progress;
    };

    struct WalkResult {
        Changes changes;
        // The walk was cancelled: the parameters, the path, its numbers and the program's random
        // source are as they were before it.
        bool cancelled = false;
    };

    // Walks a path of the given kind from (0, So) to the first time beyond t_end, the levels
    // kept in the session as the path. A step that fails (a time step refused, a level beyond
    // the range of a double) throws, the steps before it kept as the path and drawn, the numbers
    // they took kept.
    WalkResult walk(StepKind kind, Numbers numbers, double t_end, const WalkHooks& hooks);

    // A new path has been asked for: a lesson's path that waits to be drawn is dropped.
    void drop_loaded_path() { loaded_path_waiting_ = false; }

    const PathParams& parameters() const { return parameters_; }
    // The path as far as the last walk went.
    const PathRecord& path() const { return path_; }
    const PathDeviates& numbers() const { return deviates_; }

    // The points of the path, for "Save numbers": throws when there are none.
    CsvTable numbers_table() const;

    // The session's part of a lesson: the seed where the path's numbers begin.
    struct LessonState {
        std::uint32_t path_seed = 0;
    };
    LessonState lesson_state() const { return {deviates_.start_seed()}; }
    // A seed as a lesson holds it, a number (none when the entry is not one): the complaint, or
    // an empty text for a whole number from 0 to 2^32 - 1.
    static std::string check_path_seed(std::optional<double> seed);
    // The path that began at the state's seed, walked with the given kind, is what the next walk
    // draws, whether it asks for new numbers or kept ones.
    Changes load_lesson_state(const LessonState& state, StepKind kind);

  private:
    // Walks the path into path_, on a worker thread when `on_worker`.
    void walk_levels(const PathParams& p, double t_end, std::int64_t points, bool on_worker,
                     const WalkHooks& hooks);

    PathParams parameters_;
    PathRecord path_;
    // The random numbers of the path, from the seed where it began.
    PathDeviates deviates_;
    // The path and numbers set aside by the last walk (those of the path before it): put back
    // when a long walk is cancelled, their storage reused by the next walk otherwise.
    PathRecord spare_path_;
    PathDeviates spare_deviates_;
    // A lesson's seed has been loaded: the next walk of new numbers draws that path.
    bool loaded_path_waiting_ = false;
};

// While set, a walk on a worker stops at its first look for a cancel until it is cancelled, so
// that a test can cancel it however fast the machine walks.
void hold_long_walks_for_tests(bool hold);
