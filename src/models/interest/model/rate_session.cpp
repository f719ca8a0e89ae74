/*
 * Holds the stored paths, their price curves, the drawn Hull-White level and the shown mean, and
 * keeps them consistent. New rates and curves are computed in scratch rows and copied to the store
 * afterwards, so a calculation that throws leaves the stored row intact. Before the level changes,
 * a drawing that stored paths follow is set aside under its revision, which lets save_runs replay
 * those paths later. Saving packs paths into runs of seeds and settings; loading draws the
 * deviates again and replays them. The RateChanges returned tell the caller which of paths,
 * curves, mean and level to refresh.
 */
#include "models/interest/model/rate_session.h"

#include "models/interest/model/bond_price.h"
#include "models/interest/model/central_tendency.h"
#include "models/interest/model/stored_path.h"
#include "numeric/errors.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

namespace {
// Columns of the target outside the range keep what they held. The range must already lie within
// the row, as clamp_columns makes it.
void copy_columns(const RateRow& from, ColumnRange range, RateRow& to) {
    if (range.first <= range.last)
        std::copy(from.begin() + range.first, from.begin() + range.last + 1,
                  to.begin() + range.first);
}

// The same double, sign of zero included: a value that reads equal but is not is written out.
bool same_value(double x, double y) {
    // NaN is not the same even as itself, so a NaN counts as different.
    return x == y && std::signbit(x) == std::signbit(y);
}

bool empty_columns(const TimeGrid& g) {
    return g.columns.last < g.columns.first;
}

// The same time grid as a lesson writes it: an empty range of columns, whatever ends it was
// clamped from, is one.
bool same_grid(const TimeGrid& x, const TimeGrid& y) {
    if (!(x.frame_left == y.frame_left && x.frame_right == y.frame_right &&
          x.view_left == y.view_left && x.view_right == y.view_right))
        return false;
    // Ranges 0..-1 and 5..3 are both empty and count as the same, although their ends differ.
    if (empty_columns(x) || empty_columns(y))
        return empty_columns(x) && empty_columns(y);
    return x.columns.first == y.columns.first && x.columns.last == y.columns.last;
}

// What makes paths one run besides their seeds and count.
bool same_run_fields(const PathRun& x, const PathRun& y) {
    return x.model == y.model && same_grid(x.grid, y.grid) && x.values == y.values &&
           x.revision == y.revision && x.curve == y.curve;
}

// The flags stand in the order paths, curves, mean, tendency.
constexpr RateChanges paths_and_curves{true, true, false, false};
} // namespace

RateSession::RateSession() : store_(std::make_unique<RateStore>()) {
    tendency_.fill(0.02);
}

RateSession::~RateSession() = default;

void RateSession::check_room() const {
    if (sim_count() >= max_paths)
        throw Exception("At most 2000 paths are stored; press Clear to start again");
}

// A row keeps its own time grid: a curve made again after a change of width steps with the dt
// and over the columns its path was made with. A curve that fails part way (an overflow) leaves
// the one the row had, and its record.
void RateSession::write_curve(int k, const PriceSettings& curve) {
    const TimeGrid& grid = store_->grid(k);
    price_curve(curve, grid, store_->rates(k), replayed_prices_);
    copy_columns(replayed_prices_, grid.columns, store_->prices(k));
    store_->curve(k) = curve;
}

// The caller must have filled slot sim_count() + 1 with the path's rates and grid beforehand. The
// count rises after the curve is written, so if the curve throws, the path stays outside the
// stored ones.
RateChanges RateSession::keep_path(const PriceSettings& curve) {
    const int k = sim_count() + 1;
    write_curve(k, curve);
    store_->sim_count = k;
    ++paths_added_;
    return paths_and_curves;
}

RateChanges RateSession::clear() {
    // Resetting the count is enough: the old rows stay in memory and later paths overwrite them.
    // The shown mean and the drawn level are untouched.
    store_->sim_count = 0;
    return paths_and_curves;
}

