#include "models/interest/ui/price_form.h"
#include "models/interest/model/rate_session.h"

#include "models/interest/ui/time_axis_ui.h"

#include "models/interest/engine/pixel_rows.h"
#include "models/interest/model/bond_price.h"
#include "models/interest/model/path_csv.h"
#include "models/interest/ui/interest_convergence_form.h"
#include "models/interest/ui/path_pen_ui.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "plot/export_ui.h"

#include <QMetaObject>

#include <algorithm>

TPriceForm* PriceForm = nullptr;

TPriceForm::TPriceForm(RateSession& session)
    : TAbstractForm(QStringLiteral("PriceForm"), 757, 460), session(session) {
    set_position(925, 470);
    add_plot_export(*this, QStringLiteral("bond_prices"), [this] { return numbers_table(); });
    // The chart is always up to date while shown, so showing it is opening it.
    add_convergence_key(*this, [] {
        if (InterestConvergenceForm)
            InterestConvergenceForm->show_form();
    });
    session.set_listener([this](const RateChanges&) { show_new_results(); });
}

TPriceForm::~TPriceForm() {
    session.set_listener({});
}

// The rows are on the short-rate window's grid: its columns and its times.
CsvTable TPriceForm::numbers_table() const {
    if (session.sim_count() == 0)
        throw Exception("There are no numbers to save: no path has been simulated");
    return stored_paths_csv(session.store(), StoredRow::Prices, session.link.grid);
}

void TPriceForm::show_form() {
    if (const std::optional<PricePlacement> p = std::exchange(session.link.placement, {})) {
        set_position(p->left, outer_top());
        frame_left = p->frame_left;
        view_left = p->view_left;
        set_outer_width(p->outer_width);
        frame_right = p->frame_right;
        view_right = p->view_right;
    }
    Form::show_form();
}

// Curves are added only at the end of the table: those added since the last picture are its
// last rows (all of them, after a clear).
void TPriceForm::show_new_results() {
    const std::uint64_t added = session.paths_added() - paths_drawn_;
    if (added > 0) {
        const int count = session.sim_count();
        const int first = static_cast<int>(
            std::max<std::int64_t>(1, count -
                                          static_cast<std::int64_t>(std::min<std::uint64_t>(
                                              added, static_cast<std::uint64_t>(count))) +
                                          1));
        columns_valid_ = false;
        for (int k = first; k <= count; ++k)
            draw_curve(k);
        paths_drawn_ = session.paths_added();
    }
    if (means_marked_ != session.means_taken()) {
        means_marked_ = session.means_taken();
        if (const std::optional<double> mean = session.shown_mean())
            draw_mean_arrow(*mean);
    }
    Form::flush();
}

void TPriceForm::FormCreate() {
    TAbstractForm::FormCreate();
    frame_top = 0;
    frame_bottom = client_height();
    frame_left = 0;
    frame_right = client_width();
    view_top = 180;
    view_bottom = -5;
    view_left = -1;
    view_right = 11;
    zoom_x = true;
    zoom_y = true;
    tick_spacing = 40;
    // The window has no controls of its own: the short-rate window's boxes drive it.
    set_help_page(*this, QStringLiteral("bond_price.html"));
}

void TPriceForm::FormPaint() {
    draw_standard_axes();
    Canvas& cv = canvas();
    cv.pen.width = 1;
    columns_valid_ = false;
    cv.pen.color = rgb(255, 0, 0);
    for (int k = 1; k <= session.sim_count(); ++k)
        draw_curve(k);
    paths_drawn_ = session.paths_added();
    means_marked_ = session.means_taken();
    // The maturity: time 10, prices 0 to 100.
    cv.pen.color = rgb(0, 255, 0);
    cv.move_to(integerx(10), integery(0));
    cv.line_to(integerx(10), integery(100));
}

// A curve's values sit in the columns of the time grid its path was made on; each is drawn at
// the column of the same time here, which is the same column whenever the short-rate window
// had this window's width. Rows made on the same grid share one mapping.
void TPriceForm::map_rate_columns(const TimeGrid& grid) {
    if (columns_valid_ && grid.same_axis(columns_grid_))
        return;
    for (int c = grid.columns.first; c <= grid.columns.last; ++c)
        columns_[c] = integerx(grid.time(c));
    columns_grid_ = grid;
    columns_valid_ = true;
}

void TPriceForm::draw_curve(int k) {
    Canvas& cv = canvas();
    cv.pen.color = rgb(255, 0, 0);
    cv.pen.width = 1;
    const RateRow& row = session.store().prices(k);
    const TimeGrid& grid = session.store().grid(k);
    map_rate_columns(grid);
    const ColumnRange range = grid.columns;
    if (range.first > range.last)
        return;
    const PixelRows row_of(view_top, view_bottom, frame_top, frame_bottom);
    row_of.map(row.data() + range.first, rows_.data() + range.first, range.last - range.first + 1);
    draw_column_path(
        cv, [&](int i) { return columns_[range.first + i]; }, rows_.data() + range.first,
        range.last - range.first + 1);
}

void TPriceForm::draw_mean_arrow(double mean) {
    const int x0 = integerx(0);

    // An arrow pointing right at the price axis, at the height of the mean.
    Canvas& cv = canvas();
    cv.pen.color = rgb(120, 120, 255);
    cv.pen.width = 1;
    const int y = integery(mean);
    cv.move_to(x0 - 12, y);
    cv.line_to(x0 - 2, y);
    cv.line_to(x0 - 5, y - 3);
    cv.line_to(x0 - 2, y);
    cv.line_to(x0 - 5, y + 3);
}

// Only the price axis pans and zooms; the time axis stays at -1..11 like the short-rate
// window's. The plot window's pan and zoom leave the time axis alone, so their repaint is
// already the final one.
void TPriceForm::FormMouseUp(MouseButton button, ShiftState shift, int X, int Y) {
    if (dragging) {
        pan_value_axis(*this, button, shift, X, Y);
        return;
    }
    keep_time_axis(*this);
    repaint_now();
}

void TPriceForm::FormMouseWheel(ShiftState shift, int wheel_delta, QPoint screen_pos,
                                bool& handled) {
    zoom_value_axis(*this, shift, wheel_delta, screen_pos, handled);
}

void TPriceForm::pan_by(int, int dy) {
    TAbstractForm::pan_by(0, dy);
}

// The width follows the short-rate window's (0: there is none), so that both windows' columns stay
// the same. A shown window is still inside the resize that the platform is laying out, so the snap
// back is queued to run right after it.
void TPriceForm::FormResize() {
    TAbstractForm::FormResize();
    const int followed = session.link.outer_width;
    if (followed == 0 || outer_width() == followed)
        return;
    if (!isVisible()) {
        set_outer_width(followed);
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            const int width = session.link.outer_width;
            if (width != 0 && outer_width() != width)
                set_outer_width(width);
        },
        Qt::QueuedConnection);
}

void TPriceForm::fit_view() {
    fit_value_axis(*this, session.store(), true);
}
