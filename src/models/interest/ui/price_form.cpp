#include "models/interest/ui/price_form.h"
#include "models/interest/model/rate_session.h"

#include "models/interest/ui/time_axis_ui.h"

#include "models/interest/engine/pixel_rows.h"
#include "models/interest/model/bond_price.h"
#include "models/interest/model/path_csv.h"
#include "models/interest/ui/interest_convergence_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/path_pen_ui.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "plot/export_ui.h"

#include <QMetaObject>

#include <utility>

TPriceForm* PriceForm = nullptr;

TPriceForm::TPriceForm(RateSession& session)
    : TAbstractForm(QStringLiteral("PriceForm"), 757, 460), session(session) {
    set_position(925, 470);
    add_plot_export(*this, QStringLiteral("bond_prices"), [this] { return numbers_table(); });
    add_convergence_key(*this, [] {
        if (InterestRateForm)
            InterestRateForm->open_convergence();
    });
}

// The rows are the short-rate window's: its columns and its times.
CsvTable TPriceForm::numbers_table() const {
    const TInterestRateForm* rates = InterestRateForm;
    if (rates == nullptr || rates->sim_count() == 0)
        throw Exception("There are no numbers to save: no path has been simulated");
    return stored_paths_csv(rates->store(), StoredRow::Prices, rates->time_grid());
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
    if (InterestRateForm) {
        columns_valid_ = false;
        cv.pen.color = rgb(255, 0, 0);
        for (int k = 1; k <= InterestRateForm->sim_count(); ++k)
            draw_curve(k);
    }
    // The maturity: time 10, prices 0 to 100.
    cv.pen.color = rgb(0, 255, 0);
    cv.move_to(integerx(10), integery(0));
    cv.line_to(integerx(10), integery(100));
    if (InterestRateForm)
        InterestRateForm->convergence().source_changed();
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

void TPriceForm::draw_one(int k) {
    columns_valid_ = false;
    draw_curve(k);
}

void TPriceForm::draw_curve(int k) {
    const TInterestRateForm& rates = *InterestRateForm;
    Canvas& cv = canvas();
    cv.pen.color = rgb(255, 0, 0);
    cv.pen.width = 1;
    const RateRow& row = rates.store().prices(k);
    const TimeGrid& grid = rates.store().grid(k);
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

// The mean is always one of discounted prices: choosing "Discount back" here recomputes every
// stored curve (as the user's click would) before the mean is taken.
void TPriceForm::draw_average() {
    TInterestRateForm& rates = *InterestRateForm;
    if (rates.RadioGroup2->item_index() != 1) {
        // Selected without its click handler, which is then run directly so that a failure in
        // it stops the mean as well.
        Handler on_click = std::exchange(rates.RadioGroup2->OnClick, nullptr);
        rates.RadioGroup2->set_item_index(1);
        rates.RadioGroup2->OnClick = std::move(on_click);
        rates.RadioGroup2Click();
    }
    average_price = mean_price(rates.store());
    const int x0 = integerx(0);

    // An arrow pointing right at the price axis, at the height of the mean.
    Canvas& cv = canvas();
    cv.pen.color = rgb(120, 120, 255);
    cv.pen.width = 1;
    const int y = integery(average_price);
    cv.move_to(x0 - 12, y);
    cv.line_to(x0 - 2, y);
    cv.line_to(x0 - 5, y - 3);
    cv.line_to(x0 - 2, y);
    cv.line_to(x0 - 5, y + 3);
    flush();
    rates.Label8->set_caption(float_to_fixed(average_price, 8, 6));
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

// The width follows the short-rate window's, so that both windows' columns stay the same. A
// shown window is still inside the resize that the platform is laying out, so the snap back
// is queued to run right after it.
void TPriceForm::FormResize() {
    TAbstractForm::FormResize();
    if (!InterestRateForm || outer_width() == InterestRateForm->outer_width())
        return;
    if (!isVisible()) {
        set_outer_width(InterestRateForm->outer_width());
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (InterestRateForm && outer_width() != InterestRateForm->outer_width())
                set_outer_width(InterestRateForm->outer_width());
        },
        Qt::QueuedConnection);
}

void TPriceForm::fit_view() {
    if (!InterestRateForm)
        return;
    fit_value_axis(*this, InterestRateForm->store(), true);
}
