#include "models/brownian/ui/brownian_form.h"
#include "models/brownian/model/brownian_session.h"

#include "models/brownian/model/block_walk.h"
#include "models/brownian/model/brownian_path.h"
#include "models/brownian/model/brownian_scaling.h"
#include "models/brownian/model/follow_producer.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "platform/window_state.h"
#include "plot/export_ui.h"
#include "plot/progress_ui.h"

#include <QJsonValue>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

TBrownianForm* BrownianForm = nullptr;

namespace {
// Pale yellow.
const int path_colour = rgb(255, 255, 150);

// A text the program writes into a box is shown from its start, as typed text is read: after
// "halve" the dx box shows 0.7071067... rather than the end of its digits.
void write_box(EditBox* box, const QString& text) {
    box->set_text(text);
    box->setCursorPosition(0);
}
} // namespace

TBrownianForm::TBrownianForm(BrownianSession& session)
    : TAbstractForm(QStringLiteral("BrownianForm"), 767, 422), session(session) {
    TopPanel = new Panel(client(), 0, 0, client_width(), 65);
    align_top(TopPanel);
    RadioGroup1 = new RadioGroup(TopPanel, 8, 0, 185, 57, QStringLiteral("RadioGroup1"),
                                 {QStringLiteral("Random walk"), QStringLiteral("Gaussian")}, 0);
    CheckBox1 = new CheckBox(TopPanel, 200, 8, QStringLiteral("Geometric"));
    Label1 = new Label(TopPanel, 296, 0, QStringLiteral("dt"));
    Edit1 = new EditBox(TopPanel, 312, 0, 57, QStringLiteral("1"));
    Label2 = new Label(TopPanel, 296, 24, QStringLiteral("dx"));
    Edit2 = new EditBox(TopPanel, 312, 24, 57, QStringLiteral("1"));
    Label3 = new Label(TopPanel, 384, 0, QStringLiteral("drift"));
    Edit3 = new EditBox(TopPanel, 408, 0, 57, QStringLiteral("0.1"));
    Label4 = new Label(TopPanel, 384, 24, QStringLiteral("So"));
    Edit4 = new EditBox(TopPanel, 408, 24, 57, QStringLiteral("10"));
    Button1 = new PushButton(TopPanel, 480, 0, 75, 25, QStringLiteral("Refresh"));
    Button2 = new PushButton(TopPanel, 480, 32, 57, 25, QStringLiteral("halve"));
    Button3 = new PushButton(TopPanel, 544, 32, 65, 25, QStringLiteral("double"));
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    // The kind of path is read when the path is drawn: a new choice draws a new path at once.
    RadioGroup1->OnClick = [this] { draw_new_path(); };
    CheckBox1->OnClick = [this] { draw_new_path(); };
    add_plot_export(*this, QStringLiteral("brownian_path"), [this] { return numbers_table(); });
    client()->setToolTip(QStringLiteral("Pale yellow: one sample path from (0, So) to the right "
                                        "edge of the view; Refresh, halve, double, a zoom or a "
                                        "pan draw a new one, a step of dt, dx, drift or So "
                                        "(Up, Down) draws it again from the same random "
                                        "numbers.\n"
                                        "Blue axes: time across, level up.\n") +
                         client()->toolTip());
}

void TBrownianForm::FormCreate() {
    // Time runs along x from -2 to 50, the level along y from -2 to 30.
    frame_top = TopPanel->height() + 10;
    frame_bottom = client_height() - 20;
    frame_left = 10;
    frame_right = client_width() - 20;
    view_top = 30;
    view_bottom = -2;
    view_left = -2;
    view_right = 50;
    zoom_x = true;
    zoom_y = true;
    tick_spacing = 40;
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("brownian.html"));

    const auto live = [this] { redraw_with_same_numbers(); };
    WindowState state;
    state.choice(RadioGroup1, QStringLiteral("walk"))
        .check(CheckBox1, QStringLiteral("geometric"))
        .number(Edit1, QStringLiteral("dt"), NumberRange::positive(), live)
        .number(Edit2, QStringLiteral("dx"), NumberRange::any(), live)
        .number(Edit3, QStringLiteral("drift"), NumberRange::any(), live)
        .number(Edit4, QStringLiteral("s0"), NumberRange::any(), live);
    // The seed the path on the screen was drawn from: loaded, the next picture is that path
    // again, in whatever view the window then has.
    state
        .data(QStringLiteral("path_seed"),
              {[this] { return QJsonValue(static_cast<double>(deviates_.start_seed())); },
               [](const QJsonValue& v) {
                   const double seed = v.toDouble(-1);
                   if (!v.isDouble() || seed != std::floor(seed) || seed < 0 || seed > 4294967295.0)
                       return QStringLiteral("a whole number from 0 to 4294967295 is expected");
                   return QString();
               },
               [this](const QJsonValue& v) {
                   deviates_.start_at(RadioGroup1->item_index() == 0 ? StepKind::RandomWalk
                                                                     : StepKind::Gaussian,
                                      static_cast<std::uint32_t>(v.toDouble()));
                   replay_loaded_path_ = true;
               }})
        .after_load([this] {
            if (isVisible())
                redraw_with_same_numbers();
        });
    set_window_state(*this, std::move(state));
}

