#pragma once

#include "platform/form.h"
#include "plot/drawn_extent.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class TheoryLine;

// The base of every plot window: a black window on which the derived window draws in world
// coordinates. It keeps the view (the world rectangle view_left..view_right x
// view_bottom..view_top shown on the client pixels frame_left..frame_right x
// frame_top..frame_bottom), maps between world and pixels, offers drawing primitives in world
// coordinates, and gives every plot window wheel zoom about the mouse, drag pan and following
// the window's size. With the keyboard focus, + and - zoom about the middle of the frame as a
// wheel notch does, the arrow keys pan as a 16-pixel drag does, and Home fits the view to what
// the window has drawn (fit_view).
//
// Each paint keeps a record of what it draws (drawn_extent): the primitives below add the
// points they draw, with the reach of their marks and labels in pixels, and a window that
// draws on the canvas itself adds its points with note_drawn. The record starts afresh when
// the paint draws the standard axes, which every plot window's paint does first; the axes are
// not part of it.
//
// Wheel events already queued for a window are taken together: each is handed to
// FormMouseWheel in turn and the view follows every one of them, but the window is repainted
// once, after the last. A burst of notches over a slow picture then costs one repaint.
//
// Mapping, evaluated afresh in extended precision on every call, halves to the even pixel:
//   column = round((s - view_left) / (view_right - view_left) * (frame_right - frame_left)
//                  + frame_left),  s = x, or ln x on a logarithmic axis (0 for x <= 0),
// and likewise for rows.
class TAbstractForm : public Form {
    Q_OBJECT

  public:
    TAbstractForm(const QString& caption = QStringLiteral("AbstractForm"), int outer_width = 321,
                  int outer_height = 257);
    ~TAbstractForm() override;

    double view_top = 0;
    double view_bottom = 0;
    double view_left = 0;
    double view_right = 0;
    int frame_top = 0;
    int frame_bottom = 0;
    int frame_left = 0;
    int frame_right = 0;
    bool zoom_x = false;
    bool zoom_y = false;
    bool dragging = false;
    int drag_start_x = 0;
    int drag_start_y = 0;
    int tick_spacing = 0;
    bool log_y = false;
    bool log_x = false;
    int label_font_size = 0; // points; 0 draws labels at the platform's default height
    bool label_bold = false;

    int integerx(double x) const;
    int integery(double y) const;
    double realx(int column) const;
    double realy(int row) const;
    // World x units per pixel column.
    double pixel_width() const;

    void moveto(double x, double y);
    void lineto(int colour, int width, double x, double y);
    void drawline(int colour, int width, double x1, double y1, double x2, double y2);
    // A diagonal cross over the square of half-width `half` about the point.
    void drawcross(int colour, int half, double x, double y);
    // A filled square of half-width `half` about the point, outlined in the pen colour.
    void drawbox(int pen_colour, int fill_colour, double x, double y, int half);
    // A label at the point: coloured text on black, or black text on a box of `colour`;
    // `line` moves it by whole text heights; it may be centred across and down on the point.
    void string_box(int colour, const QString& text, double x, double y, bool coloured_text,
                    int line, bool centre_across, bool centre_down);
    // The value in fixed notation (precision 5, `decimals` decimals) as a string_box.
    void number_box(int colour, bool coloured_text, double x, double y, double value, int line,
                    bool centre_across, bool centre_down, int decimals);
    // string_box at the pixel (X, Y) of an already mapped point.
    void label_at(int colour, const QString& text, int X, int Y, bool coloured_text, int line,
                  bool centre_across, bool centre_down);
    // The number_box text of a value: fixed notation, precision 5.
    const QString& fixed_text(double value, int decimals);

    // Starts the record of what this paint draws, for a window whose paint does not begin with
    // the standard axes.
    void start_drawing_record();

    // The standard axis pair crossing at the world origin: x along the row of y = 0 over the
    // whole view, y along the column of x = 0, ticks tick_spacing pixels apart.
    void draw_standard_axes();

    // Sets zoom_x and zoom_y from a "Scroll type" item: 0 both axes, 1 x only, 2 y only.
    void set_scroll_type(int item_index);

