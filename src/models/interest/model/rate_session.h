#pragma once

#include "models/interest/model/column_row.h"
#include "models/interest/model/path_model.h"
#include "models/interest/model/rate_lesson_state.h"
#include "models/interest/model/rate_store.h"
#include "models/interest/model/rate_window_link.h"
#include "models/interest/model/short_rate.h"
#include "models/interest/model/time_grid.h"
#include "numeric/random.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// What an operation of the session changed, for the windows to repaint from.
struct RateChanges {
    bool paths = false;    // the stored rates or their number: the short-rate plot
    bool curves = false;   // the price curves: the price window
    bool mean = false;     // the mean price under "Mean", taken or withdrawn
    bool tendency = false; // the drawn Hull-White level

    bool operator==(const RateChanges&) const = default;
};

// The short-rate model: the paths and price curves made so far, the central tendency, the
// driving increments and the random state that reproduces them.
// Qt-free; the model's windows share it by reference and repaint from what its operations
// report as changed.
class RateSession {
  public:
    RateSession();
    ~RateSession();
    RateSession(const RateSession&) = delete;
    RateSession& operator=(const RateSession&) = delete;

    // The stored paths and price curves, rows 1..sim_count.
    const RateStore& store() const { return *store_; }
    // For benchmarks that mark rows as written again.
    RateStore& store() { return *store_; }
    int sim_count() const { return store_->sim_count; }
    // How many paths simulate_path and keep_path have added since the session was made; never
    // falls. A window that draws new paths as they come compares it with its own count.
    std::uint64_t paths_added() const { return paths_added_; }

    // Simulation of one path in two steps: simulate_path draws the rates into the first free
    // row and keeps the model, grid and random state they came from; keep_path makes the row's
    // price curve and only then counts the row. A failure of either leaves the count, and so
    // every mean, as it was. The rates are visited as they grow, visit(c, r), for drawing.
    // A Hull-White path follows the level drawn now. Throws when max_paths are stored.
    void check_room() const;
    template <class Visit>
    int simulate_path(const PathModel& m, const TimeGrid& grid, Visit&& visit);
    RateChanges keep_path(const PriceSettings& curve);

    // Forgets the stored paths (the tables keep their rows; only the count falls).
    RateChanges clear();

    // Every stored price curve made again with `curve`. Each curve is written back whole once
    // computed: one that fails (an overflow) keeps the curve it had and stops the step, with the
    // curves before it rewritten.
    RateChanges rewrite_curves(const PriceSettings& curve);

    // Each path keeps its model and its random numbers and takes r0, a, b, sigma and the central
    // tendency given; its curve is made again with `curve`. A path is written back only once its
    // rates and its price curve are both computed, so a value some path cannot take (an
    // overflow) stops the step with every path either followed or as it was. Paths whose
    // process does not change are left as they are.
    RateChanges follow_parameters(double r0, double a, double b, double sigma,
                                  const PriceSettings& curve);

    // The mean discounted price at time 0 of the stored curves, then shown under "Mean" (no
    // paths: 0 / 0, an invalid operation, and nothing changes).
    RateChanges take_mean();
    // "Mean" back in place of the number.
    RateChanges withdraw_mean();
    // The number under "Mean"; nothing when the label reads "Mean".
    std::optional<double> shown_mean() const { return shown_mean_; }
    // How often the mean has been taken: the price window marks each with an arrow.
    std::uint64_t means_taken() const { return means_taken_; }

    // The Hull-White level theta per pixel column of tendency_grid().
    const RateRow& tendency() const { return tendency_; }
    const TimeGrid& tendency_grid() const { return tendency_grid_; }
    // Raised by every change of the level: paths remember the drawing they followed.
    std::uint32_t tendency_revision() const { return tendency_revision_; }
    // The level a window starts with: 0.02 everywhere on `grid`, never drawn.
    void reset_tendency(const TimeGrid& grid);
    // A stroke writes the columns of the plot as it is now: the level moves onto them.
    RateChanges start_stroke(const TimeGrid& now);
    // The pointer moved from column `last_column` to `column` at height `rate`.
    RateChanges draw_stroke(int last_column, int column, double rate);
    // The level at the columns of `grid`.
    const RateRow& tendency_on(const TimeGrid& grid);

    // The lesson state. The runs take from `panel` what they leave out; the level of a missing
    // tendency is put on `now`. Paths the values loaded cannot make (an overflow) are left out,
    // and the program's random source is left where it was.
    RateLessonState save_lesson(const PanelValues& panel);
    RateChanges load_lesson(const RateLessonState& state, const PanelValues& panel,
                            const TimeGrid& now);
    std::vector<PathRun> save_runs(const PanelValues& panel);
    RateChanges load_runs(const std::vector<PathRun>& runs, const PanelValues& panel);
    TendencyState save_tendency() const;
    void load_tendency(const std::optional<TendencyState>& state, const TimeGrid& now);
    // Sets the number under "Mean" as a lesson kept it, without marking it.
    void set_shown_mean(std::optional<double> mean) { shown_mean_ = mean; }

    // What the short-rate window tells its companions.
    RateWindowLink link;

    // The companion that shows what the session made as it is made (the price window's new
    // curves and mean arrow): announce() tells it that something changed. One listener; an empty
    // function removes it.
    void set_listener(std::function<void(const RateChanges&)> listener) {
        listener_ = std::move(listener);
    }
    void announce(const RateChanges& changes) const {
        if (listener_ && changes != RateChanges{})
            listener_(changes);
    }

  private:
    // Before the level changes: keeps the drawing on the window if stored paths followed it,
    // and forgets the kept drawings that no stored path follows any more.
    void keep_followed_tendency();
    // The level that paths of `revision` followed, at the columns of `grid`.
    const RateRow& tendency_of(std::uint32_t revision, const TimeGrid& grid);
    void write_curve(int k, const PriceSettings& curve);

    std::function<void(const RateChanges&)> listener_;
    std::unique_ptr<RateStore> store_;
    std::uint64_t paths_added_ = 0;
    std::optional<double> shown_mean_;
    std::uint64_t means_taken_ = 0;

    RateRow tendency_{};
    TimeGrid tendency_grid_;
    std::uint32_t tendency_revision_ = 0;
    struct KeptDrawing {
        RateRow levels{};
        TimeGrid grid;
    };
    // The drawings of the level that stored Hull-White paths followed before the one now, by
    // revision, so that a lesson can make each path again with its own.
    std::map<std::uint32_t, KeptDrawing> earlier_tendencies_;

    RateRow tendency_scratch_{};
    RateRow replayed_rates_{};
    RateRow replayed_prices_{};
};

template <class Visit>
int RateSession::simulate_path(const PathModel& m, const TimeGrid& grid, Visit&& visit) {
    check_room();
    RateStore& s = *store_;
    const int k = s.sim_count + 1;
    s.grid(k) = grid;
    s.model(k) = m;
    s.model(k).tendency_revision = tendency_revision_;
    s.seed(k) = random_seed();
    const RateParams p{m.r0, grid.dt(), m.a, m.b, m.sigma};
    simulate_rate_path(m.model, p, tendency_on(grid), grid.columns, s.rates(k), s.normals(k),
                       visit);
    s.rates_written(k);
    return k;
}