std::vector<ControlHelp> TBrownianForm::help_table() {
    std::vector<ControlHelp> t;
    t.push_back({RadioGroup1,
                 QStringLiteral("Walk"),
                 QStringLiteral("the kind of step m = drift + dx e; a new choice draws a new "
                                "path"),
                 {QStringLiteral("random walk: e = +1 or −1 with equal chance, so every step is "
                                 "drift + dx or drift − dx"),
                  QStringLiteral("Gaussian walk: e is a standard normal number (Marsaglia's polar "
                                 "method), so every step is normal with mean drift and standard "
                                 "deviation dx")},
                 {},
                 true});
    t.push_back({CheckBox1,
                 QStringLiteral("Geometric"),
                 QStringLiteral("on: each step is a relative change of the starting level, "
                                "yₖ = yₖ₋₁ (1 + m / So); off: each step is added, "
                                "yₖ = yₖ₋₁ + m"),
                 {},
                 {},
                 true});
    t.push_back({Edit1,
                 QStringLiteral("dt"),
                 QStringLiteral("time step dt, in the time units of the x axis, > 0: "
                                "tₖ = tₖ₋₁ + dt; the path takes about (right edge of the view) "
                                "/ dt steps, at most 10 000 000"),
                 {},
                 {},
                 true});
    t.push_back({Edit2,
                 QStringLiteral("dx"),
                 QStringLiteral("step size dx, in level units: m = drift + dx e, so |dx| is the "
                                "standard deviation of one step in either walk"),
                 {},
                 {},
                 true});
    t.push_back({Edit3,
                 QStringLiteral("drift"),
                 QStringLiteral("drift per step (not per unit time), in level units, any number: "
                                "the mean of one step, m = drift + dx e"),
                 {},
                 {},
                 true});
    t.push_back({Edit4,
                 QStringLiteral("So"),
                 QStringLiteral("starting level So at t = 0, in level units; with Geometric "
                                "each step is divided by it, so it must not be 0 there"),
                 {},
                 {},
                 true});
    t.push_back({Button1,
                 QStringLiteral("Refresh"),
                 QStringLiteral("draws a new path with the values in the boxes"),
                 {},
                 {},
                 false});
    t.push_back({Button2,
                 QStringLiteral("halve"),
                 QStringLiteral("Brownian scaling by ½: dt / 2, dx / √2, drift / 2, which keep "
                                "the drift per unit time drift / dt and the variance per unit "
                                "time dx² / dt; twice as many steps"),
                 {},
                 {},
                 false});
    t.push_back({Button3,
                 QStringLiteral("double"),
                 QStringLiteral("Brownian scaling by 2: dt × 2, dx × √2, drift × 2, which keep "
                                "drift / dt and dx² / dt; half as many steps"),
                 {},
                 {},
                 false});
    return t;
}

void TBrownianForm::FormPaint() {
    // The picture as this paint leaves it is what a cancelled long walk puts back.
    noted_box_.reset();
    struct KeepShown {
        TBrownianForm& form;
        ~KeepShown() { form.keep_shown(); }
    } keep{*this};
    draw_standard_axes();
    if (redraw_last_path_)
        redraw_path();
    else if (same_numbers_)
        walk_and_draw();
    else {
        same_numbers_ = std::exchange(replay_loaded_path_, false);
        walk_and_draw();
        same_numbers_ = false;
    }
}