RateChanges RateSession::rewrite_curves(const PriceSettings& curve) {
    // Curves are replaced one by one, so if path k throws, paths before k have the new curve and
    // path k and those after it the old one.
    for (int k = 1; k <= sim_count(); ++k)
        write_curve(k, curve);
    return {false, sim_count() > 0, false, false};
}

// Moves each stored path to the given parameters while keeping its model, its grid and its random
// deviates, so the same path bends to the new values instead of being drawn afresh.
RateChanges RateSession::follow_parameters(double r0, double a, double b, double sigma,
                                           const PriceSettings& curve) {
    RateChanges changes;
    for (int k = 1; k <= sim_count(); ++k) {
        const PathModel was = store_->model(k);
        const PathModel now{was.model, r0, a, b, sigma, tendency_revision_};
        // The rates stay valid, but the record still takes the new values. A Merton path, for
        // example, notes a changed b that its dynamics do not use. Its curve is left alone too.
        if (same_process(was, now)) {
            store_->model(k) = now;
            continue;
        }
        const TimeGrid& grid = store_->grid(k);
        // Rates and curve are both finished in scratch before either is copied, so an overflow
        // cannot leave new rates beside an old curve.
        replay_stored_rates(now, grid, tendency_on(grid), store_->normals(k), replayed_rates_);
        price_curve(curve, grid, replayed_rates_, replayed_prices_);
        copy_columns(replayed_rates_, grid.columns, store_->rates(k));
        copy_columns(replayed_prices_, grid.columns, store_->prices(k));
        // Cached rate sums compare the store's write count, so without this they would go on using
        // the sum of the old rates.
        store_->rates_written(k);
        store_->model(k) = now;
        store_->curve(k) = curve;
        changes.paths = changes.curves = true;
    }
    return changes;
}

RateChanges RateSession::take_mean() {
    shown_mean_ = mean_price(*store_);
    ++means_taken_;
    return {false, false, true, false};
}

RateChanges RateSession::withdraw_mean() {
    // Read before the reset, so that withdrawing a mean that was not shown reports no change.
    const bool was_shown = shown_mean_.has_value();
    shown_mean_.reset();
    return {false, false, was_shown, false};
}

void RateSession::reset_tendency(const TimeGrid& grid) {
    earlier_tendencies_.clear();
    tendency_.fill(0.02);
    tendency_grid_ = grid;
    tendency_revision_ = 0;
}

RateChanges RateSession::start_stroke(const TimeGrid& now) {
    if (tendency_grid_.same_axis(now))
        return {};
    // The old level must be set aside before resampling overwrites it. The resampled row gets a
    // revision of its own, because paths that followed the old one need not be reproducible from
    // it.
    keep_followed_tendency();
    resample_row(tendency_, tendency_grid_, now, tendency_scratch_);
    tendency_ = tendency_scratch_;
    tendency_grid_ = now;
    ++tendency_revision_;
    return {false, false, false, true};
}

RateChanges RateSession::draw_stroke(int last_column, int column, double rate) {
    keep_followed_tendency();
    draw_tendency_segment(tendency_, last_column, column, rate);
    // The revision rises even when the pointer lies outside the table and the stroke stores
    // nothing.
    ++tendency_revision_;
    return {false, false, false, true};
}

// The result may refer to the shared scratch row, which the next resampling overwrites, so use it
// before calling tendency_on, tendency_of or start_stroke again.
const RateRow& RateSession::tendency_on(const TimeGrid& grid) {
    if (tendency_grid_.same_axis(grid))
        return tendency_;
    resample_row(tendency_, tendency_grid_, grid, tendency_scratch_);
    return tendency_scratch_;
}

// Must run before any change to the level. If stored paths follow revisions 3 and 5, the level is
// at 5 and drawings 3 and 4 are kept, then 4 is dropped and 5 is added.
void RateSession::keep_followed_tendency() {
    std::set<std::uint32_t> followed;
    for (int k = 1; k <= sim_count(); ++k)
        if (uses_tendency(store_->model(k).model))
            followed.insert(store_->model(k).tendency_revision);
    std::erase_if(earlier_tendencies_,
                  [&](const auto& kept) { return !followed.contains(kept.first); });
    if (followed.contains(tendency_revision_))
        earlier_tendencies_[tendency_revision_] = KeptDrawing{tendency_, tendency_grid_};
}

