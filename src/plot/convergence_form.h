#pragma once

#include "plot/abstract_form.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class Panel;

// One series of points on a convergence chart, in the order of its x values.
struct ConvergenceSeries {
    QString name;          // its name in the legend and in the CSV table: "odd n", "explicit"
    int colour = 0xFFFFFF; // canvas colour (red + 256 green + 65536 blue)
    std::vector<double> x;
    std::vector<double> value;
    // Standard error of each value; empty for an exact value. A band of ±2 standard errors is
    // drawn about the series in a darker shade of its colour.
    std::vector<double> error;
    bool joined = true;  // a line through the points
    bool marked = false; // a small cross at each point
};

// A vertical line across the chart at x, labelled at its top: a stability bound.
struct ConvergenceMark {
    double x = 0;
    QString label;
};

// What a convergence chart shows: series against one parameter, the limit as a horizontal line,
// marks on the x axis, and the theory line's text. Points that are not finite (a diverging grid
// past its overflow) are left out of the drawing and written as they are nowhere: the series
// should end at its last finite point and its theory text say that it diverges.
struct ConvergenceChart {
    QString x_name = QStringLiteral("n");     // axis and CSV column: "n", "dS", "dt", "runs", "k"
    QString y_name = QStringLiteral("value"); // "value", "|error|"
    bool log_x = false;
    bool log_y = false;
    std::vector<ConvergenceSeries> series;
    std::optional<double> reference; // the limit the values approach
    QString reference_name;          // "Black–Scholes", "closed form"
    std::vector<ConvergenceMark> marks;
    QString theory; // the theory line: what the chart compares and the observed order
};

// A companion window that shows how a window's estimate approaches its theory value as a
// parameter of the method grows or shrinks. It is a plot window like the others: axes along the
// left and bottom of the plot with ticks at nice values (decades on a logarithmic axis), wheel
// zoom, drag pan, Home fits, the theory line (Ctrl+T), and Ctrl+S / Ctrl+C / Ctrl+Shift+S save
// the picture and the points (a row per point: series, x, value, error, reference).
//
// A derived window puts its own controls on TopPanel, and computes the chart from its source
// window's parameters in compute(). It is recomputed when it opens, when the source window has
// repainted (source_changed, called by the source after its paint) and when one of its own
// controls asks (recompute). An error from compute() does not open an error box: the chart is
// emptied and the theory line says "Cannot compute: " and the error's text, so that a source
// window with a bad box does not raise a second box on every repaint.
class ConvergenceForm : public TAbstractForm {
    Q_OBJECT

  public:
    // `panel_height` 0 gives no panel.
    ConvergenceForm(const QString& caption, const QString& file_stem, int panel_height,
                    int outer_width = 640, int outer_height = 480);
    ~ConvergenceForm() override;

    Panel* TopPanel = nullptr;

    // The chart from the source window's parameters as they stand now. Throws Exception with a
    // clear text when it cannot be computed.
    virtual ConvergenceChart compute() = 0;

    // The source window repainted: recompute now when shown, or when next shown.
    void source_changed();
    // Computes the chart, fits the view to it and repaints.
    void recompute();
    // Shows the window, computing the chart first when it is not current.
    void open();

    // The chart on show; empty before the first computation or after an error.
    const ConvergenceChart& chart() const { return chart_; }

    void FormCreate() override;
    void FormPaint() override;
    void FormResize() override;
    void FormShow() override;

  private:
    void draw_axis_frame();
    void draw_series(const ConvergenceSeries& s);
    void draw_legend();

    QString file_stem_;
    ConvergenceChart chart_;
    bool stale_ = true;
    int panel_height_ = 0;
};

// Gives a model window the Ctrl+K shortcut ("Convergence") that runs `open`, and a line of its
// plot's tooltip that names it.
void add_convergence_key(Form& source, std::function<void()> open);
QString convergence_hint();

// The theory line's words for an observed order: "error ∝ n^-1.00".
QString order_text(const QString& x_name, double order, int decimals = 2);
