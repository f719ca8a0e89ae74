#pragma once

#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_convergence.h"
#include "models/heston/model/heston_inputs.h"
#include "models/heston/model/heston_model.h"
#include "models/heston/model/heston_sweep_record.h"
#include "numeric/csv_writer.h"
#include "numeric/errors.h"

#include <functional>
#include <memory>
#include <optional>

class HestonSweep;

// Watches a sweep that runs on worker threads, from the calling thread: it returns once
// sweep.finished(), showing sweep.runs_done() of sweep.runs() meanwhile, and may ask it to stop
// with sweep.cancel(). Should it throw instead, the sweep is stopped and dropped.
using HestonProgress = std::function<void(HestonSweep& sweep)>;

// A sweep refused before it starts: a grid of more than 101 points on an axis, or runs of more
// than 10001 steps. The values read before stay as they were.
class HestonRefusal : public Exception {
  public:
    using Exception::Exception;
};

// The range and bin width of a new table: the plot's price axis, one bin per pixel column.
struct HestonBins {
    double lo = 0, hi = 0, width = 0;
};

// What the Heston window's convergence chart reads besides the sweep: the grid point its track
// bars select, the option, and (before the first sweep only) the boxes as "Monte Carlo" would
// read them now.
struct HestonPointChoice {
    int rho_index = 0, gamma_index = 0;
    double strike = 0;
    HestonOption type = HestonOption::call;
    HestonInputs typed;
};

// The Heston sweep: the values the last "Monte Carlo" read, its frequency tables and its record.
// Qt-free; the model's windows share it by reference and repaint from what its operations
// report as changed.
//
// A press of "Monte Carlo" is two steps: take_inputs() keeps the values read (and refuses a grid
// or a run that is too large) and gives the grid for the track bars, then sweep() simulates
// `runs` paths at every grid point into the grid's tables.
class HestonSession {
  public:
    static constexpr int grid_size = HestonInputs::grid_size;
    // The pairs of deviates of one run are held for at most this many steps.
    static constexpr int max_steps = 10001;

    // What an operation changed.
    struct Changes {
        bool inputs = false; // the values the last "Monte Carlo" read
        bool tables = false; // counts or shown values of the tables
        bool record = false; // the sweep a lesson stores

        bool any() const { return inputs || tables || record; }
        bool operator==(const Changes&) const = default;
    };

    HestonSession();
    ~HestonSession();
    HestonSession(const HestonSession&) = delete;
    HestonSession& operator=(const HestonSession&) = delete;

    // The values the last "Monte Carlo" read; all 0 before the first.
    const HestonInputs& inputs() const { return inputs_; }
    // Whether there has been a sweep (or a lesson brought one).
    bool swept() const { return swept_; }
    // The last sweep as it ran and the passes of "Smooth" since.
    const HestonSweepRecord& record() const { return record_; }
    // The table of grid point [rho index][gamma index], 0..100 each: null until the point is
    // first simulated, then kept, reused by later sweeps whose grids hold it, and only cleared.
    // The read-out fills a table's moments and shown values, hence the writable one.
    const Tfreq* table(int i, int j) const { return tables_[i][j].get(); }
    Tfreq* table(int i, int j) { return tables_[i][j].get(); }

    // The strike the read-out last used: "Save numbers" values every point's option at it.
    double strike() const { return strike_; }
    void set_strike(double strike) { strike_ = strike; }

    // A press of "Monte Carlo" stopped at a box that was not a number: the values read before
    // it replace the last run's, the rest stay.
    Changes keep_partial_inputs(const HestonInputs& read);
    // Takes the values of a press of "Monte Carlo" and returns the grid it sweeps (each last
    // index at least -1). A zero step throws from the grid's size with the values kept; a grid
    // of more than 101 points on an axis or runs of more than 10001 steps throw HestonRefusal
    // with the values read before put back.
    HestonGrid take_inputs(const HestonInputs& read);
    // Simulates the runs of the inputs just taken at every point of their grid, from the random
    // source's seed as it stands: the points' tables are cleared (made with `bins` where there
    // is none yet), tables off the grid keep their counts. After all runs, after a cancel (the
    // runs completed are kept and the record says so) and after a fault (the runs and points
    // before it are kept, and the fault is thrown) the tables and the record are the sweep's.
    // Should `progress` throw, nothing has changed, the random source included.
    Changes sweep(const HestonBins& bins, const HestonProgress& progress = {});
    // One pass of three-point smoothing (weight 1/2) over every table of the grid the last read
    // values give, noted in the record after a sweep.
    Changes smooth();

    // The point the convergence chart simulates: after a sweep, the model, runs and seed of the
    // last "Monte Carlo" with the bins of the point's table (its runs then as many as the table
    // holds, when a cancel left fewer); before, the values typed and the seed the next sweep
    // would start from.
    HestonPoint convergence_point(const HestonPointChoice& choice) const;

    // The tables of the last read values' grid with each point's moments and option values at
    // strike(), for "Save numbers"; throws when none of those points has a table.
    CsvTable numbers_table() const;

    // The lesson state: nothing before the first sweep, else the values read and the record
    // (the track bars' limits are the window's to fill in).
    std::optional<HestonLessonSweep> lesson() const;
    // Forgets every table and either stands as before the first sweep or notes the lesson's
    // sweep to run again (replay_due()).
    Changes load(const std::optional<HestonLessonSweep>& lesson);
    bool replay_due() const { return replay_due_; }
    // Runs the noted sweep again into tables with its bins, from its own seed, then its passes
    // of "Smooth"; the random source is left where it was. A sweep that stopped at a fault stops
    // at the same one with the same counts; one cancelled now keeps what it has made.
    Changes replay(const HestonProgress& progress = {});

  private:
    using Table = std::unique_ptr<Tfreq>;
    // Runs `runs` of the record's model and grid into `tables` from the random source's seed:
    // returns the runs completed, or throws the fault; sets `abandoned` when it is `progress`
    // that throws.
    int run(int runs, const SweepTables& tables, const HestonProgress& progress,
            bool& abandoned) const;
    // Puts the grid's new tables in place, in the sweep's order.
    void place(const HestonGrid& grid, std::vector<Table>& made);

    HestonInputs inputs_;
    bool swept_ = false;
    HestonSweepRecord record_;
    bool replay_due_ = false;
    double strike_ = 0;
    Table tables_[grid_size][grid_size];
};
