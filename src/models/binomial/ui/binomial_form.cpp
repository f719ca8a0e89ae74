#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/model/binomial_session.h"

#include "models/binomial/ui/binomial_convergence_form.h"
#include "models/binomial/ui/binomial_theory_ui.h"
#include "models/binomial/ui/distribution_form.h"
#include "numeric/checked_math.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/fp_checks.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "platform/window_state.h"
#include "plot/export_ui.h"
#include "plot/theory_line.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

TBinomialForm* BinomialForm = nullptr;

namespace {
enum DisplayMode {
    share_price_mode = 0,
    option_price_mode,
    hedge_mode = TBinomialForm::hedge_display,
    p_measure_mode,
    q_measure_mode,
    dq_dp_mode
};

const QString no_value = QStringLiteral("\u2013");

// More than the width and half the height of any node label, in pixels.
constexpr int label_reach = 1000;
} // namespace

TBinomialForm::TBinomialForm(BinomialSession& session)
    : TAbstractForm(QStringLiteral("BinomialForm"), 844, 479), session(session) {
    set_position(659, 427);
    TopPanel = new Panel(client(), 0, 0, client_width(), 105);
    align_top(TopPanel);
    QWidget* p = TopPanel;
    Label1 = new Label(p, 8, 8, QStringLiteral("T"));
    Edit1 = new EditBox(p, 24, 8, 57, QStringLiteral("2"));
    Label2 = new Label(p, 8, 32, QStringLiteral("n"));
    SpinEdit1 = new SpinEdit(p, 24, 32, 65, 2, 1, max_lattice_steps);
    Label3 = new Label(p, 104, 8, QStringLiteral("u"));
    Edit2 = new EditBox(p, 120, 8, 57, QStringLiteral("1.13"));
    Label4 = new Label(p, 104, 32, QStringLiteral("d"));
    Edit3 = new EditBox(p, 120, 32, 57, QStringLiteral("0.93"));
    Label5 = new Label(p, 184, 8, QStringLiteral("S_0"));
    Edit4 = new EditBox(p, 208, 8, 57, QStringLiteral("100"));
    Label7 = new Label(p, 272, 8, QStringLiteral("r"));
    Edit6 = new EditBox(p, 280, 8, 57, QStringLiteral("0.05"));
    Label10 = new Label(p, 272, 48, QStringLiteral("mean"));
    Label11 = new Label(p, 272, 64, QStringLiteral("sd"));
    Label12 = new Label(p, 104, 56, QStringLiteral("\u03bc"));
    Edit8 = new EditBox(p, 120, 56, 57, QStringLiteral("0.08"));
    Label13 = new Label(p, 104, 80, QStringLiteral("\u03c3"));
    Edit9 = new EditBox(p, 120, 80, 57, QStringLiteral("0.2"));
    CheckBox2 = new CheckBox(p, 8, 56, QStringLiteral("Auto adjust"), 89);
    Button1 = new PushButton(p, 8, 80, 75, 25, QStringLiteral("Refresh"));
    Button2 = new PushButton(p, 184, 56, 57, 25, QStringLiteral("Calc u,d"));
    RadioGroup1 = new RadioGroup(p, 344, 0, 129, 105, QStringLiteral("Display"),
                                 {QStringLiteral("Share price"), QStringLiteral("Option price"),
                                  QStringLiteral("Hedge portfolio"), QStringLiteral("P measure"),
                                  QStringLiteral("Q measure"), QStringLiteral("dQ/dP")});
    RadioGroup2 =
        new RadioGroup(p, 480, 0, 121, 89, QStringLiteral("Option type"),
                       {QStringLiteral("Call"), QStringLiteral("Put"),
                        QStringLiteral("Binary [K, infinity]"), QStringLiteral("Binary [K, L]")});
    Label6 = new Label(p, 616, 8, QStringLiteral("K"));
    Edit5 = new EditBox(p, 632, 8, 57, QStringLiteral("100"));
    Label9 = new Label(p, 616, 32, QStringLiteral("K2"));
    Label9->hide();
    Edit7 = new EditBox(p, 632, 32, 57, QStringLiteral("101"));
    Edit7->hide();
    CheckBox1 = new CheckBox(p, 608, 64, QStringLiteral("log scale"), 73);
    CheckBox1->setEnabled(false);
    RadioGroup3 = new RadioGroup(
        p, 696, 0, 121, 81, QStringLiteral("Scroll type"),
        {QStringLiteral("Both axes"), QStringLiteral("x - axis"), QStringLiteral("y - axis")}, 0);
    // In the free corner under "log scale", beside the option's strikes.
    CheckBox3 = new CheckBox(p, 608, 84, QStringLiteral("American"), 81);
    show_american_choice();
    axes_font_ = canvas().font;

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
    RadioGroup2->OnClick = [this] { RadioGroup2Click(); };
    RadioGroup3->OnClick = [this] { RadioGroup3Click(); };
    CheckBox1->OnClick = [this] { CheckBox1Click(); };
    CheckBox3->OnClick = [this] { CheckBox3Click(); };
    // The session follows the boxes as they are typed in, the step count as it moves, and both
    // again at every paint (a change made from code runs the step count's handler, and with it
    // a paint, before this connection hears of it).
    for (EditBox* box : {Edit1, Edit4, Edit6, Edit5, Edit7, Edit8, Edit9})
        box->OnChange = [this] { record_chart_inputs(); };
    connect(SpinEdit1, &QSpinBox::valueChanged, this,
            [this](int n) { this->session.set_step_count(n); });
    record_inputs();
    add_plot_export(*this, QStringLiteral("binomial_lattice"), [this] { return numbers_table(); });
    theory_line();
    convergence_.reset(create_form<TBinomialConvergenceForm>(session));
    convergence_->set_source(*this);
    add_convergence_key(*this, [this] { convergence_->open(); });
    client()->setToolTip(legend() + QLatin1Char('\n') + client()->toolTip());
}

