#pragma once

#include "models/portfolio/model/mean_var_cache.h"
#include "models/portfolio/model/portfolio_session.h"
#include "models/portfolio/ui/frontier_curve_ui.h"
#include "models/portfolio/ui/portfolio_cloud_ui.h"
#include "plot/abstract_form.h"

#include <QString>

class CsvTable;
class PushButton;
class CheckBox;
class EditBox;
class Label;
class Panel;
class RadioGroup;
class SpinEdit;
class Timer;

// The mean-variance plane: standard deviation across, expected return up, both in percent.
// It draws the session's assets and portfolios, and its "Risk free rate" box is where the
// session reads the rate. The mouse places, deletes, moves assets and selects a portfolio for
// the weights window; the buttons make random portfolios and search towards the efficient
// frontier. The plot's tooltip says what each mark and colour is, and names the asset or
// portfolio under the mouse.
class TMeanVarForm : public TAbstractForm {
    Q_OBJECT

  public:
    explicit TMeanVarForm(PortfolioSession& session);
    ~TMeanVarForm() override;
    // The model's state, shared with the sibling windows.
    PortfolioSession& session;

    Panel* TopPanel;
    RadioGroup* RadioGroup1; // "Mode"
    CheckBox* CheckBox1;     // "Risk free asset present"
    Label* Label1;
    EditBox* Edit1; // "Risk free rate", percent
    Label* Label2;
    PushButton* Button1; // "Random portfolio"
    PushButton* Button2; // "Multiple portfolios"
    SpinEdit* SpinEdit1; // count for "Multiple portfolios"
    PushButton* Button3; // "Clear portfolios"
    Label* Label3;
    SpinEdit* SpinEdit2; // red of new portfolios
    Label* Label4;
    SpinEdit* SpinEdit4; // green of new portfolios
    Label* Label5;
    SpinEdit* SpinEdit3; // blue of new portfolios
    PushButton* Button4; // "Evolve 1"
    PushButton* Button5; // "Evolve 2"
    Timer* Timer1;       // the "Evolve 2" search while it runs, 1 ms

    enum Mode { EnterAsset = 0, DeleteAsset = 1, MoveAsset = 2, SelectAsset = 3 };

    int moving_asset = 0; // picked by the last press in "Move asset" mode
    // The exact efficient frontier, drawn with the theory line.
    FrontierCurve frontier_curve;
    // The portfolios' means and sds of the last repaint with the inputs they came from, and the
    // picture of their crosses: a repaint computes and draws again only what changed.
    MeanVarCache mean_var_cache;
    PortfolioCloud portfolio_cloud;

    int asset_count() const;
    int portfolio_count() const;

    void FormCreate() override;
    void FormPaint() override;
    void FormMouseDown(MouseButton button, ShiftState shift, int X, int Y) override;
    void FormMouseUp(MouseButton button, ShiftState shift, int X, int Y) override;

    // The nearest asset or portfolio to a client pixel, however far; 1 when there is none.
    int close_asset(int X, int Y) const;
    int close_portfolio(int X, int Y) const;

    // The "Risk free rate" box as a number; throws the conversion error for a text that is not
    // one. The session reads the rate through it.
    double read_rate();
    // After the assets, their correlations or the risk-free choice changed: while the theory
    // line is shown the window repaints, so that the frontier, the portfolios it is measured
    // against and the line all stand for the new table at once.
    void assets_changed();

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Timer1Timer();

    // The assets and the portfolios, for "Save numbers".
    CsvTable numbers_table() const;

    // The tooltip line for a client pixel: the asset or portfolio whose cross is within a few
    // pixels of it, with its mean and standard deviation; empty when there is none.
    QString hover_text(int X, int Y) const;
    // The tooltip lines that say what each mark and colour of the plane is.
    static QString marks_legend();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What another window changed in the session: new correlations move the frontier, a
    // portfolio defined in the weights window gets its cross.
    void follow(const PortfolioSession::Changes& changes);
    // A portfolio's cross, half-size 4, in its colour at (sd, mean).
    void draw_portfolio(const Tportfolio& p);
    // Every portfolio of the list, recomputed and drawn, as draw_portfolio would one by one.
    void draw_portfolios();
    // What the theory line says is out of date at the current rate; empty when nothing is.
    QString stale_note() const;

    QString rate_text_; // the "Risk free rate" text last converted, and its value
    double rate_value_ = 0;
    bool rate_text_valid_ = false;
};

extern TMeanVarForm* MeanVarForm;
