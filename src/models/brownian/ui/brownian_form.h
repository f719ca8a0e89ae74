#pragma once

#include "models/brownian/model/brownian_csv.h"
#include "models/brownian/model/brownian_session.h"
#include "models/brownian/ui/brownian_path_pen_ui.h"
#include "plot/abstract_form.h"

#include <QImage>

#include <optional>

class PushButton;
class CheckBox;
class EditBox;
class Label;
class Panel;
class RadioGroup;

// The Brownian path window: one new sample path of a random or Gaussian walk, arithmetic or
// geometric, at every repaint, with buttons that refine or coarsen the time step by Brownian
// scaling. The parameters live as text in the edit boxes and are read at each use; the path, the
// parameters it was walked with and its random numbers live in the session. A step of a number
// box (Up, Down, the wheel) draws the path on the screen again from its own random numbers, so
// that only the parameter's effect shows.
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
    void FormPaint() override;

    // The kind of walk the radio group chooses.
    StepKind walk_kind() const;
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
    // The next paint draws the session's path again rather than walking one.
    bool redraw_last_path_ = false;
    // The next paint walks the path again from its kept numbers rather than from new ones.
    bool same_numbers_ = false;
    // Repaints with a new path: "Refresh", "halve", "double", a new walk.
    void draw_new_path();
    // Walks the session's path from the values in the boxes and draws it as it goes.
    void walk_and_draw(BrownianSession::Numbers numbers);
    // The parameters in the boxes, read in the order dt, dx, drift, So.
    PathParams read_parameters() const;
    // The box this paint noted, if any.
    std::optional<BrownianPathBox> noted_box_;
    // The picture the last paint left, with its view and path box: a cancelled walk puts them
    // back.
    struct Shown {
        QImage picture;
        double left = 0, right = 0, bottom = 0, top = 0;
        std::optional<BrownianPathBox> box;
    };
    Shown shown_;
    void keep_shown();
    void restore_shown();
    // Reads dt, dx and drift, applies `rescale` and writes the results back, then repaints.
    template <class Rescale> void rescale_and_repaint(Rescale rescale);
};

extern TBrownianForm* BrownianForm;