TBinomialForm::~TBinomialForm() = default;

void TBinomialForm::FormCreate() {
    frame_top = TopPanel->height();
    frame_bottom = client_height();
    frame_left = 0;
    frame_right = client_width();
    // Share price 50..170 against time -0.1..2.3 years: the default lattice with a margin.
    view_top = 170;
    view_bottom = 50;
    view_left = -0.1;
    view_right = 2.3;
    zoom_x = true;
    zoom_y = true;
    tick_spacing = 40;
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("binomial.html"));
    set_window_state(*this, state_table());
}

QString TBinomialForm::legend() {
    return QStringLiteral("Red line: forward price S0 e^(r t); blue line: strike K; grey boxes: "
                          "nodes, green lines: branches; yellow labels: the Display value; cyan "
                          "squares: American early exercise; dark blue: the axes");
}

void TBinomialForm::FormPaint() {
    // The canvas keeps the 12-point bold face of the last node label; the axes are written in
    // the canvas's own.
    canvas().font = axes_font_;
    record_inputs();
    theory_line().begin();
    draw_standard_axes();
    // The convergence chart follows every paint, also one stopped by a bad box: it then says
    // what it cannot read.
    try {
        refresh_screen();
    } catch (...) {
        convergence_->source_changed();
        throw;
    }
    convergence_->source_changed();
}

// Draws each node as the lattice reaches it: its box and the branches from its two
// predecessors once its value is known, its label once its probabilities are known.
class TBinomialForm::NodePainter : public LatticeVisitor {
  public:
    NodePainter(TBinomialForm& form, const LatticeParameters& p, int display_mode)
        : form_(form), p_(p), mode_(display_mode), logarithmic_(form.CheckBox1->checked()) {}

    // Pixels are worked out once each: a column's two time columns at its first node, and each
    // predecessor's row at the first of the two nodes that branch from it (node j's
    // down-predecessor is node j - 1's up-predecessor).
    void node(const LatticeNode& node) override {
        form_.node_count = node.i + 1;
        if (node.i == 0)
            root_ = node;
        if (node.j == 0) {
            x_ = form_.integerx(node.t);
            // Every column but the one at time 0 has predecessors one step back in time.
            has_predecessors_ = node.t > p_.T / (2 * p_.n);
            if (has_predecessors_)
                x_before_ = form_.integerx(node.t - p_.T / p_.n);
        }
        y_ = form_.integery(node.S);
        form_.draw_node_box(x_, y_);
        form_.note_drawn(node.t, node.S); // for "Fit view": boxes are drawn by pixels
        if (!has_predecessors_) {
            if (node.exercise)
                form_.draw_exercise_box(x_, y_);
            return;
        }
        int up_y = 0;
        if (node.j <= node.i - 1) {
            up_y = form_.integery(predecessor(node.i - 1 - node.j, node.j));
            form_.draw_branch(x_before_, up_y, x_, y_);
        }
        if (node.j >= 1)
            form_.draw_branch(x_before_, previous_up_y_, x_, y_);
        previous_up_y_ = up_y;
        // Over the node's own branches, which would otherwise cross its colour.
        if (node.exercise)
            form_.draw_exercise_box(x_, y_);
    }