// Home frames the path on the screen, so the repaint that shows the fitted view draws that
// path again instead of a new one.
void TBrownianForm::fit_view() {
    redraw_last_path_ = !drawn_path_.levels.empty();
    TAbstractForm::fit_view();
    redraw_last_path_ = false;
}

void TBrownianForm::draw_point(const PathPoint& point) {
    Canvas& c = canvas();
    if (point.step == 0)
        c.move_to(integerx(point.t), integery(point.y));
    else
        c.line_to(integerx(point.t), integery(point.y));
}

// The drawn extent is a box, so two opposite corners of the path's box note what every point
// would: one call in place of one per point.
void TBrownianForm::note_path_box() {
    if (!path_box_started_)
        return;
    path_box_started_ = false;
    noted_box_ = path_box_;
    note_drawn(path_box_.t_low, path_box_.y_low);
    note_drawn(path_box_.t_high, path_box_.y_high);
}

void TBrownianForm::redraw_path() {
    canvas().pen.color = path_colour;
    const auto points = static_cast<std::int64_t>(drawn_path_.levels.size());
    PathPen pen(*this, points);
    // The times as the walk made them, by repeated addition.
    double t = 0;
    pen.draw_run(0, points, t, drawn_path_.dt, drawn_path_.levels.data());
}

TBrownianForm::PathPen::PathPen(TBrownianForm& form, std::int64_t points) : form_(form) {
    // The reduced polyline inks what every segment would only for a solid pen one pixel wide.
    const Pen& pen = form.canvas().pen;
    if (pen.style == PenStyle::Solid && pen.width <= 1)
        drawing_.emplace(form, points);
}

void TBrownianForm::PathPen::draw(const PathPoint& point) {
    if (drawing_)
        drawing_->add(point.t, point.y);
    else
        form_.draw_point(point);
    PathBox& box = form_.path_box_;
    if (point.step == 0) {
        box = {point.t, point.t, point.y, point.y};
        form_.path_box_started_ = true;
        return;
    }
    box.t_low = std::min(box.t_low, point.t);
    box.t_high = std::max(box.t_high, point.t);
    box.y_low = std::min(box.y_low, point.y);
    box.y_high = std::max(box.y_high, point.y);
}

void TBrownianForm::PathPen::draw_run(std::int64_t begin, std::int64_t end, double& t, double dt,
                                      const double* y) {
    std::int64_t k = begin;
    if (k == 0 && k < end) {
        t = 0;
        draw(PathPoint{0, t, y[0]});
        ++k;
    }
    if (k >= end)
        return;
    if (!drawing_) {
        for (; k < end; ++k) {
            t = next_time(t, dt);
            draw(PathPoint{k, t, y[k]});
        }
        return;
    }
    // The same as draw for each point, in one loop with the box held in registers.
    PathDrawing& drawing = *drawing_;
    PathBox& box = form_.path_box_;
    double y_low = box.y_low;
    double y_high = box.y_high;
    double time = t;
    const double first = next_time(time, dt);
    for (; k < end; ++k) {
        time = next_time(time, dt);
        const double v = y[k];
        drawing.add(time, v);
        y_low = std::min(y_low, v);
        y_high = std::max(y_high, v);
    }
    box.t_low = std::min(box.t_low, first);
    box.t_high = std::max(box.t_high, time);
    box.y_low = y_low;
    box.y_high = y_high;
    t = time;
}

void TBrownianForm::PathPen::abandon() {
    drawing_.reset();
    form_.path_box_started_ = false;
}

TBrownianForm::PathPen::~PathPen() {
    if (drawing_) {
        const std::vector<PixelPoint>& line = drawing_->finish();
        Canvas& c = form_.canvas();
        if (!line.empty())
            c.move_to(line.front().x, line.front().y);
        for (std::size_t i = 1; i < line.size(); ++i)
            c.line_to(line[i].x, line[i].y);
    }
    form_.note_path_box();
}

void TBrownianForm::draw_path() {
    same_numbers_ = false;
    walk_and_draw();
}

void TBrownianForm::draw_new_path() {
    replay_loaded_path_ = false;
    repaint_now();
}

void TBrownianForm::redraw_with_same_numbers() {
    same_numbers_ = true;
    repaint_now();
    same_numbers_ = false;
}

