#include "plot/abstract_form.h"

#include "numeric/checked_math.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/rounding.h"
#include "platform/convert.h"
#include "platform/dispatch.h"
#include "plot/axes.h"
#include "plot/theory_line.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

TAbstractForm* AbstractForm = nullptr;

namespace {
// Pixels beyond this distance are clamped: far enough off every screen, small enough for the
// canvas's line clipping.
constexpr extended pixel_limit = 1 << 24;

// A world value that is not a number has no pixel; only a model fault gives one, and it stops
// the drawing like the other floating-point faults.
int to_pixel(extended value) {
    if (std::isnan(value))
        throw EInvalidOp();
    return static_cast<int>(round_even(std::clamp(value, -pixel_limit, pixel_limit)));
}

// The axis value of a world value: its logarithm on a logarithmic axis. A value that is not a
// number is refused here too, before the logarithm would place it where 1 is.
extended axis_value(bool logarithmic, double v) {
    if (std::isnan(v))
        throw EInvalidOp();
    return scale_value(logarithmic, v);
}

int axis_line_colour() {
    return rgb(80, 80, 200);
}
int axis_label_colour() {
    return rgb(150, 150, 250);
}
} // namespace

TAbstractForm::TAbstractForm(const QString& caption, int outer_width, int outer_height)
    : Form(caption, outer_width, outer_height) {
    set_color(0);
    // The plot takes the keyboard focus when clicked or reached with Tab, for its zoom and pan
    // keys.
    client()->setFocusPolicy(Qt::StrongFocus);
    client()->installEventFilter(this);
    client()->setToolTip(view_keys_hint());
}

QString view_keys_hint() {
    return QStringLiteral(
        "Home fit view \u00b7 + / - zoom \u00b7 arrow keys pan \u00b7 wheel zoom \u00b7 drag pan");
}

double min_view_span(double a, double b) {
    const double end = std::max(std::fabs(a), std::fabs(b));
    const double ulp = std::nextafter(end, std::numeric_limits<double>::infinity()) - end;
    return 256 * ulp;
}

TAbstractForm::~TAbstractForm() = default;

TheoryLine& TAbstractForm::theory_line() {
    if (!theory_line_)
        theory_line_ = std::make_unique<TheoryLine>(*this);
    return *theory_line_;
}

int TAbstractForm::integerx(double x) const {
    const extended s = axis_value(log_x, x);
    return to_pixel((s - view_left) / (static_cast<extended>(view_right) - view_left) *
                        (frame_right - frame_left) +
                    frame_left);
}

int TAbstractForm::integery(double y) const {
    const extended s = axis_value(log_y, y);
    return to_pixel((s - view_top) / (static_cast<extended>(view_bottom) - view_top) *
                        (frame_bottom - frame_top) +
                    frame_top);
}

double TAbstractForm::realx(int column) const {
    const extended v = view_left + static_cast<extended>(column - frame_left) /
                                       (frame_right - frame_left) *
                                       (static_cast<extended>(view_right) - view_left);
    return static_cast<double>(v);
}

double TAbstractForm::realy(int row) const {
    const extended v = view_top + static_cast<extended>(row - frame_top) /
                                      (frame_bottom - frame_top) *
                                      (static_cast<extended>(view_bottom) - view_top);
    return static_cast<double>(v);
}

double TAbstractForm::pixel_width() const {
    return (view_right - view_left) / (frame_right - frame_left);
}

void TAbstractForm::note_axis_point(double x, double y, PixelReach reach) {
    drawn_.add(x, y, reach);
}

void TAbstractForm::note_drawn(double x, double y, PixelReach reach) {
    note_axis_point(static_cast<double>(axis_value(log_x, x)),
                    static_cast<double>(axis_value(log_y, y)), reach);
}

void TAbstractForm::note_line_to(double x, double y, int width) {
    // A wide pen reaches half its width either side of the line.
    const int half = std::max(width, 1) / 2;
    const PixelReach reach{half, half, half, half};
    const double ax = static_cast<double>(axis_value(log_x, x));
    const double ay = static_cast<double>(axis_value(log_y, y));
    if (pen_placed_)
        note_axis_point(pen_x_, pen_y_, reach);
    note_axis_point(ax, ay, reach);
    pen_placed_ = true;
    pen_x_ = ax;
    pen_y_ = ay;
}