const RateRow& RateSession::tendency_of(std::uint32_t revision, const TimeGrid& grid) {
    const auto kept = earlier_tendencies_.find(revision);
    // A revision with no kept drawing falls back to the present level. When save_runs replays with
    // it and the rates come out different, it stores the rates themselves.
    if (revision == tendency_revision_ || kept == earlier_tendencies_.end())
        return tendency_on(grid);
    if (kept->second.grid.same_axis(grid))
        return kept->second.levels;
    resample_row(kept->second.levels, kept->second.grid, grid, tendency_scratch_);
    return tendency_scratch_;
}

// Consecutive paths join a run when they share the fields a run keeps and each drew its deviates
// where the one before it left the random source.
std::vector<PathRun> RateSession::save_runs(const PanelValues& panel) {
    std::vector<PathRun> runs;
    bool run_keeps_rates = false;
    std::uint32_t next_seed = 0;
    for (int k = 1; k <= sim_count(); ++k) {
        const PathModel& m = store_->model(k);
        const TimeGrid& grid = store_->grid(k);
        PathRun fields;
        fields.model = m.model;
        fields.grid = grid;
        // A value equal to the panel's is left out, so loading must be given the same panel values
        // to restore it.
        for (int i = 0; i < parameter_count; ++i)
            if (!panel.values[i] || !same_value(*panel.values[i], parameter(m, i)))
                fields.values[i] = parameter(m, i);
        if (!panel.curve || !(*panel.curve == store_->curve(k)))
            fields.curve = store_->curve(k);
        // A Hull-White path followed the level of its time; where the level now on the window
        // does not make it again, its rates are kept.
        bool keeps_rates = false;
        if (uses_tendency(m.model)) {
            if (m.tendency_revision != tendency_revision_)
                fields.revision = m.tendency_revision;
            try {
                replay_stored_rates(m, grid, tendency_of(m.tendency_revision, grid),
                                    store_->normals(k), replayed_rates_);
                for (int c = grid.columns.first; c <= grid.columns.last && !keeps_rates; ++c)
                    keeps_rates = !same_value(replayed_rates_[c], store_->rates(k)[c]);
            } catch (const std::exception&) {
                // A replay that throws counts as one that cannot make the path again, so its rates
                // are written out.
                keeps_rates = true;
            }
        }
        PathRun* run = runs.empty() ? nullptr : &runs.back();
        // If path 1 leaves the random source at seed 99, path 2 joins its run when it started from
        // 99; any other seed opens a new run.
        const bool joins = run != nullptr && same_run_fields(*run, fields) &&
                           keeps_rates == run_keeps_rates && store_->seed(k) == next_seed;
        if (!joins) {
            fields.seed = store_->seed(k);
            runs.push_back(std::move(fields));
            // Adding a run may move the vector's elements, so the pointer is taken again.
            run = &runs.back();
            run_keeps_rates = keeps_rates;
        }
        ++run->count;
        if (keeps_rates) {
            std::vector<double>& row = run->rates.emplace_back();
            for (int c = grid.columns.first; c <= grid.columns.last; ++c)
                row.push_back(store_->rates(k)[c]);
        }
        next_seed = seed_after_path(store_->seed(k), grid.columns);
    }
    return runs;
}