    void label(const LatticeNode& node) override {
        double value = 0;
        int decimals = 3;
        switch (mode_) {
        case share_price_mode:
            value = checked_double(scale_value(logarithmic_, node.S));
            decimals = 1;
            break;
        case option_price_mode:
            value = checked_double(scale_value(logarithmic_, node.V));
            break;
        case hedge_mode:
            value = node.H;
            break;
        case p_measure_mode:
            value = node.P;
            break;
        case q_measure_mode:
            value = node.Q;
            break;
        case dq_dp_mode:
            value = node.R;
            break;
        default:
            return;
        }
        Canvas& c = form_.canvas();
        // A label starts at its node and is centred on it vertically; far enough outside the
        // canvas it cannot show, whatever its text.
        if (x_ >= c.width() || x_ < -label_reach || y_ < -label_reach ||
            y_ > c.height() + label_reach)
            return;
        form_.draw_node_label(x_, y_, form_.fixed_text(value, decimals));
    }

    // The node at time 0, once the walk has reached it.
    const std::optional<LatticeNode>& root() const { return root_; }

  private:
    // The price of a node of the column not yet visited, S0 u^ups d^downs.
    double predecessor(int ups, int downs) const {
        return checked_double(form_.session.lattice().price_of(ups, downs));
    }

    TBinomialForm& form_;
    const LatticeParameters& p_;
    int mode_;
    bool logarithmic_;
    // Pixels of the node being drawn and of its column.
    int x_ = 0;
    int y_ = 0;
    int x_before_ = 0;
    bool has_predecessors_ = false;
    int previous_up_y_ = 0;
    std::optional<LatticeNode> root_;
};

void TBinomialForm::draw_node_label(int x, int y, const QString& text) {
    label_at(rgb(255, 255, 0), text, x, y, false, 0, false, true);
}

// A grey box outlined in white, 2 pixels each side of the node's centre.
void TBinomialForm::draw_node_box(int x, int y) {
    Canvas& c = canvas();
    c.pen.color = rgb(255, 255, 255);
    c.pen.width = 1;
    c.brush.color = rgb(120, 120, 120);
    c.brush.style = BrushStyle::Solid;
    c.rectangle(x - 2, y - 2, x + 2, y + 2);
}

int TBinomialForm::exercise_colour() {
    return rgb(0, 255, 255);
}

// A cyan square 9 pixels wide centred on the node: larger than a node's box, so that its left
// part shows beside the node's label, which starts at the node.
void TBinomialForm::draw_exercise_box(int x, int y) {
    Canvas& c = canvas();
    c.pen.color = exercise_colour();
    c.pen.width = 1;
    c.brush.color = exercise_colour();
    c.brush.style = BrushStyle::Solid;
    c.rectangle(x - 4, y - 4, x + 5, y + 5);
}

// A branch two pixels wide: the one-pixel line from (x0, y0) to (x1, y1) and its neighbour one
// pixel below (a flat branch) or to the right (a steep one), both without their end point. Two
// thin lines cost a fraction of one wide stroke, and a lattice of 100 steps has 9900 branches.
void TBinomialForm::draw_branch(int x0, int y0, int x1, int y1) {
    Canvas& c = canvas();
    // Both ends beyond one edge of the canvas: nothing of the branch would show (a zoomed-in
    // view leaves most of a large lattice far outside).
    if (std::max(x0, x1) < -1 || std::min(x0, x1) > c.width() || std::max(y0, y1) < -1 ||
        std::min(y0, y1) > c.height())
        return;
    c.pen.color = rgb(0, 150, 0);
    c.pen.width = 1;
    const bool flat = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const int dx = flat ? 0 : 1;
    const int dy = flat ? 1 : 0;
    c.move_to(x0, y0);
    c.line_to(x1, y1);
    c.move_to(x0 + dx, y0 + dy);
    c.line_to(x1 + dx, y1 + dy);
}

void TBinomialForm::refresh_screen() {
    label_bold = true;
    label_font_size = 12;
    session.forget_applied();

    LatticeParameters p;
    p.T = str_to_float(Edit1->text());
    p.n = clamp_step_count(SpinEdit1->value());
    const double dt = p.T / p.n;
    p.S0 = str_to_float(Edit4->text());
    p.u = str_to_float(Edit2->text());
    p.d = str_to_float(Edit3->text());
    p.r = str_to_float(Edit6->text());
    // u = d stops here, before anything of the lattice is drawn.
    risk_neutral_q(p.u, p.d, p.r, dt);
    p.K = str_to_float(Edit5->text());
    p.L = str_to_float(Edit7->text());
    p.option = option_type_of(RadioGroup2->item_index());
    p.american = CheckBox3->checked() && american_offered();

    draw_growth_curve(p, dt);
    moveto(0, p.K);
    lineto(rgb(100, 100, 255), 2, p.T, p.K);

    const int mode = RadioGroup1->item_index();
    node_count = p.n + 1;
    NodePainter painter(*this, p, mode);
    session.evaluate(p, painter);

    const bool measure_mode =
        mode == p_measure_mode || mode == q_measure_mode || mode == dq_dp_mode;
    Label10->setVisible(measure_mode);
    Label11->setVisible(measure_mode);
    if (mode == p_measure_mode || mode == q_measure_mode)
        show_statistics(mode);
    theory_line().show(binomial_theory_text(p, Edit9->text(), mode == hedge_mode, painter.root()));
}

