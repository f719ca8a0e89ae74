#pragma once

#include "models/brownian/model/brownian_csv.h"
#include "models/brownian/model/path_deviates.h"
#include "models/brownian/ui/path_drawing_ui.h"
#include "platform/control_help.h"
#include "plot/abstract_form.h"

#include <QImage>

#include <optional>
#include <vector>

class BrownianSession;
struct PathPoint;
class PushButton;
class CheckBox;
class EditBox;
class Label;
class Panel;
class RadioGroup;

// The Brownian path window: one new sample path of a random or Gaussian walk, arithmetic or
// geometric, at every repaint, with buttons that refine or coarsen the time step by Brownian
// scaling. The parameters live as text in the edit boxes and are read at each use. A step of a
// number box (Up, Down, the wheel) draws the path on the screen again from its own random
// numbers, so that only the parameter's effect shows.
class TBrownianForm : public TAbstractForm {
    Q_OBJECT

  public:
    explicit TBrownianForm(BrownianSession& session);
    // The model's state, shared with the sibling windows.
    BrownianSession& session;

    Panel* TopPanel;
    RadioGroup* RadioGroup1; // "Random walk", "Gaussian"
    CheckBox* CheckBox1;     // "Geometric"
    Label* Label1;
    EditBox* Edit1; // dt, the time step
    Label* Label2;
    EditBox* Edit2; // dx, the step size
    Label* Label3;
    EditBox* Edit3; // drift per step
    Label* Label4;
    EditBox* Edit4;      // So, the starting level
    PushButton* Button1; // "Refresh"
    PushButton* Button2; // "halve"
    PushButton* Button3; // "double"

    void FormCreate() override;
    // What each control means: its tooltip, and its name on the help page and in captions.
    std::vector<ControlHelp> help_table();
    void FormPaint() override;

    // Draws one new path from (0, So) to the first time beyond the right edge of the view.
    void draw_path();
    // Draws the path last drawn again, at the view's present scale.
    void redraw_path();
    // Walks the path on the screen again with the values in the boxes and the random numbers it
    // was drawn with (more of the same sequence where it now takes more steps), then repaints.
    // The live handler of every number box.
    void redraw_with_same_numbers();
    // Home: the view fits the path on the screen, which is drawn again in it.
    void fit_view() override;

    void Button1Click();
    void Button2Click();
    void Button3Click();

    // The points of the path last drawn, for "Save numbers".
    CsvTable numbers_table() const;

  private:
    // The path as far as the last repaint drew it.
    PathRecord drawn_path_;
    // The next paint draws drawn_path_ again rather than a new path.
    bool redraw_last_path_ = false;
    // The random numbers of the path on the screen, from the seed where it began.
    PathDeviates deviates_;
    // The path and numbers set aside by the last walk (those of the picture before it): put
    // back when a long walk is cancelled, their storage reused by the next walk otherwise.
    PathRecord spare_path_;
    PathDeviates spare_deviates_;
    // The next paint walks the path again from deviates_ rather than from new numbers.
    bool same_numbers_ = false;
    // A path seed has been loaded: the next paint (a view set with it, the window shown) draws
    // that path, unless a button asks for a new one first.
    bool replay_loaded_path_ = false;
    // Repaints with a new path: "Refresh", "halve", "double", a new walk.
    void draw_new_path();
    // Walks and draws a path from the values in the boxes; from new random numbers unless
    // same_numbers_.
    void walk_and_draw();
    // A point of the path on the canvas: the pen moves to the start and draws to each later
    // point.
    void draw_point(const PathPoint& point);
    // Draws the points of one path, in order, and notes their box: through the reduced
    // polyline of a PathDrawing for a solid thin pen, segment by segment otherwise. The
    // polyline goes to the canvas, and the box to the drawn extent, when it is destroyed.
    class PathPen {
      public:
        PathPen(TBrownianForm& form, std::int64_t points);
        ~PathPen();
        PathPen(const PathPen&) = delete;
        PathPen& operator=(const PathPen&) = delete;
        void draw(const PathPoint& point);
        // Draws points begin .. end - 1 of a path with the levels y (indexed by step), their
        // times made by repeated addition of dt from t, the time of point begin - 1 (any value
        // for begin = 0, which starts at time 0); t ends as the time of point end - 1. The
        // times increase (dt > 0 and every sum moves), so a run's earliest time is its first.
        void draw_run(std::int64_t begin, std::int64_t end, double& t, double dt, const double* y);
        // Nothing more is drawn or noted: the walk was cancelled.
        void abandon();

      private:
        TBrownianForm& form_;
        std::optional<PathDrawing> drawing_;
    };
    // The box of the points drawn since the start of the path.
    struct PathBox {
        double t_low, t_high, y_low, y_high;
    };
    PathBox path_box_{};
    bool path_box_started_ = false;
    // Adds the path's box to the paint's drawn extent, once the path is drawn or stopped.
    void note_path_box();
    // The box this paint noted, if any.
    std::optional<PathBox> noted_box_;
    // The picture the last paint left, with its view and path box: a cancelled walk puts them
    // back.
    struct Shown {
        QImage picture;
        double left = 0, right = 0, bottom = 0, top = 0;
        std::optional<PathBox> box;
    };
    Shown shown_;
    void keep_shown();
    void restore_shown();
    // Reads dt, dx and drift, applies `rescale` and writes the results back, then repaints.
    template <class Rescale> void rescale_and_repaint(Rescale rescale);
};

extern TBrownianForm* BrownianForm;

// While set, a walk long enough for the progress box stops at its first look at "Cancel" until
// it is cancelled, so that a test can press "Cancel" however fast the machine walks.
void hold_long_walks_for_tests(bool hold);
