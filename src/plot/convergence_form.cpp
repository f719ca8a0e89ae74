/*
 * Draws a chart of series against a parameter and recomputes it only when its source has changed.
 * source_changed, FormShow and open consult stale_ to decide when recompute runs; recompute stores
 * the outcome of compute() in chart_, and FormPaint draws from chart_ without computing anything.
 * Painting goes from the limit, marks and series to the axis frame, which wipes whatever spilled
 * past the plot, and then to the legend and theory line. While painting, the limit is noted as
 * drawn, and fit_view needs such a record, so a new chart is painted before it is fitted. The view
 * ends are natural logarithms on a logarithmic axis.
 */
#include "plot/convergence_form.h"

#include "numeric/csv_writer.h"
#include "numeric/errors.h"
#include "platform/controls.h"
#include "platform/dispatch.h"
#include "plot/axes.h"
#include "plot/export_ui.h"
#include "plot/theory_line.h"

#include <QKeySequence>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace {
// Room outside the plotted rectangle for the axes' labels.
constexpr int margin_left = 64;
constexpr int margin_right = 16;
constexpr int margin_top = 8;
constexpr int margin_bottom = 22;

// Packs red into the lowest byte, then green, then blue. Each part must lie in 0 to 255, or it
// carries into the next one.
int rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}
int axis_colour() {
    return rgb(160, 160, 160);
}
int mark_colour() {
    return rgb(255, 80, 80);
}
// The series' colour at 45 % of its brightness, for its band.
int band_colour(int colour) {
    // Each channel is unpacked and scaled on its own in integer arithmetic, rounding down: 255
    // becomes 11475 / 100 = 114 and 80 becomes 36.
    const int r = colour & 0xFF;
    const int g = (colour >> 8) & 0xFF;
    const int b = (colour >> 16) & 0xFF;
    return rgb(r * 45 / 100, g * 45 / 100, b * 45 / 100);
}

// Zero and negative values have no logarithm, so they count as undrawable on a logarithmic axis
// only.
bool finite_point(double x, double y, bool log_x, bool log_y) {
    return std::isfinite(x) && std::isfinite(y) && (!log_x || x > 0) && (!log_y || y > 0);
}

// A tick f · 10^k of a logarithmic axis (f = 1, 2 or 5) as its label writes it: plain where
// short (0.002, 5000), else as 2e-5 or 5e6.
QString log_tick_label(int f, int k) {
    // A negative k asks for -k decimals: f = 2, k = -3 gives "0.002", while k = -4 falls through
    // to "2e-4". At the other end f = 5, k = 4 gives "50000" and k = 5 gives "5e5".
    if (k >= -3 && k <= 4)
        return QString::number(f * std::pow(10.0, k), 'f', std::max(0, -k));
    return QStringLiteral("%1e%2").arg(f).arg(k);
}

// Each tick of a logarithmic axis between two view ends given as natural logarithms: the
// decades, and 2 and 5 times them where fewer than three decades are in view.
void for_each_log_tick(double low_ln, double high_ln,
                       const std::function<void(double value, const QString& label)>& visit) {
    if (!std::isfinite(low_ln) || !std::isfinite(high_ln))
        return;
    // A view whose ends run downwards gets the same ticks, visited in rising order.
    if (low_ln > high_ln)
        std::swap(low_ln, high_ln);
    // The ends are turned from natural into base-10 logarithms, so that whole numbers are decades.
    const double lo10 = low_ln / std::log(10.0);
    const double hi10 = high_ln / std::log(10.0);
    if (hi10 - lo10 > 600)
        return;
    const bool minor = hi10 - lo10 < 3;
    // Thins the decades of a wide view: 30 decades give ceil(2.5) = 3, so only exponents divisible
    // by 3 are labelled. Testing k itself, not its distance from the low end, keeps the same
    // decades labelled while the view is panned.
    const int step = std::max(1, static_cast<int>(std::ceil((hi10 - lo10) / 12)));
    // The loop starts at the decade at or below the view because its multiples may be inside: with
    // lo10 = 0.2 the tick 1 is outside, but 2, at 0.301, is visible.
    for (int k = static_cast<int>(std::floor(lo10)); k <= static_cast<int>(std::ceil(hi10)); ++k) {
        const double decade = std::pow(10.0, k);
        if (k % step == 0 && k >= lo10 && k <= hi10)
            visit(decade, log_tick_label(1, k));
        if (minor)
            for (const int f : {2, 5}) {
                const double v = f * decade;
                const double l = std::log10(v);
                if (l >= lo10 && l <= hi10)
                    visit(v, log_tick_label(f, k));
            }
    }
}
} // namespace