void TAbstractForm::moveto(double x, double y) {
    canvas().move_to(integerx(x), integery(y));
    // Nothing is drawn yet: the point counts once a line starts from it.
    pen_placed_ = true;
    pen_x_ = static_cast<double>(axis_value(log_x, x));
    pen_y_ = static_cast<double>(axis_value(log_y, y));
}

void TAbstractForm::lineto(int colour, int width, double x, double y) {
    canvas().pen.color = colour;
    canvas().pen.width = width;
    canvas().line_to(integerx(x), integery(y));
    note_line_to(x, y, width);
}

void TAbstractForm::drawline(int colour, int width, double x1, double y1, double x2, double y2) {
    canvas().pen.color = colour;
    canvas().pen.width = width;
    moveto(x1, y1);
    canvas().line_to(integerx(x2), integery(y2));
    note_line_to(x2, y2, width);
}

void TAbstractForm::drawcross(int colour, int half, double x, double y) {
    Canvas& c = canvas();
    c.pen.color = colour;
    c.pen.width = 1;
    const int X = integerx(x);
    const int Y = integery(y);
    c.move_to(X - half, Y - half);
    c.line_to(X + half + 1, Y + half + 1);
    c.move_to(X + half, Y - half);
    c.line_to(X - half - 1, Y + half + 1);
    note_drawn(x, y, PixelReach{half, half, half, half});
}

void TAbstractForm::drawbox(int pen_colour, int fill_colour, double x, double y, int half) {
    Canvas& c = canvas();
    c.pen.color = pen_colour;
    c.pen.width = 1;
    c.brush.color = fill_colour;
    const int X = integerx(x);
    const int Y = integery(y);
    c.rectangle(X - half, Y - half, X + half, Y + half);
    // The rectangle covers X - half .. X + half - 1.
    const int after = std::max(half - 1, 0);
    note_drawn(x, y, PixelReach{half, after, half, after});
}

void TAbstractForm::string_box(int colour, const QString& text, double x, double y,
                               bool coloured_text, int line, bool centre_across, bool centre_down) {
    const PixelReach reach = write_label(colour, text, integerx(x), integery(y), coloured_text,
                                         line, centre_across, centre_down);
    note_drawn(x, y, reach);
}

// The label's point is known here only as a pixel: the drawn extent gets the axis values at
// that pixel.
void TAbstractForm::label_at(int colour, const QString& text, int X, int Y, bool coloured_text,
                             int line, bool centre_across, bool centre_down) {
    const PixelReach reach =
        write_label(colour, text, X, Y, coloured_text, line, centre_across, centre_down);
    note_axis_point(realx(X), realy(Y), reach);
}

PixelReach TAbstractForm::write_label(int colour, const QString& text, int X, int Y,
                                      bool coloured_text, int line, bool centre_across,
                                      bool centre_down) {
    const int point_x = X;
    const int point_y = Y;
    Canvas& c = canvas();
    c.font.size = label_font_size != 0 ? label_font_size : CanvasFont{}.size;
    c.font.bold = label_bold;
    c.font.italic = false;
    c.font.underline = false;
    if (coloured_text) {
        c.font.color = colour;
        c.brush.color = 0;
    } else {
        c.font.color = 0;
        c.brush.color = colour;
    }
    const int w = c.text_width(text);
    const int h = c.text_height(text);
    if (centre_across)
        X -= w / 2;
    if (centre_down)
        Y -= h / 2;
    c.brush.style = BrushStyle::Solid;
    const int top = Y + line * h;
    c.text_out(X, top, text);
    // The text covers X .. X + w - 1 and top .. top + h - 1; a label wholly beside its point
    // reaches no way back past it.
    return PixelReach{std::max(point_x - X, 0), std::max(X + w - 1 - point_x, 0),
                      std::max(point_y - top, 0), std::max(top + h - 1 - point_y, 0)};
}

void TAbstractForm::number_box(int colour, bool coloured_text, double x, double y, double value,
                               int line, bool centre_across, bool centre_down, int decimals) {
    string_box(colour, fixed_text(value, decimals), x, y, coloured_text, line, centre_across,
               centre_down);
}

const QString& TAbstractForm::fixed_text(double value, int decimals) {
    // Windows relabel thousands of nodes with the same values at every zoom step: each value's
    // text is formatted once. The locale's separators are fixed for the run.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const auto key = std::make_pair(bits, decimals);
    auto found = fixed_texts_.find(key);
    if (found != fixed_texts_.end())
        return found->second;
    constexpr std::size_t capacity = 20000;
    if (fixed_texts_.size() >= capacity)
        fixed_texts_.clear();
    return fixed_texts_.emplace(key, float_to_fixed(value, 5, decimals)).first->second;
}