RateChanges RateSession::load_runs(const std::vector<PathRun>& runs, const PanelValues& panel) {
    // The random source is set back to this seed at the end, so loading a lesson does not alter
    // the draws that follow.
    const std::uint32_t seed_was = random_seed();
    int n = 0;
    for (const PathRun& run : runs) {
        const TimeGrid& grid = run.grid;
        PathModel m;
        m.model = run.model;
        // Turns false when a parameter is given by neither the run nor the panel; the run's paths
        // are then skipped.
        bool known = true;
        for (int i = 0; i < parameter_count; ++i) {
            if (run.values[i])
                parameter(m, i) = *run.values[i];
            else if (panel.values[i])
                parameter(m, i) = *panel.values[i];
            else
                known = false;
        }
        m.tendency_revision = run.revision.value_or(tendency_revision_);
        const std::optional<PriceSettings> curve = run.curve ? run.curve : panel.curve;
        std::uint32_t seed = run.seed;
        // The seed moves on in the loop header, so it also advances past skipped paths and the
        // later ones still start from their own seeds.
        for (int i = 0; i < run.count; ++i, seed = seed_after_path(seed, grid.columns)) {
            if (!known || !curve || n >= max_paths)
                continue;
            const int k = n + 1;
            try {
                // The deviates go straight into slot k. If a later step throws, n has not moved
                // and the next path reuses the slot.
                draw_path_normals(seed, grid.columns, store_->normals(k));
                if (run.rates.empty()) {
                    replay_stored_rates(m, grid, tendency_of(m.tendency_revision, grid),
                                        store_->normals(k), replayed_rates_);
                } else {
                    const std::vector<double>& row = run.rates[static_cast<std::size_t>(i)];
                    for (int c = grid.columns.first; c <= grid.columns.last; ++c)
                        replayed_rates_[c] = row[static_cast<std::size_t>(c - grid.columns.first)];
                }
                price_curve(*curve, grid, replayed_rates_, replayed_prices_);
            } catch (const std::exception&) {
                continue;
            }
            copy_columns(replayed_rates_, grid.columns, store_->rates(k));
            copy_columns(replayed_prices_, grid.columns, store_->prices(k));
            store_->rates_written(k);
            store_->model(k) = m;
            store_->grid(k) = grid;
            store_->seed(k) = seed;
            store_->curve(k) = *curve;
            // Slots fill without gaps: if the third of five paths fails, the fourth and fifth land
            // in slots 3 and 4.
            n = k;
        }
    }
    store_->sim_count = n;
    set_random_seed(seed_was);
    return paths_and_curves;
}

// Only the earlier drawings that stored paths still follow.
TendencyState RateSession::save_tendency() const {
    TendencyState state;
    state.current = TendencyDrawing{tendency_revision_, tendency_grid_, tendency_};
    for (const auto& [revision, drawing] : earlier_tendencies_) {
        bool followed = false;
        for (int k = 1; k <= sim_count() && !followed; ++k)
            followed = uses_tendency(store_->model(k).model) &&
                       store_->model(k).tendency_revision == revision;
        // The present revision is already saved as the current drawing, so it is not listed again
        // among the earlier ones.
        if (followed && revision != tendency_revision_)
            state.earlier.push_back(TendencyDrawing{revision, drawing.grid, drawing.levels});
    }
    return state;
}

void RateSession::load_tendency(const std::optional<TendencyState>& state, const TimeGrid& now) {
    if (!state) {
        reset_tendency(now);
        return;
    }
    earlier_tendencies_.clear();
    tendency_ = state->current.levels;
    // The level keeps the grid it was drawn on, not `now`; tendency_on resamples it when another
    // axis asks.
    tendency_grid_ = state->current.grid;
    tendency_revision_ = state->current.revision;
    for (const TendencyDrawing& drawing : state->earlier)
        earlier_tendencies_[drawing.revision] = KeptDrawing{drawing.levels, drawing.grid};
}

RateLessonState RateSession::save_lesson(const PanelValues& panel) {
    RateLessonState state;
    state.tendency = save_tendency();
    state.runs = save_runs(panel);
    state.mean = shown_mean_;
    return state;
}

// The level comes before the paths, which may follow it.
RateChanges RateSession::load_lesson(const RateLessonState& state, const PanelValues& panel,
                                     const TimeGrid& now) {
    load_tendency(state.tendency, now);
    RateChanges changes = load_runs(state.runs, panel);
    // The saved mean is shown as it was, not computed again from the loaded paths. Mean and level
    // are flagged as changed even when the lesson holds neither.
    shown_mean_ = state.mean;
    changes.mean = changes.tendency = true;
    return changes;
}