ConvergenceForm::ConvergenceForm(const QString& caption, const QString& file_stem, int panel_height,
                                 int outer_width, int outer_height)
    : TAbstractForm(caption, outer_width, outer_height), file_stem_(file_stem),
      panel_height_(panel_height) {
    // The panel is there from the start, so a derived window places its controls on it in its
    // constructor, as every window does.
    if (panel_height_ > 0) {
        TopPanel = new Panel(client(), 0, 0, client_width(), panel_height_);
        TopPanel->setObjectName(QStringLiteral("TopPanel"));
        align_top(TopPanel);
    }
    // The chart's axes run along the plot's edges, clear of the line's corner.
    theory_line().set_standard_axes(false);
}

ConvergenceForm::~ConvergenceForm() = default;

void ConvergenceForm::FormCreate() {
    TAbstractForm::FormCreate();
    label_font_size = 0;
    tick_spacing = 70;
    view_left = 0;
    view_right = 1;
    view_bottom = 0;
    view_top = 1;
    // The lambda runs at each save, not here, so it writes whichever chart is on show at that
    // moment. An emptied chart, as after a failed computation, raises the exception instead of
    // giving a table with headings only.
    add_plot_export(*this, file_stem_, [this] {
        if (chart_.series.empty())
            throw Exception("The convergence chart has nothing to save");
        CsvTable table({"series", chart_.x_name.toStdString(), chart_.y_name.toStdString(),
                        "standard error", "reference"});
        for (const ConvergenceSeries& s : chart_.series)
            for (std::size_t i = 0; i < s.x.size() && i < s.value.size(); ++i) {
                table.text(s.name.toStdString()).coordinate(s.x[i]).number(s.value[i]);
                // A point without a standard error (a mean of one path) has an empty field.
                if (i < s.error.size() && std::isfinite(s.error[i]))
                    table.number(s.error[i]);
                else
                    table.blank();
                if (chart_.reference)
                    table.number(*chart_.reference);
                else
                    table.blank();
                table.end_row();
            }
        return table;
    });
    FormResize();
}

void ConvergenceForm::FormResize() {
    frame_left = margin_left;
    // The frame starts below the panel when there is one. The right and bottom edges are held at
    // least one pixel beyond the left and top, so a tiny window still has a frame of non-zero size
    // to map values onto. A client 640 pixels wide gives columns 64 to 624.
    frame_top = (TopPanel != nullptr ? TopPanel->height() : 0) + margin_top;
    frame_right = std::max(frame_left + 1, client_width() - margin_right);
    frame_bottom = std::max(frame_top + 1, client_height() - margin_bottom);
    repaint_now();
}

// A window shown again with a current chart is not recomputed, which also leaves its view alone.
void ConvergenceForm::FormShow() {
    if (stale_)
        recompute();
}

void ConvergenceForm::source_changed() {
    // The flag is set before the visibility test, so a hidden window remembers the change and pays
    // for the computation only when it is next shown.
    stale_ = true;
    if (isVisible())
        recompute();
}

void ConvergenceForm::open() {
    // Read before show_form, which would make it true in every case. A window that was hidden is
    // left to FormShow; one already on screen is brought up to date here.
    const bool was_visible = isVisible();
    show_form();
    if (was_visible && stale_)
        recompute();
}

void ConvergenceForm::recompute() {
    // Cleared before compute(), so a computation that fails is not repeated at each showing; it
    // waits for the next source_changed or a direct call.
    stale_ = false;
    ConvergenceChart next;
    try {
        next = compute();
    } catch (const std::exception& e) {
        // The fresh chart also has both logarithmic flags off, so an error on a logarithmic chart
        // resets the view below.
        next = ConvergenceChart();
        next.theory = QStringLiteral("Cannot compute: ") + QString::fromStdString(e.what());
    }
    // The same chart again (the source repainted for a resize or a zoom) keeps the user's view.
    const bool same = next == chart_ && drawn_once_;
    chart_ = std::move(next);
    drawn_once_ = true;
    if (same) {
        repaint_now();
        return;
    }
    // A change of scale leaves the old view meaningless (its ends are logarithms on a
    // logarithmic axis): the view starts again from a unit square before it is fitted.
    if (log_x != chart_.log_x) {
        log_x = chart_.log_x;
        view_left = 0;
        view_right = 1;
    }
    if (log_y != chart_.log_y) {
        log_y = chart_.log_y;
        view_bottom = 0;
        view_top = 1;
    }
    // The paint comes first because the fit works from what was drawn; fitting first would use the
    // record of the previous chart.
    repaint_now();
    fit_view();
}

