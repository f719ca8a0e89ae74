#include "plot/theory_line.h"

#include "numeric/colour.h"
#include "platform/convert.h"
#include "platform/user_settings.h"
#include "plot/abstract_form.h"
#include "plot/axes.h"

#include <QAction>
#include <QKeySequence>

#include <algorithm>
#include <array>
#include <vector>

namespace {
// Space between the line's box and the plot's edges or the axes, and around the text inside the
// box, in pixels.
constexpr int margin = 4;
constexpr int pad_x = 3;
constexpr int pad_y = 1;

// Where the user's choice for the window is remembered.
QString shown_key(const TAbstractForm& form) {
    return QStringLiteral("theory_line/") + form.windowTitle();
}
} // namespace

TheoryLine::TheoryLine(TAbstractForm& form) : form_(form) {
    shown_ = user_settings().value(shown_key(form), true).toBool();
    action_ = new QAction(QStringLiteral("Theory line"), &form);
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setCheckable(true);
    action_->setChecked(shown_);
    form.addAction(action_);
    QObject::connect(action_, &QAction::triggered, &form, [this](bool checked) {
        set_shown(checked);
        QSettings settings = user_settings();
        settings.setValue(shown_key(form_), checked);
        form_.repaint_now();
    });
}

TheoryLine::~TheoryLine() = default;

int TheoryLine::colour() {
    // A light rose that no window uses for its own drawing, readable on black.
    return rgb(255, 150, 230);
}

void TheoryLine::set_shown(bool shown) {
    shown_ = shown;
    action_->setChecked(shown);
}

void TheoryLine::begin() {
    text_.clear();
    box_ = QRect();
    keep_clear_.clear();
    axes_font_ = form_.canvas().font;
    set_description(QString());
}

void TheoryLine::show(const QString& text) {
    Canvas& c = form_.canvas();
    const Brush saved_brush = c.brush;
    // Shown again outside a paint (a window that draws as it computes): the old line goes first.
    if (!box_.isEmpty()) {
        c.brush = Brush{form_.color(), BrushStyle::Solid};
        c.fill_rect(box_.left(), box_.top(), box_.right() + 1, box_.bottom() + 1);
    }
    text_ = text;
    box_ = QRect();
    set_description(shown_ ? text : QString());
    QString drawn = text;
    if (shown_ && !text.isEmpty()) {
        box_ = place(box_size(text));
        // Too long for the plot: the longest beginning that fits, ending in an ellipsis.
        int fits = 0;
        int too_long = static_cast<int>(text.size());
        while (box_.isEmpty() && too_long - fits > 1) {
            const int middle = (fits + too_long) / 2;
            const QString shorter = text.left(middle) + QStringLiteral("\u2026");
            if (place(box_size(shorter)).isEmpty()) {
                too_long = middle;
            } else {
                fits = middle;
                drawn = shorter;
            }
        }
        if (box_.isEmpty() && fits > 0)
            box_ = place(box_size(drawn));
    }
    if (!box_.isEmpty()) {
        c.brush = Brush{0, BrushStyle::Solid};
        c.fill_rect(box_.left(), box_.top(), box_.right() + 1, box_.bottom() + 1);
        draw_text(drawn);
    }
    c.brush = saved_brush;
}

// In the canvas's default face and size, on the black box already drawn.
void TheoryLine::draw_text(const QString& text) {
    Canvas& c = form_.canvas();
    const CanvasFont saved_font = c.font;
    c.font = line_font();
    c.brush.style = BrushStyle::Clear;
    // Each estimate gives a new text: drawn without filling the canvas's store of label texts.
    c.text_out_once(box_.left() + pad_x, box_.top() + pad_y, text);
    c.font = saved_font;
}

CanvasFont TheoryLine::line_font() {
    CanvasFont font;
    font.color = colour();
    return font;
}

void TheoryLine::keep_clear(const QRect& area) {
    keep_clear_.push_back(area);
}

QSize TheoryLine::box_size(const QString& text) const {
    Canvas& c = form_.canvas();
    const CanvasFont saved_font = c.font;
    c.font = line_font();
    const QSize size(c.text_width(text) + 2 * pad_x, c.text_height(text) + 2 * pad_y);
    c.font = saved_font;
    return size;
}

void TheoryLine::set_description(const QString& text) {
    if (form_.client()->accessibleDescription() != text)
        form_.client()->setAccessibleDescription(text);
}

// The axes cross the plot as two bands: the row of y = 0 with its tick marks and the labels
// below it, and the column of x = 0 with its tick marks and the labels to its right. The line
// goes into the top-right corner, or the first other place that misses both bands and the areas
// the window keeps clear: left of the vertical band, below or above the horizontal one, below
// a kept area, or at the bottom of the plot.
QRect TheoryLine::place(QSize size) {
    Canvas& c = form_.canvas();
    const int left = std::max(form_.frame_left, 0);
    const int top = std::max(form_.frame_top, 0);
    const int right = std::min(form_.frame_right, c.width()); // exclusive
    const int bottom = std::min(form_.frame_bottom, c.height());

    const CanvasFont saved_font = c.font;
    c.font = axes_font_;
    const int label_height = c.text_height(QStringLiteral("0"));
    int label_width = 0;
    for_each_tick(form_.frame_top, form_.view_top, form_.view_bottom, form_.frame_bottom,
                  form_.tick_spacing, [&](int, const QString& label) {
                      label_width = std::max(label_width, c.text_width(label));
                  });
    c.font = saved_font;

    const int x0 = form_.integerx(0);
    const int y0 = form_.integery(0);
    // Columns and rows taken by the axes, both ends included.
    const int vertical_first = x0 - 2;
    const int vertical_last = x0 + 3 + label_width;
    const int horizontal_first = y0 - 2;
    const int horizontal_last = y0 + 3 + label_height;

    // Nearest the top first.
    std::vector<int> tops = {top + margin};
    for (const QRect& r : keep_clear_)
        tops.push_back(r.bottom() + 1 + margin);
    tops.push_back(horizontal_last + 1 + margin);
    tops.push_back(horizontal_first - margin - size.height());
    tops.push_back(bottom - margin - size.height());
    const std::array<int, 2> rights = {right - margin, vertical_first - margin};
    for (int t : tops)
        for (int r : rights) {
            const QRect box(r - size.width(), t, size.width(), size.height());
            const bool inside = box.left() >= left && box.right() < right && box.top() >= top &&
                                box.bottom() < bottom;
            const bool meets_vertical =
                standard_axes_ && box.right() >= vertical_first && box.left() <= vertical_last;
            const bool meets_horizontal =
                standard_axes_ && box.bottom() >= horizontal_first && box.top() <= horizontal_last;
            const bool meets_other = std::any_of(keep_clear_.begin(), keep_clear_.end(),
                                                 [&](const QRect& o) { return o.intersects(box); });
            if (inside && !meets_vertical && !meets_horizontal && !meets_other)
                return box;
        }
    return {};
}

QString theory_number(extended value, int significant) {
    return float_to_general(value, significant);
}