void TAbstractForm::start_drawing_record() {
    drawn_.clear();
    pen_placed_ = false;
}

void TAbstractForm::draw_standard_axes() {
    // A paint starts here: the record of what it draws starts afresh.
    start_drawing_record();
    draw_axes(true, canvas(), frame_left, view_left, view_right, frame_right, integery(0),
              tick_spacing, axis_line_colour(), axis_label_colour());
    draw_axes(false, canvas(), frame_top, view_top, view_bottom, frame_bottom, integerx(0),
              tick_spacing, axis_line_colour(), axis_label_colour());
}

void TAbstractForm::set_scroll_type(int item_index) {
    zoom_x = item_index == 0 || item_index == 1;
    zoom_y = item_index == 0 || item_index == 2;
}

void TAbstractForm::FormCreate() {
    zoom_x = true;
    zoom_y = true;
    log_y = false;
    log_x = false;
    label_font_size = 12;
    label_bold = false;
}

void TAbstractForm::fit_view() {
    if (drawn_.empty())
        return;
    PixelReach reach = drawn_.reach();
    // A theory line drawn in the upper half of the plot keeps its strip: the drawing is fitted
    // below it.
    if (theory_line_ && theory_line_->shown()) {
        const QRect line = theory_line_->box();
        if (!line.isEmpty() && frame_top < frame_bottom &&
            line.top() < (frame_top + frame_bottom) / 2)
            reach.up += std::max(line.bottom() + 1 - frame_top, 0);
    }
    bool changed = false;
    if (zoom_x) {
        const auto x = fit_axis(drawn_.x_low(), drawn_.x_high(),
                                AxisFrame{view_left, view_right, frame_left, frame_right},
                                reach.left, reach.right, true);
        if (x) {
            view_left = x->first;
            view_right = x->second;
            changed = true;
        }
    }
    if (zoom_y) {
        // Rows grow downwards: world y usually falls as the row grows.
        const auto y = fit_axis(drawn_.y_low(), drawn_.y_high(),
                                AxisFrame{view_top, view_bottom, frame_top, frame_bottom}, reach.up,
                                reach.down, false);
        if (y) {
            view_top = y->first;
            view_bottom = y->second;
            changed = true;
        }
    }
    if (changed)
        repaint_now();
}

void TAbstractForm::FormResize() {
    frame_right = client_width();
    frame_bottom = client_height();
    repaint_now();
}

void TAbstractForm::FormMouseDown(MouseButton, ShiftState, int X, int Y) {
    drag_start_x = X;
    drag_start_y = Y;
    dragging = true;
}

void TAbstractForm::FormMouseUp(MouseButton, ShiftState, int X, int Y) {
    if (!dragging)
        return;
    dragging = false;
    TAbstractForm::pan_by(X - drag_start_x, Y - drag_start_y);
}

void TAbstractForm::pan_by(int pixels_x, int pixels_y) {
    const double dx = pixels_x;
    const double dy = pixels_y;
    const double sx = -dx / (frame_right - frame_left) * (view_right - view_left);
    const double sy = -dy / (frame_bottom - frame_top) * (view_bottom - view_top);
    // A degenerate frame has no pan; the view is kept rather than turned into NaN.
    if (std::isfinite(sx)) {
        view_left += sx;
        view_right += sx;
    }
    if (std::isfinite(sy)) {
        view_top += sy;
        view_bottom += sy;
    }
    repaint_now();
}

void TAbstractForm::FormMouseWheel(ShiftState, int wheel_delta, QPoint screen_pos, bool&) {
    const QPoint anchor = screen_to_client(screen_pos);
    zoom_about(wheel_delta, anchor.x(), anchor.y());
}

void TAbstractForm::zoom_about(int wheel_delta, int mx, int my) {
    // f < 0 shrinks each zoomed span to (1 + f) of itself about the anchor (zoom in).
    const double f = -wheel_delta * 0.0002;
    // A zoom in stops short of a span of a few representable steps, where the next steps in
    // and all steps out would round to nothing.
    const auto keeps_span = [f](double a, double b) {
        return std::isfinite(a) && std::isfinite(b) &&
               (f >= 0 || std::fabs(b - a) >= min_view_span(a, b));
    };
    if (zoom_x) {
        const double w = view_right - view_left;
        const double span = frame_right - frame_left;
        const double left = view_left - f * w * (mx - frame_left) / span;
        const double right = view_right + f * w * (frame_right - mx) / span;
        if (keeps_span(left, right)) {
            view_left = left;
            view_right = right;
        }
    }
    if (zoom_y) {
        const double v = view_top - view_bottom;
        const double span = frame_top - frame_bottom;
        const double top = view_top + f * v * (frame_top - my) / span;
        const double bottom = view_bottom - f * v * (my - frame_bottom) / span;
        if (keeps_span(top, bottom)) {
            view_top = top;
            view_bottom = bottom;
        }
    }
    repaint_after_zoom();
}