void ConvergenceForm::FormPaint() {
    theory_line().begin();
    // Starts the record afresh, so the fit sees only what this paint draws.
    start_drawing_record();
    if (chart_.reference && std::isfinite(*chart_.reference) && (!log_y || *chart_.reference > 0)) {
        // The limit across the whole view, in the theory line's colour.
        Canvas& c = canvas();
        const int row = integery(*chart_.reference);
        c.pen = Pen{TheoryLine::colour(), 1, PenStyle::Dash};
        c.move_to(frame_left, row);
        c.line_to(frame_right, row);
        c.pen.style = PenStyle::Solid;
        // The limit is part of the drawing at the first point of a series, so that the fit keeps
        // it in view without widening the x range.
        if (const std::optional<double> x = first_x(); x)
            note_drawn(*x, *chart_.reference);
    }
    // Unlike the limit, a mark is not noted as drawn, so a bound far from the points does not
    // stretch the fitted view.
    for (const ConvergenceMark& m : chart_.marks) {
        if (!std::isfinite(m.x) || (log_x && m.x <= 0))
            continue;
        Canvas& c = canvas();
        const int column = integerx(m.x);
        c.pen = Pen{mark_colour(), 1, PenStyle::Dot};
        c.move_to(column, frame_top);
        c.line_to(column, frame_bottom);
        c.pen.style = PenStyle::Solid;
        c.font.color = mark_colour();
        c.brush.style = BrushStyle::Clear;
        c.text_out(column + 3, frame_bottom - c.text_height(m.label) - 2, m.label);
    }
    for (const ConvergenceSeries& s : chart_.series)
        draw_series(s);
    draw_axis_frame();
    draw_legend();
    theory_line().show(chart_.theory);
}

// Applies the same test as draw_series, so the limit is noted at an x that the series really
// occupies. With no drawable point there is no result, and the limit is left out of the fit.
std::optional<double> ConvergenceForm::first_x() const {
    for (const ConvergenceSeries& s : chart_.series)
        for (std::size_t i = 0; i < s.x.size() && i < s.value.size(); ++i)
            if (finite_point(s.x[i], s.value[i], log_x, log_y))
                return s.x[i];
    return std::nullopt;
}

void ConvergenceForm::draw_series(const ConvergenceSeries& s) {
    const std::size_t n = std::min(s.x.size(), s.value.size());
    // The band needs an error for each point; a shorter list gives no band at all rather than a
    // partial one.
    const bool banded = s.error.size() >= n && n > 0;
    if (banded) {
        // The ±2 standard-error band: its edges, and a bar at each point while they are few.
        const int shade = band_colour(s.colour);
        // Traces the lower edge, then the upper: a value of 10 with error 0.5 gives edges at 9 and
        // 11.
        for (const int side : {-1, 1}) {
            bool placed = false;
            for (std::size_t i = 0; i < n; ++i) {
                const double y = s.value[i] + side * 2 * s.error[i];
                // An undrawable point breaks the edge, and the next good one starts a new stretch
                // instead of being joined across the gap. On a logarithmic y axis this can hit one
                // edge alone: value 1 with error 0.6 has its lower edge at -0.2 and its upper at
                // 2.2.
                if (!finite_point(s.x[i], y, log_x, log_y)) {
                    placed = false;
                    continue;
                }
                if (placed)
                    lineto(shade, 1, s.x[i], y);
                else
                    moveto(s.x[i], y);
                placed = true;
            }
        }
        if (n <= 40)
            for (std::size_t i = 0; i < n; ++i) {
                const double lo = s.value[i] - 2 * s.error[i];
                const double hi = s.value[i] + 2 * s.error[i];
                if (finite_point(s.x[i], lo, log_x, log_y) &&
                    finite_point(s.x[i], hi, log_x, log_y))
                    drawline(shade, 1, s.x[i], lo, s.x[i], hi);
            }
    }
    // Drawn after the band, so the series lies on top of its own shading.
    bool placed = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!finite_point(s.x[i], s.value[i], log_x, log_y)) {
            placed = false;
            continue;
        }
        // A series that is not joined only moves from point to point, so its crosses are all that
        // shows.
        if (s.joined && placed)
            lineto(s.colour, 1, s.x[i], s.value[i]);
        else
            moveto(s.x[i], s.value[i]);
        placed = true;
        if (s.marked)
            drawcross(s.colour, 2, s.x[i], s.value[i]);
    }
}

