#include "models/heston/model/heston_session.h"

#include "models/heston/model/heston_csv.h"
#include "models/heston/model/heston_sweep.h"
#include "numeric/random.h"

#include <algorithm>
#include <cmath>

HestonSession::HestonSession() = default;
HestonSession::~HestonSession() = default;

HestonSession::Changes HestonSession::keep_partial_inputs(const HestonInputs& read) {
    const bool changed = !(read == inputs_);
    inputs_ = read;
    return {.inputs = changed};
}

HestonGrid HestonSession::take_inputs(const HestonInputs& read) {
    const HestonInputs before = inputs_;
    inputs_ = read;
    // A zero step throws here with the values kept, as they were read before the grid's size.
    const extended last_rho = inputs_.last_rho();
    const extended last_gamma = inputs_.last_gamma();
    const char* refusal = nullptr;
    if (last_rho >= grid_size || last_gamma >= grid_size)
        refusal = "At most 101 grid points per axis";
    else if (read.model.h_step != 0 &&
             std::trunc(static_cast<extended>(read.model.tau) / read.model.h_step) > max_steps)
        refusal = "At most 10001 steps per run";
    if (refusal != nullptr) {
        inputs_ = before;
        throw HestonRefusal(refusal);
    }
    return inputs_.grid();
}

int HestonSession::run(int runs, const SweepTables& tables, const HestonProgress& progress,
                       bool& abandoned) const {
    HestonSweep sweep(record_.model, record_.grid, runs, tables);
    if (sweep.prepare()) {
        sweep.start();
        if (progress) {
            try {
                progress(sweep);
            } catch (...) {
                // The workers stop when the sweep goes; the source has not moved since start().
                abandoned = true;
                throw;
            }
        }
    }
    return sweep.finish().completed;
}

void HestonSession::place(const HestonGrid& grid, std::vector<Table>& made) {
    auto next = made.begin();
    for (int j = 0; j <= grid.last_gamma; ++j)
        for (int i = 0; i <= grid.last_rho; ++i)
            tables_[i][j] = std::move(*next++);
}

HestonSession::Changes HestonSession::sweep(const HestonBins& bins,
                                            const HestonProgress& progress) {
    const HestonGrid grid = inputs_.grid();
    // The grid's tables, made aside so that an abandoned sweep leaves the session's alone: a
    // point that has a table keeps its bins (they were the view's when it was first made).
    std::vector<Table> made;
    SweepTables tables;
    for (int j = 0; j <= grid.last_gamma; ++j)
        for (int i = 0; i <= grid.last_rho; ++i) {
            if (const Tfreq* old = tables_[i][j].get()) {
                made.push_back(std::make_unique<Tfreq>(*old));
                made.back()->clear();
            } else {
                made.push_back(std::make_unique<Tfreq>(bins.lo, bins.hi, bins.width));
            }
            tables.push_back(made.back().get());
        }

    // The sweep's first run starts from the seed as it stands: the convergence chart and a
    // lesson replay it from there.
    const HestonSweepRecord before = record_;
    const std::uint32_t before_seed = random_seed();
    record_.seed = before_seed;
    record_.model = inputs_.model;
    record_.grid = grid;
    record_.runs = inputs_.runs;
    // Kept when the sweep stops at a fault: a replay then makes every run and meets it again.
    record_.completed = std::max(inputs_.runs, 0);
    record_.bins = heston_table_bins(tables);
    record_.smooths.clear();
    const Changes changed{.inputs = false, .tables = true, .record = true};
    bool abandoned = false;
    try {
        record_.completed = run(inputs_.runs, tables, progress, abandoned);
    } catch (...) {
        if (abandoned) {
            record_ = before;
            set_random_seed(before_seed);
            throw;
        }
        // A fault: the runs and points before it stay, as the reference loop leaves them.
        place(grid, made);
        swept_ = true;
        throw;
    }
    place(grid, made);
    swept_ = true;
    return changed;
}

HestonSession::Changes HestonSession::smooth() {
    // The grid of the last read values; points it names without a table (a sweep stopped by a
    // bad parameter after some of them) are skipped.
    const int nj = heston_clamped_last(inputs_.last_gamma());
    const int ni = heston_clamped_last(inputs_.last_rho());
    Changes changed;
    for (int j = 0; j <= nj; ++j)
        for (int i = 0; i <= ni; ++i)
            if (tables_[i][j]) {
                tables_[i][j]->smooth(0.5);
                changed.tables = true;
            }
    if (swept_) {
        record_.add_smooth(ni, nj);
        changed.record = true;
    }
    return changed;
}