void TAbstractForm::repaint_after_zoom() {
    if (hold_repaint_)
        repaint_held_ = true;
    else
        repaint_now();
}

// Wheel events reach the client area one by one; each is queued here and the queue is handed
// over from a call posted behind the first. Events that the event loop already holds are
// delivered before that call, so they all join the same run.
bool TAbstractForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != client())
        return Form::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        auto* e = static_cast<QWheelEvent*>(event);
        const int delta = e->angleDelta().y();
        if (delta == 0)
            return false;
        queue_wheel_step(
            {shift_state_of(e->modifiers(), e->buttons()), delta, e->globalPosition().toPoint()});
        e->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        return key_pressed(e->key(), e->modifiers());
    }
    return Form::eventFilter(watched, event);
}

// The plot comes last in the Tab order, so that a window opens with the focus on its first
// control as before, and Tab reaches the plot after the controls.
void TAbstractForm::showEvent(QShowEvent* event) {
    if (!plot_tab_placed_) {
        plot_tab_placed_ = true;
        QWidget* last = nullptr;
        for (QWidget* w = client()->nextInFocusChain(); w && w != client();
             w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && client()->isAncestorOf(w))
                last = w;
        if (last)
            QWidget::setTabOrder(last, client());
    }
    Form::showEvent(event);
    if (fit_when_shown_) {
        fit_when_shown_ = false;
        dispatch([this] { fit_view(); });
    }
}

void TAbstractForm::set_view(double left, double right, double bottom, double top) {
    view_left = left;
    view_right = right;
    view_bottom = bottom;
    view_top = top;
    fit_when_shown_ = false;
}

void TAbstractForm::queue_wheel_step(const WheelStep& step) {
    pending_wheel_.push_back(step);
    if (pending_wheel_.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { deliver_wheel_steps(); }, Qt::QueuedConnection);
}

void TAbstractForm::deliver_wheel_steps() {
    std::vector<WheelStep> steps;
    steps.swap(pending_wheel_);
    // A run that starts while another is delivered (an error box waits for the user in the
    // middle of it) leaves the repaint to the outer run.
    const bool outer_run = hold_repaint_;
    hold_repaint_ = true;
    if (!outer_run)
        repaint_held_ = false;
    for (const WheelStep& step : steps) {
        bool handled = false;
        dispatch([&] { FormMouseWheel(step.shift, step.delta, step.screen_pos, handled); });
    }
    hold_repaint_ = outer_run;
    if (!outer_run && repaint_held_) {
        repaint_held_ = false;
        repaint_now();
    }
}

// + (or the = key it shares) zooms in and - zooms out about the middle of the frame, as a
// wheel notch there; an arrow shows what lies that way, as a drag the other way; Home fits the
// view to the drawing. Keys held with Ctrl, Alt or Meta are left to the window's shortcuts.
bool TAbstractForm::key_pressed(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    int notch = 0;
    int dx = 0;
    int dy = 0;
    switch (key) {
    case Qt::Key_Home:
        dispatch([this] { fit_view(); });
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        notch = 120;
        break;
    case Qt::Key_Minus:
        notch = -120;
        break;
    case Qt::Key_Left:
        dx = key_pan_pixels;
        break;
    case Qt::Key_Right:
        dx = -key_pan_pixels;
        break;
    case Qt::Key_Up:
        dy = key_pan_pixels;
        break;
    case Qt::Key_Down:
        dy = -key_pan_pixels;
        break;
    default:
        return false;
    }
    if (notch != 0) {
        // Joins the wheel steps' queue, so that repeats of a held key that arrive while a
        // picture is drawn make one repaint between them, as wheel notches do.
        const QPoint middle((frame_left + frame_right) / 2, (frame_top + frame_bottom) / 2);
        queue_wheel_step({ShiftState{}, notch, client()->mapToGlobal(middle)});
    } else {
        dispatch([&] { pan_by(dx, dy); });
    }
    return true;
}