    // What has been drawn since the standard axes of the last paint, in axis values.
    const DrawnExtent& drawn_extent() const { return drawn_; }
    // A point (world coordinates) that the window drew on the canvas itself, with how far its
    // mark reaches beyond it in pixels: fit_view frames it as it frames the primitives.
    void note_drawn(double x, double y, PixelReach reach = {});
    // "Fit view" (the Home key): the view of each axis the wheel zooms (zoom_x, zoom_y) becomes
    // the drawn extent with fit_margin of its span free on each side and room for the marks
    // and labels (and below a theory line at the top), then the window repaints. A window that has
    // drawn nothing keeps its view and is not repainted. A window whose axes follow rules of their
    // own overrides it to match.
    virtual void fit_view();
    // The window opens on the fit of its first picture: the first time it is shown, its view is
    // fitted once after the paint.
    void fit_view_when_first_shown() { fit_when_shown_ = true; }
    // Sets the view as a saved one had it; the fit of the first showing no longer happens.
    void set_view(double left, double right, double bottom, double top);

    void FormCreate() override;
    void FormResize() override;
    void FormMouseDown(MouseButton button, ShiftState shift, int X, int Y) override;
    void FormMouseUp(MouseButton button, ShiftState shift, int X, int Y) override;
    void FormMouseWheel(ShiftState shift, int wheel_delta, QPoint screen_pos,
                        bool& handled) override;

    // The zoom about a client point, as one wheel event of `wheel_delta` there does. A span is
    // never narrowed below min_view_span, so that zooming out again always widens it.
    void zoom_about(int wheel_delta, int mx, int my);
    // The pan of a drag by (dx, dy) pixels, then a repaint: the world point under the drag's
    // start ends under its end. The arrow keys pan through it; a window whose drag pans only
    // some axes overrides it to match.
    virtual void pan_by(int dx, int dy);

    // Pixels that one arrow key pans.
    static constexpr int key_pan_pixels = 16;

    // The line that shows what theory gives beside the window's estimate (plot/theory_line.h).
    // Made, with its Ctrl+T action, on first use: a window that has one asks for it when it is
    // constructed.
    TheoryLine& theory_line();
    // The theory line when the window has made one, else null.
    const TheoryLine* theory_line_if_made() const { return theory_line_.get(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct WheelStep {
        ShiftState shift;
        int delta;
        QPoint screen_pos;
    };
    // Queues a notch (of the wheel, or of the + and - keys) for the next run of
    // deliver_wheel_steps, which applies every queued notch and then repaints once.
    void queue_wheel_step(const WheelStep& step);
    void deliver_wheel_steps();
    bool key_pressed(int key, Qt::KeyboardModifiers modifiers);
    void repaint_after_zoom();
    // Adds a point in axis values to the drawn extent.
    void note_axis_point(double x, double y, PixelReach reach);
    // Adds the end of a line and, when a moveto or an earlier line placed the pen, its start.
    void note_line_to(double x, double y, int width);
    // Writes a label with its top-left corner placed from the pixel (X, Y) as string_box does;
    // the result is how far the label reaches beyond that pixel.
    PixelReach write_label(int colour, const QString& text, int X, int Y, bool coloured_text,
                           int line, bool centre_across, bool centre_down);

    DrawnExtent drawn_;
    // Where the pen stands in axis values, when a primitive placed it.
    bool pen_placed_ = false;
    double pen_x_ = 0;
    double pen_y_ = 0;
    bool fit_when_shown_ = false;

    std::vector<WheelStep> pending_wheel_;
    bool hold_repaint_ = false; // a queued run of wheel steps repaints after its last
    bool repaint_held_ = false;
    bool plot_tab_placed_ = false;

    struct KeyHash {
        std::size_t operator()(const std::pair<std::uint64_t, int>& k) const {
            // The bits of round values differ only in their top bits: mixed (splitmix64's
            // finaliser) so that every bit of the key reaches the bucket index.
            std::uint64_t z =
                k.first + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(k.second + 1);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            return static_cast<std::size_t>(z ^ (z >> 31));
        }
    };
    std::unordered_map<std::pair<std::uint64_t, int>, QString, KeyHash> fixed_texts_;
    std::unique_ptr<TheoryLine> theory_line_;
};

// The plot's tooltip line that names the view keys.
QString view_keys_hint();

// The narrowest span a zoom leaves between two view ends a and b: 256 units in the last place
// of the larger end (at least the centre's). One notch out widens a span by 2.4 %, so from
// there it moves an end by at least 6 representable steps: zooming out always works again.
double min_view_span(double a, double b);

extern TAbstractForm* AbstractForm;
