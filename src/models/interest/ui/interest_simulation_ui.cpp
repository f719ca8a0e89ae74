// The short-rate window's simulation drivers: one path and runs of paths drawn as they grow,
// the live steps of the panel's boxes over the stored paths, and the flushes that show both
// windows' drawing while a run goes on.

#include "models/interest/ui/interest_rate_form.h"

#include "models/interest/engine/pixel_rows.h"
#include "models/interest/model/rate_session.h"
#include "models/interest/ui/interest_convergence_form.h"
#include "models/interest/ui/path_pen_ui.h"
#include "models/interest/ui/price_form.h"
#include "platform/controls.h"
#include "platform/convert.h"

#include <chrono>

// A path and its price curve are written into the first free row and counted only once both
// are computed: a failure leaves the count, and so every mean and repaint, as it was. The price
// window draws the new curve when it is next flushed.
void TInterestRateForm::one_sim() {
    session.check_room();
    setcolor();
    const PathModel m = panel_model();

    Canvas& cv = canvas();
    cv.pen.width = 1;
    const TimeGrid grid = time_grid();
    const PixelRows row_of = pixel_rows();
    PathPen pen(cv);
    session.simulate_path(m, grid, [&](int c, double r) { pen.point(c, row_of(r)); });
    pen.finish();
    session.keep_path(curve_inputs());
    show_progress();
    const int n = str_to_int(Edit4->text());
    Button2->setEnabled(n + sim_count() < max_paths);
}

PathModel TInterestRateForm::panel_model() const {
    PathModel m;
    m.model = selected_model();
    m.r0 = str_to_float(Edit5->text());
    m.a = str_to_float(Edit1->text());
    m.b = str_to_float(Edit2->text());
    m.sigma = str_to_float(Edit3->text());
    m.tendency_revision = session.tendency_revision();
    return m;
}

// Read in the order lambda, sigma, then the price or the nominal, as the curves use them.
PriceSettings TInterestRateForm::curve_inputs() const {
    PriceSettings in;
    in.lambda = str_to_float(Edit8->text());
    in.sigma = str_to_float(Edit3->text());
    in.kind =
        RadioGroup2->item_index() == 0 ? PriceCurveKind::RollUp : PriceCurveKind::DiscountBack;
    in.start = in.kind == PriceCurveKind::RollUp ? str_to_float(Edit7->text())
                                                 : str_to_float(Edit6->text());
    return in;
}

// Each path keeps its model and its random numbers and takes the panel's r, a, b, σ and central
// tendency. A value that some path cannot take (an overflow) stops the step with every path
// either followed or as it was; a step back brings them together again. What was followed is
// shown either way.
void TInterestRateForm::follow_parameters() {
    const PathModel panel = panel_model();
    try {
        if (sim_count() > 0)
            session.follow_parameters(panel.r0, panel.a, panel.b, panel.sigma, curve_inputs());
    } catch (...) {
        show_followed(true, true, true);
        throw;
    }
    show_followed(true, true, true);
}

// A curve that fails (an overflow) keeps the one it had, and what was recomputed before it is
// shown.
void TInterestRateForm::recompute_curves(bool follow_mean) {
    try {
        if (sim_count() > 0)
            session.rewrite_curves(curve_inputs());
    } catch (...) {
        show_followed(false, true, follow_mean);
        throw;
    }
    show_followed(false, true, follow_mean);
}

// A nominal discounts the curves back from time 10: rolled-up curves do not start from it, but
// the discounted mean under "Mean" does.
void TInterestRateForm::follow_nominal() {
    if (RadioGroup2->item_index() != 0)
        recompute_curves(true);
    else
        show_followed(false, false, true);
}

// The price is where rolled-up curves start; discounted ones and their mean do not read it.
void TInterestRateForm::follow_price() {
    if (RadioGroup2->item_index() == 0)
        recompute_curves(false);
}

void TInterestRateForm::follow_shift() {
    recompute_curves(true);
}

// After a step: the paths repainted when they moved, the price curves when shown, and, when the
// step changed the discounted prices, the mean under "Mean" if it is up: "calc mean" worked it
// out from discounted curves, so with those on show it is worked out again from them (its arrow
// drawn again); with rolled-up curves it cannot be, and the label goes back to "Mean" until
// "calc mean" is pressed. A hidden price window paints its curves when it is shown.
void TInterestRateForm::show_followed(bool paths_moved, bool curves_moved, bool follow_mean) {
    if (paths_moved)
        repaint_now();
    if (curves_moved && PriceForm->isVisible()) {
        PriceForm->repaint_now();
        chart_changed();
    }
    if (!follow_mean || !session.shown_mean())
        return;
    if (RadioGroup2->item_index() == 1 && sim_count() > 0) {
        take_mean();
    } else {
        session.withdraw_mean();
        show_mean();
    }
}

// Shows both windows' drawing at most every 20 ms: a run of simulations is seen growing, and
// the copying of whole pictures to the screen does not outweigh the simulations themselves.
void TInterestRateForm::show_progress() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_flush_ < std::chrono::milliseconds(20))
        return;
    flush_both();
}

// The next flush waits for 20 ms of simulation after this one has ended, however long the
// convergence window took to follow.
void TInterestRateForm::flush_both() {
    // The theory line follows the paths as they are added.
    show_theory();
    flush();
    // The price window draws the curves added since it last showed them.
    session.announce(RateChanges{.curves = true});
    // The paths added so far, in the convergence window too.
    chart_changed();
    last_flush_ = std::chrono::steady_clock::now();
}

namespace {
// Shows what a run drew when it ends, also when it ends by an error.
struct FlushAtEnd {
    TInterestRateForm* form;
    ~FlushAtEnd() { form->flush_both(); }
};
} // namespace

void TInterestRateForm::Button1Click() {
    FlushAtEnd at_end{this};
    one_sim();
}

void TInterestRateForm::Button2Click() {
    FlushAtEnd at_end{this};
    const int n = str_to_int(Edit4->text());
    for (int i = 0; i < n; ++i)
        one_sim();
}

void TInterestRateForm::Edit4Change() {
    Button2->set_caption(Edit4->text() + QStringLiteral(" simulations"));
}