namespace {
// Thrown from a walk on its worker thread when "Cancel" is pressed.
struct WalkCancelled {};

// A path of this many points or more is walked and drawn on worker threads, side by side: the
// window shows the progress box once the walk has taken long_walk_wait.
constexpr std::int64_t worker_points = 250000;
constexpr auto long_walk_wait = std::chrono::milliseconds(100);
// Steps between two looks at "Cancel" and two counts for the progress box.
constexpr std::int64_t steps_per_look = 1 << 16;
// Steps walked at a time: their random numbers fit in the processor's nearest caches.
constexpr std::int64_t walk_block = 4096;

// Set by hold_long_walks_for_tests.
std::atomic<bool> walks_held_for_tests{false};

// Runs walk(cancel, done) on a worker thread; after long_walk_wait the progress box shows `done`
// of `all` with "Cancel", which sets `cancel`. An exception of the walk is thrown here.
template <class Walk> void walk_on_worker(QWidget* parent, std::int64_t all, Walk&& walk) {
    std::atomic<bool> cancel{false};
    std::atomic<std::int64_t> done{0};
    std::atomic<bool> finished{false};
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable ended;
    std::thread worker([&] {
        try {
            walk(cancel, done);
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        ended.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait_for(lock, long_walk_wait, [&] { return finished.load(); });
    }
    if (!finished.load())
        run_with_progress(parent, {QStringLiteral("Brownian path"), QStringLiteral("Step %1 of %2"),
                                   [&] { return static_cast<long long>(done.load()); },
                                   [&] { return static_cast<long long>(all); },
                                   [&] { return finished.load(); }, [&] { cancel = true; }});
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace

void TBrownianForm::keep_shown() {
    shown_.picture = canvas().image();
    shown_.left = view_left;
    shown_.right = view_right;
    shown_.bottom = view_bottom;
    shown_.top = view_top;
    shown_.box = noted_box_;
}

void TBrownianForm::restore_shown() {
    if (canvas().restore(shown_.picture)) {
        view_left = shown_.left;
        view_right = shown_.right;
        view_bottom = shown_.bottom;
        view_top = shown_.top;
    }
    if (shown_.box) {
        path_box_ = *shown_.box;
        path_box_started_ = true;
        note_path_box();
    }
}

void TBrownianForm::walk_and_draw() {
    const StepKind kind =
        RadioGroup1->item_index() == 0 ? StepKind::RandomWalk : StepKind::Gaussian;
    // What a cancelled walk puts back: the random source, the numbers and levels of the path on
    // the screen.
    const std::uint32_t seed_before = random_seed();
    const PathDeviates::Saved deviates_before = deviates_.save();
    // A new path begins where the random source stands, even when a box then turns out bad:
    // the picture on the screen is then the axes alone, and a step after it draws new numbers.
    // The numbers of the path on the screen are set aside, their storage swapped with the
    // spare one's: a long path then reuses memory it already holds.
    const bool new_sequence = !same_numbers_ || kind != deviates_.kind();
    if (new_sequence) {
        std::swap(deviates_, spare_deviates_);
        deviates_.start(kind);
    }
    canvas().pen.color = path_colour;
    PathParams p;
    p.dt = str_to_float(Edit1->text());
    p.dx = str_to_float(Edit2->text());
    p.drift = str_to_float(Edit3->text());
    p.So = str_to_float(Edit4->text());
    p.kind = kind;
    p.geometric = CheckBox1->checked();
    std::swap(drawn_path_, spare_path_);
    drawn_path_.levels.clear();
    drawn_path_.dt = p.dt;
    // Room for the whole path at once, when its length is one the walk will accept.
    const std::int64_t points =
        p.dt > 0 && steps_to_cross(p.dt, view_right) <= max_path_steps
            ? static_cast<std::int64_t>(steps_to_cross(p.dt, view_right)) + 1
            : 1;
    drawn_path_.levels.reserve(static_cast<std::size_t>(points) + 1);
    deviates_.reserve(points);
    const Pen& canvas_pen = canvas().pen;
    const bool on_worker =
        points >= worker_points && canvas_pen.style == PenStyle::Solid && canvas_pen.width <= 1;
    // While a worker walks, no handler may repaint or draw random numbers; held events are
    // delivered once the path is drawn.
    std::optional<HeldEvents> held;
    if (on_worker)
        held.emplace();
    bool cancelled = false;
    {
        // The random source is put back in place and the points are drawn and noted however
        // the walk ends.
        std::int64_t steps = 0;
        struct EndWalk {
            TBrownianForm& form;
            const std::int64_t& steps;
            ~EndWalk() { form.deviates_.end_walk(steps); }
        } end_walk{*this, steps};
        PathPen pen(*this, points);
        LargeVector<double>& levels = drawn_path_.levels;
        // Draws the points [begin, end) of the levels, their times made again as the walk made
        // them, by repeated addition from 0.
        double t = 0;
        const auto draw_levels = [&](std::int64_t begin, std::int64_t end) {
            pen.draw_run(begin, end, t, p.dt, levels.data());
        };
        // Walks the path a block at a time into the levels. `room()` is called before the
        // levels outgrow their storage, `walked(n)` after each n levels, those of a step that
        // failed included.
        const auto walk = [&](const std::atomic<bool>* cancel, std::atomic<std::int64_t>* done,
                              auto&& room, auto&& walked) {
            BlockWalk path(p, view_right);
            levels.push_back(path.start());
            walked(1);
            double e[walk_block];
            while (!path.ended()) {
                const std::int64_t k = path.steps() + 1;
                if (cancel && k % steps_per_look < walk_block) {
                    done->store(k);
                    if (walks_held_for_tests.load())
                        while (!cancel->load())
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    if (cancel->load())
                        throw WalkCancelled();
                }
                const std::int64_t n = deviates_.take(k, walk_block, e);
                const std::size_t size = levels.size();
                if (size + static_cast<std::size_t>(n) > levels.capacity()) {
                    room();
                    levels.reserve(2 * levels.capacity() + static_cast<std::size_t>(n));
                }
                levels.resize(size + static_cast<std::size_t>(n));
                std::int64_t m = 0;
                try {
                    m = path.walk(e, n, levels.data() + size);
                } catch (...) {
                    steps = path.numbers_used();
                    const std::int64_t written = path.steps() - (k - 1);
                    levels.resize(size + static_cast<std::size_t>(written));
                    walked(written);
                    throw;
                }
                steps = path.numbers_used();
                levels.resize(size + static_cast<std::size_t>(m));
                walked(m);
            }
        };
        try {
            if (on_worker)
                // Walked on one worker and drawn on another that follows it, side by side.
                walk_on_worker(this, points,
                               [&](std::atomic<bool>& cancel, std::atomic<std::int64_t>& done) {
                                   follow_producer(
                                       [&](ProducedCount& count) {
                                           walk(
                                               &cancel, &done, [&] { count.wait_until_taken(); },
                                               [&](std::int64_t n) {
                                                   count.advance(static_cast<std::uint64_t>(n));
                                               });
                                       },
                                       draw_levels);
                               });
            else
                walk(
                    nullptr, nullptr, [] {},
                    [&](std::int64_t n) {
                        const auto end = static_cast<std::int64_t>(levels.size());
                        draw_levels(end - n, end);
                    });
        } catch (const WalkCancelled&) {
            cancelled = true;
            pen.abandon();
        }
    }
    if (!cancelled)
        return;
    // "Cancel": the picture, its view, its numbers and the random source as they were.
    if (new_sequence)
        std::swap(deviates_, spare_deviates_);
    else
        deviates_.restore(deviates_before);
    std::swap(drawn_path_, spare_path_);
    set_random_seed(seed_before);
    restore_shown();
}

template <class Rescale> void TBrownianForm::rescale_and_repaint(Rescale rescale) {
    // All three are read before any is written, so a bad text changes no box.
    StepScale s;
    s.dt = str_to_float(Edit1->text());
    s.dx = str_to_float(Edit2->text());
    s.drift = str_to_float(Edit3->text());
    const StepScale r = rescale(s);
    write_box(Edit1, float_to_general(r.dt, 15));
    write_box(Edit2, float_to_general(r.dx, 15));
    write_box(Edit3, float_to_general(r.drift, 15));
    draw_new_path();
}

CsvTable TBrownianForm::numbers_table() const {
    if (drawn_path_.levels.empty())
        throw Exception("There are no numbers to save: no path has been drawn");
    return brownian_path_csv(drawn_path_);
}

void TBrownianForm::Button1Click() {
    draw_new_path();
}

void TBrownianForm::Button2Click() {
    rescale_and_repaint(halve_step);
}

void TBrownianForm::Button3Click() {
    rescale_and_repaint(double_step);
}

void hold_long_walks_for_tests(bool hold) {
    walks_held_for_tests.store(hold);
}