void ConvergenceForm::draw_axis_frame() {
    Canvas& c = canvas();
    // What the series drew beyond the plotted rectangle is cleared, so the labels stand on black.
    c.brush = Brush{color(), BrushStyle::Solid};
    const int top = TopPanel != nullptr ? TopPanel->height() : 0;
    // The four strips surround the frame: left, bottom, right, top. The + 1 offsets spare the
    // frame's own last column and row, and the top strip begins below the panel.
    c.fill_rect(0, top, frame_left, client_height());
    c.fill_rect(frame_left, frame_bottom + 1, client_width(), client_height());
    c.fill_rect(frame_right + 1, top, client_width(), frame_bottom + 1);
    c.fill_rect(frame_left, top, frame_right + 1, frame_top);

    c.pen = Pen{axis_colour(), 1, PenStyle::Solid};
    c.font.color = axis_colour();
    c.brush.style = BrushStyle::Clear;
    c.move_to(frame_left, frame_top);
    c.line_to(frame_left, frame_bottom);
    c.line_to(frame_right + 1, frame_bottom);

    // Ticks outside the frame are dropped here, since the tick generators may round a value at the
    // edge to a pixel just past it.
    auto x_tick = [&](int t, const QString& label) {
        if (t < frame_left || t > frame_right)
            return;
        c.move_to(t, frame_bottom);
        c.line_to(t, frame_bottom + 4);
        c.text_out(t - c.text_width(label) / 2, frame_bottom + 5, label);
    };
    auto y_tick = [&](int t, const QString& label) {
        if (t < frame_top || t > frame_bottom)
            return;
        c.move_to(frame_left - 4, t);
        c.line_to(frame_left, t);
        c.text_out(frame_left - 6 - c.text_width(label), t - c.text_height(label) / 2, label);
    };
    // The logarithmic generator yields plain values, which integerx turns into pixels; the linear
    // one yields pixels already, so x_tick takes them directly.
    if (log_x)
        for_each_log_tick(view_left, view_right,
                          [&](double v, const QString& l) { x_tick(integerx(v), l); });
    else
        for_each_tick(frame_left, view_left, view_right, frame_right, tick_spacing, x_tick);
    // The bottom pixel goes first because it stands for view_bottom. Half the spacing, 35 pixels
    // at the initial setting, suffices for labels stacked vertically.
    if (log_y)
        for_each_log_tick(view_bottom, view_top,
                          [&](double v, const QString& l) { y_tick(integery(v), l); });
    else
        for_each_tick(frame_bottom, view_bottom, view_top, frame_top, tick_spacing / 2, y_tick);

    // The axes' names at their ends.
    const QString x_name = chart_.x_name + (log_x ? QStringLiteral(" (log)") : QString());
    const QString y_name = chart_.y_name + (log_y ? QStringLiteral(" (log)") : QString());
    c.text_out(frame_right - c.text_width(x_name), frame_bottom - c.text_height(x_name) - 2,
               x_name);
    c.text_out(frame_left + 4, frame_top + 2, y_name);
}

void ConvergenceForm::draw_legend() {
    Canvas& c = canvas();
    c.brush.style = BrushStyle::Clear;
    // Rebuilt only to measure its height, so that the legend row starts beneath the axis name.
    const QString y_name = chart_.y_name + (log_y ? QStringLiteral(" (log)") : QString());
    int x = frame_left + 4;
    const int y = frame_top + 2 + c.text_height(y_name) + 2;
    const int start = x;
    int height = 0;
    // Writes one name and moves x past it by its width and 12 pixels. An unnamed entry takes no
    // room.
    auto entry = [&](int colour, const QString& name) {
        if (name.isEmpty())
            return;
        const QString text = QStringLiteral("\u2014 ") + name;
        c.font.color = colour;
        c.text_out(x, y, text);
        x += c.text_width(text) + 12;
        height = std::max(height, c.text_height(text));
    };
    for (const ConvergenceSeries& s : chart_.series)
        entry(s.colour, s.name);
    if (chart_.reference)
        entry(TheoryLine::colour(), chart_.reference_name);
    // The rectangle reaches up to the frame's top, covering the axis name as well as the legend.
    // It is reported before FormPaint shows the theory line.
    if (x > start)
        theory_line().keep_clear(QRect(start, frame_top, x - start, y + height - frame_top));
}

void add_convergence_key(Form& source, std::function<void()> open) {
    // The source window owns the shortcut, which therefore goes away with it.
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+K")), &source);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &source,
                     [open = std::move(open)] { dispatch([&] { open(); }); });
    QWidget* client = source.client();
    const QString before = client->toolTip();
    client->setToolTip(before.isEmpty() ? convergence_hint()
                                        : before + QLatin1Char('\n') + convergence_hint());
}

QString convergence_hint() {
    return QStringLiteral("Ctrl+K convergence window");
}

QString order_text(const QString& x_name, double order, int decimals) {
    // Both texts go in through one arg call, so a percent sign in x_name is not taken for a place
    // marker. "dt", 2 and one decimal give "error ∝ dt^2.0".
    return QStringLiteral("error \u221d %1^%2").arg(x_name, QString::number(order, 'f', decimals));
}