// The forward price S0 e^(r t) at the step times; the test comes before the step, so the curve
// ends at the first step time past T.
void TBinomialForm::draw_growth_curve(const LatticeParameters& p, double dt) {
    // A zero step would never pass T.
    if (!(dt > 0))
        return;
    moveto(0, p.S0);
    double t = 0;
    double g = p.S0;
    const extended growth = checked_exp(static_cast<extended>(dt) * p.r);
    while (t <= p.T) {
        t = t + dt;
        g = checked_double(g * growth);
        lineto(rgb(150, 0, 0), 3, t, g);
    }
}

CsvTable TBinomialForm::numbers_table() const {
    return session.lattice_table();
}

void TBinomialForm::record_inputs() {
    session.set_step_count(SpinEdit1->value());
    record_chart_inputs();
}

// In the order the chart has always read them, so that of two bad boxes it names the same one.
void TBinomialForm::record_chart_inputs() {
    ConvergenceSetting s;
    try {
        s.lattice.T = str_to_float(Edit1->text());
        s.lattice.S0 = str_to_float(Edit4->text());
        s.lattice.r = str_to_float(Edit6->text());
        s.lattice.K = str_to_float(Edit5->text());
        s.lattice.L = str_to_float(Edit7->text());
        s.m = str_to_float(Edit8->text());
        s.s = str_to_float(Edit9->text());
    } catch (const std::exception& e) {
        session.set_chart_inputs_error(e.what());
        return;
    }
    s.lattice.option = option_type_of(RadioGroup2->item_index());
    s.lattice.american = CheckBox3->checked() && american_offered();
    s.hedge = RadioGroup1->item_index() == hedge_display;
    session.set_chart_inputs(s);
}

void TBinomialForm::show_statistics(int display_mode) {
    node_count = session.lattice().steps() + 1;
    const Measure measure = display_mode == p_measure_mode ? Measure::P : Measure::Q;
    const auto stats = session.lattice().terminal_statistics(measure, CheckBox1->checked());
    // With T <= 0 no terminal column exists, so there is nothing to summarise.
    const QString mean = stats ? float_to_fixed(stats->mean, 6, 4) : no_value;
    const QString sd = stats ? float_to_fixed(stats->sd, 6, 4) : no_value;
    Label10->set_caption(QStringLiteral("mean = ") + mean);
    Label11->set_caption(QStringLiteral("sd = ") + sd);
}

void TBinomialForm::repaint_distribution() {
    if (DistributionForm != nullptr)
        DistributionForm->repaint_now();
}

void TBinomialForm::Button1Click() {
    repaint_now();
    repaint_distribution();
}

void TBinomialForm::Button2Click() {
    const double m = str_to_float(Edit8->text());
    const double s = str_to_float(Edit9->text());
    const double T = str_to_float(Edit1->text());
    const int n = clamp_step_count(SpinEdit1->value());
    const UpDown f = calibrate_up_down(m, s, T, n);
    Edit2->set_text(float_to_fixed(f.u, 8, 6));
    Edit3->set_text(float_to_fixed(f.d, 8, 6));
}

void TBinomialForm::RadioGroup1Click() {
    repaint_now();
}

void TBinomialForm::RadioGroup2Click() {
    const bool band = RadioGroup2->item_index() == static_cast<int>(OptionType::binary_band);
    Label9->setVisible(band);
    Edit7->setVisible(band);
    show_american_choice();
    repaint_now();
}

bool TBinomialForm::american_offered() const {
    const OptionType type = option_type_of(RadioGroup2->item_index());
    return type == OptionType::call || type == OptionType::put;
}

// Early exercise is offered for calls and puts, as in the finite-difference window: a binary
// exercised early would pay at the first touch of its range, another option altogether.
void TBinomialForm::show_american_choice() {
    CheckBox3->setEnabled(american_offered());
}

void TBinomialForm::RadioGroup3Click() {
    set_scroll_type(RadioGroup3->item_index());
}

void TBinomialForm::SpinEdit1Change() {
    calibration_changed();
}

// With "Auto adjust" the factors follow every input of the calibration, so that the lattice keeps
// standing for the same μ and σ.
void TBinomialForm::calibration_changed() {
    if (CheckBox2->checked())
        Button2Click();
    Button1Click();
}

void TBinomialForm::CheckBox1Click() {
    log_y = CheckBox1->checked();
    repaint_now();
}

// Only the option's values and hedge ratios change: the distribution window stays as it is.
void TBinomialForm::CheckBox3Click() {
    repaint_now();
}
