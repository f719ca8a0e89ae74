#pragma once

#include "numeric/extended.h"
#include "platform/canvas.h"

#include <QRect>
#include <QString>

#include <vector>

class QAction;
class TAbstractForm;

// One line of text in the top-right corner of a plot that says what theory gives for the
// quantity the window estimates (a closed form, a limit), so that the estimate and its limit
// are seen side by side. The window works the text out during its paint from the parameters
// its estimate used, so it follows every repaint.
//
// The line has a colour of its own on a black box, keeps clear of the standard axes' lines,
// ticks and labels, and is also the plot's accessible description, which screen readers read.
// Ctrl+T shows and hides it; the choice is remembered for the window between runs (shown until
// the user first hides it).
//
// In a paint: begin() before the axes are drawn, then show(text) once the text is known. A
// paint that stops before show() leaves neither a picture nor a description of the line.
class TheoryLine {
  public:
    explicit TheoryLine(TAbstractForm& form);
    ~TheoryLine();
    TheoryLine(const TheoryLine&) = delete;
    TheoryLine& operator=(const TheoryLine&) = delete;

    static int colour();

    bool shown() const { return shown_; }
    // Shows or hides the line from the next paint on.
    void set_shown(bool shown);
    // The Ctrl+T action of the window: toggles the line and repaints the window.
    QAction* toggle_action() const { return action_; }

    // Whether the window draws the standard axes crossing at the world origin, which the line
    // keeps clear of (true unless the window says otherwise: a chart with axes along its edges).
    void set_standard_axes(bool drawn) { standard_axes_ = drawn; }

    // Forgets the last text and notes the font the axes are about to be drawn in.
    void begin();
    // An area of this paint that the line must not cover (text the window writes on the plot).
    void keep_clear(const QRect& area);
    // Draws `text` (when shown; cut short with an ellipsis where the plot is too narrow) and
    // makes it the plot's accessible description.
    void show(const QString& text);

    // The text of this paint; empty before show().
    const QString& text() const { return text_; }
    // Where the line was drawn in this paint, its black box included; empty when not drawn.
    QRect box() const { return box_; }

  private:
    // The box of a text of the given size, right-aligned at the top of the plot and moved past
    // the axes where it would meet them; empty when no place is free.
    QRect place(QSize size);
    // The size of the box around a text in the line's font.
    QSize box_size(const QString& text) const;
    // The text in the line's colour inside box_.
    void draw_text(const QString& text);
    // The canvas's default face and size in the line's colour.
    static CanvasFont line_font();
    void set_description(const QString& text);

    TAbstractForm& form_;
    QAction* action_ = nullptr;
    bool shown_ = true;
    bool standard_axes_ = true;
    QString text_;
    QRect box_;
    CanvasFont axes_font_;
    std::vector<QRect> keep_clear_;
};

// A number as theory lines write it: at most `significant` significant digits, no trailing
// zeros, the user's decimal separator.
QString theory_number(extended value, int significant = 7);
