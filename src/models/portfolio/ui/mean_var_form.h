#pragma once

#include "models/portfolio/model/asset_table.h"
#include "models/portfolio/model/mean_var_cache.h"
#include "models/portfolio/model/portfolio.h"
#include "models/portfolio/model/portfolio_list.h"
#include "models/portfolio/ui/frontier_curve_ui.h"
#include "models/portfolio/ui/portfolio_cloud_ui.h"
#include "platform/control_help.h"
#include "plot/abstract_form.h"

#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class PortfolioSession;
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
// It holds the asset table, the risk-free rate and the portfolio list that the weights and
// correlation windows read and change. The mouse places, deletes, moves assets and selects a
// portfolio for the weights window; the buttons make random portfolios and search towards the
// efficient frontier. The plot's tooltip says what each mark and colour is, and names the asset
// or portfolio under the mouse.
class TMeanVarForm : public TAbstractForm {
    Q_OBJECT

  public:
    explicit TMeanVarForm(PortfolioSession& session);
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
    Timer* Timer1;       // the "Evolve 2" search, 1 ms

    enum Mode { EnterAsset = 0, DeleteAsset = 1, MoveAsset = 2, SelectAsset = 3 };

    AssetTable assets;
    PortfolioList portfolios;
    double risk_free_rate = 0; // percent, as last read from Edit1
    Tportfolio trial_portfolio;
    int moving_asset = 0; // picked by the last press in "Move asset" mode
    // The exact efficient frontier, drawn with the theory line.
    FrontierCurve frontier_curve;
    // The portfolios' means and sds of the last repaint with the inputs they came from, and the
    // picture of their crosses: a repaint computes and draws again only what changed.
    MeanVarCache mean_var_cache;
    PortfolioCloud portfolio_cloud;

    int asset_count() const { return assets.asset_count; }
    int portfolio_count() const { return portfolios.count(); }

    void FormCreate() override;
    // What each control means: its tooltip, and its name on the help page and in captions.
    std::vector<ControlHelp> help_table();
    void FormPaint() override;
    void FormMouseDown(MouseButton button, ShiftState shift, int X, int Y) override;
    void FormMouseUp(MouseButton button, ShiftState shift, int X, int Y) override;

    // The nearest asset or portfolio to a client pixel, however far; 1 when there is none.
    int close_asset(int X, int Y) const;
    int close_portfolio(int X, int Y) const;

    // Reads the risk-free rate from Edit1, then recomputes the portfolio's mean and sd.
    void calc_mean_var(Tportfolio& p);
    // The "Risk free rate" box as a number; throws the conversion error for a text that is not
    // one. Sets risk_free_rate.
    double read_rate();
    // calc_mean_var, then the portfolio's cross (half-size 4) in its colour at (sd, mean).
    void show_portfolio(Tportfolio& p);
    // After the assets, their correlations or the risk-free choice changed: while the theory
    // line is shown the window repaints, so that the frontier, the portfolios it is measured
    // against and the line all stand for the new table at once.
    void assets_changed();
    // Appends a new portfolio in the colour of the R, G, B spin edits, read now.
    std::shared_ptr<Tportfolio> append_portfolio();
    void new_random_portfolio();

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
    // What a lesson keeps of the list beside the portfolios themselves: the rate their means
    // were last computed with, the rate of the last pruning and whether the search runs.
    QJsonValue save_portfolios() const;
    static QJsonValue no_portfolios();
    static QString portfolios_problem(const QJsonValue& value);
    void load_portfolios(const QJsonValue& value);
    // The asset positions that the assets, the portfolios and the weights chart's portfolio
    // read.
    int used_positions() const;

    // Every portfolio of the list, recomputed and drawn, as show_portfolio would one by one.
    void draw_portfolios();
    // What the theory line says is out of date at the current rate; empty when nothing is.
    QString stale_note() const;

    // The rate at which "Evolve 1" last pruned the list, until the list is cleared or grows.
    std::optional<double> prune_rate_;
    QString rate_text_; // the "Risk free rate" text last converted, and its value
    double rate_value_ = 0;
    bool rate_text_valid_ = false;
};

extern TMeanVarForm* MeanVarForm;