HestonPoint HestonSession::convergence_point(const HestonPointChoice& choice) const {
    HestonPoint p;
    const int i = choice.rho_index;
    const int j = choice.gamma_index;
    const HestonInputs& in = swept_ ? inputs_ : choice.typed;
    p.model = in.model;
    p.runs = in.runs;
    if (swept_) {
        p.seed = record_.seed;
        if (const Tfreq* t = table(i, j)) {
            // The table's bins; a cancelled sweep filled it with fewer runs than n.
            p.binned = true;
            p.lo = t->lo;
            p.hi = t->hi;
            p.bin_width = t->bin_width;
            p.runs = std::min(in.runs, t->total);
        }
    } else {
        p.seed = random_seed();
    }
    p.rho = i * in.rho_step + in.rho_from;
    p.gamma = j * in.gamma_step + in.gamma_from;
    p.strike = choice.strike;
    p.type = choice.type;
    return p;
}

CsvTable HestonSession::numbers_table() const {
    const HestonGrid grid = inputs_.grid();
    bool any = false;
    for (int j = 0; j <= grid.last_gamma; ++j)
        for (int i = 0; i <= grid.last_rho; ++i)
            any = any || tables_[i][j] != nullptr;
    if (!any)
        throw Exception("There are no numbers to save: press \"Monte Carlo\" first");
    return heston_tables_csv(
        grid, [this](int i, int j) -> const Tfreq* { return tables_[i][j].get(); },
        OptionReadout{strike_, inputs_.model.rate, inputs_.model.tau});
}

std::optional<HestonLessonSweep> HestonSession::lesson() const {
    if (!swept_)
        return std::nullopt;
    HestonLessonSweep lesson;
    lesson.read = inputs_;
    lesson.sweep = record_;
    return lesson;
}

HestonSession::Changes HestonSession::load(const std::optional<HestonLessonSweep>& lesson) {
    for (auto& column : tables_)
        for (Table& table : column)
            table.reset();
    if (lesson) {
        inputs_ = lesson->read;
        record_ = lesson->sweep;
        swept_ = true;
        replay_due_ = true;
    } else {
        // As the program starts: no run read anything.
        inputs_ = {};
        record_ = {};
        swept_ = false;
        replay_due_ = false;
        strike_ = 0;
    }
    return {.inputs = true, .tables = true, .record = true};
}

HestonSession::Changes HestonSession::replay(const HestonProgress& progress) {
    // The tables, in the sweep's order, each with the bins it had.
    const HestonGrid& grid = record_.grid;
    std::vector<Table> made;
    SweepTables tables;
    auto next_bins = record_.bins.cbegin();
    const HestonSweepRecord::Bins* bins = nullptr;
    int left = 0; // tables still to make with `bins`
    for (int j = 0; j <= grid.last_gamma; ++j)
        for (int i = 0; i <= grid.last_rho; ++i) {
            if (left == 0) {
                bins = &*next_bins++;
                left = bins->tables;
            }
            --left;
            made.push_back(std::make_unique<Tfreq>(bins->lo, bins->hi, bins->width));
            tables.push_back(made.back().get());
        }

    // The runs the tables held, drawn as the sweep drew them.
    const std::uint32_t program_seed = random_seed();
    set_random_seed(record_.seed);
    int completed = record_.completed;
    bool abandoned = false;
    try {
        completed = run(record_.completed, tables, progress, abandoned);
    } catch (const Exception&) {
        if (abandoned) {
            set_random_seed(program_seed);
            throw;
        }
    } catch (...) {
        set_random_seed(program_seed);
        throw;
    }
    set_random_seed(program_seed);
    record_.completed = completed;
    replay_due_ = false;
    place(grid, made);

    for (const HestonSweepRecord::Smooth& s : record_.smooths)
        for (int pass = 0; pass < s.passes; ++pass)
            for (int j = 0; j <= std::min(s.last_gamma, grid.last_gamma); ++j)
                for (int i = 0; i <= std::min(s.last_rho, grid.last_rho); ++i)
                    tables_[i][j]->smooth(0.5);
    return {.inputs = false, .tables = true, .record = true};
}
