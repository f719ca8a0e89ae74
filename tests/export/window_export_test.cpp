// Each plot window's picture and numbers saved through its shortcuts and read back.
//
// Expected values and where they come from:
// - Binomial window, defaults with "Call" (T = 2, n = 2, S0 = K = 100, u = 1.13, d = 0.93,
//   r = 0.05), by hand: q = (e^0.05 - 0.93) / 0.2 = 0.60635548; payoffs 27.69, 5.09, 0 at
//   S = 127.69, 105.09, 86.49; V(1,0) = e^-0.05 (q 27.69 + (1 - q) 5.09) = 17.877058,
//   V(1,1) = e^-0.05 q 5.09 = 2.9358264, V(0,0) = e^-0.05 (q V(1,0) + (1 - q) V(1,1))
//   = 11.410495, H(0,0) = (17.877058 - 2.9358264) / (113 - 93) = 0.74706156.
// - Terminal distribution: P = 1/4, 1/2, 1/4 and Q = q^2, 2 q (1 - q), (1 - q)^2.
// - Finite-difference window, defaults: the root value 4.5208 (the window's worked example).
// - Portfolio windows: two assets placed by hand (sd 10 and 20, means 5 and 8, covariance 100,
//   so rho = 100 / (10 * 20) = 0.5); a portfolio's mean and sd recomputed from its weights.
// - Brownian window, defaults (dt = 1, So = 10): the path starts at (0, 10) and its times are
//   the whole numbers up to the first one beyond the view's right edge.
// - Heston window: every table's below, bin and above counts add up to the runs.

#include "export_fixture.h"

#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "models/brownian/ui/brownian_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/heston/ui/heston_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/export_ui.h"
#include "plot/picture_caption.h"
#include "test_support.h"

#include <QDate>
#include <QDir>

#include <cmath>
#include <functional>
#include <string>

namespace {
double num(const std::map<std::string, std::string>& row, const std::string& column) {
    return csv_double(row.at(column));
}

// The rows whose column `column` holds `value`.
std::vector<std::map<std::string, std::string>>
rows_where(const CsvRows& t, const std::string& column, const std::string& value) {
    std::vector<std::map<std::string, std::string>> found;
    for (const auto& row : t.rows)
        if (row.at(column) == value)
            found.push_back(row);
    return found;
}

void binomial_with_a_call() {
    BinomialForm->show_form();
    DistributionForm->show_form();
    BinomialForm->RadioGroup2->set_item_index(0);
    BinomialForm->Button1->press();
}

void three_short_rate_paths() {
    InterestRateForm->show_form();
    for (int k = 0; k < 3; ++k)
        InterestRateForm->Button1->press();
}

// Two assets and one random portfolio of them.
void two_assets_and_a_portfolio() {
    MeanVarForm->show_form();
    AssetTable& a = MeanVarForm->session.assets();
    a.add_asset(10, 5);
    a.add_asset(20, 8);
    a.asset_cov[1][2] = a.asset_cov[2][1] = 100;
    MeanVarForm->Button1->press();
    PieForm->session.select_portfolio(1);
    PieForm->show_form();
    CorrelationForm->show_form();
    PieForm->repaint_now();
    CorrelationForm->repaint_now();
}

void small_heston_sweep() {
    HestonForm->show_form();
    HestonForm->rhofromedit->setText("0");
    HestonForm->rhotoedit->setText("0");
    HestonForm->gammafromedit->setText("0");
    HestonForm->gammatoedit->setText("0.2");
    HestonForm->nedit->setText("300");
    HestonForm->Button1->press();
}

void check_short_rates(const CsvRows& t) {
    const TInterestRateForm& f = *InterestRateForm;
    const ColumnRange columns = f.path_columns();
    ASSERT_EQ(t.header.size(), 5u);
    EXPECT_EQ(t.header[2], "rate_1");
    ASSERT_EQ(static_cast<int>(t.rows.size()), columns.last - columns.first + 1);
    // The first column is at time 0, to the pixel.
    EXPECT_NEAR(num(t.rows.front(), "t"), 0, f.pixel_width());
    for (const auto& row : t.rows) {
        const int c = static_cast<int>(num(row, "column"));
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(num(row, "rate_" + std::to_string(k)), f.store().rates(k)[c]);
    }
}

void check_prices(const CsvRows& t) {
    const TInterestRateForm& f = *InterestRateForm;
    ASSERT_EQ(t.header.back(), "price_3");
    // Rolled up from the price at time 0 ("Price at time 0" box) or discounted from the nominal.
    const bool roll_up = f.RadioGroup2->item_index() == 0;
    const auto& end = roll_up ? t.rows.front() : t.rows.back();
    const double start = str_to_float(roll_up ? f.Edit7->text() : f.Edit6->text());
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(num(end, "price_" + std::to_string(k)), start);
        for (const auto& row : t.rows)
            EXPECT_EQ(num(row, "price_" + std::to_string(k)),
                      f.store().prices(k)[static_cast<int>(num(row, "column"))]);
    }
}

void check_lattice(const CsvRows& t) {
    ASSERT_EQ(t.rows.size(), 6u); // 1 + 2 + 3 nodes
    const auto& root = t.rows[0];
    EXPECT_EQ(root.at("i"), "0");
    EXPECT_NEAR(num(root, "option_value"), 11.410495, 5e-7);
    EXPECT_NEAR(num(root, "hedge_ratio"), 0.74706156, 5e-8);
    EXPECT_EQ(num(root, "P"), 1);
    EXPECT_NEAR(num(root, "Q"), 1, 1e-15);
    const auto& up = t.rows[1];
    EXPECT_EQ(up.at("j"), "0");
    EXPECT_NEAR(num(up, "option_value"), 17.877058, 5e-7);
    EXPECT_EQ(num(up, "P"), 0.5);
    EXPECT_NEAR(num(up, "Q"), 0.60635548, 5e-9);
    EXPECT_NEAR(num(t.rows[2], "option_value"), 2.9358264, 5e-8);
    // Expiry: payoffs, and no hedge ratio without a next step.
    EXPECT_NEAR(num(t.rows[3], "S"), 127.69, 1e-12);
    EXPECT_NEAR(num(t.rows[3], "option_value"), 27.69, 1e-12);
    EXPECT_EQ(t.rows[3].at("hedge_ratio"), "");
    EXPECT_EQ(num(t.rows[5], "option_value"), 0);
}

void check_distribution(const CsvRows& t) {
    const double q = 0.6063554818801208;
    ASSERT_EQ(t.rows.size(), 3u);
    const double S[] = {127.69, 105.09, 86.49};
    const double P[] = {0.25, 0.5, 0.25};
    const double Q[] = {q * q, 2 * q * (1 - q), (1 - q) * (1 - q)};
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(num(t.rows[j], "S"), S[j], 1e-12);
        EXPECT_EQ(num(t.rows[j], "P"), P[j]);
        EXPECT_NEAR(num(t.rows[j], "Q"), Q[j], 1e-14);
    }
}

void check_grid(const CsvRows& t) {
    // T / dt = 10 steps: 2k + 1 nodes at time step k.
    ASSERT_EQ(t.rows.size(), 121u);
    const auto& root = t.rows[0];
    EXPECT_EQ(root.at("k"), "0");
    EXPECT_EQ(num(root, "S"), 100);
    EXPECT_NEAR(num(root, "value"), 4.5208, 5e-5);
    EXPECT_NE(root.at("delta"), "");
    EXPECT_EQ(t.rows.back().at("k"), "10");
    EXPECT_EQ(t.rows.back().at("delta"), "");
}

void check_mean_variance(const CsvRows& t) {
    const auto assets = rows_where(t, "kind", "asset");
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(num(assets[0], "mean"), 5);
    EXPECT_EQ(num(assets[0], "sd"), 10);
    EXPECT_EQ(num(assets[0], "asset_1"), 1);
    EXPECT_NEAR(num(assets[0], "asset_2"), 0.5, 1e-15);
    EXPECT_NEAR(num(assets[1], "asset_1"), 0.5, 1e-15);
    const auto portfolios = rows_where(t, "kind", "portfolio");
    ASSERT_EQ(portfolios.size(), 1u);
    const auto& p = portfolios[0];
    const double w1 = num(p, "asset_1"), w2 = num(p, "asset_2");
    EXPECT_NEAR(num(p, "risk_free") + w1 + w2, 1, 1e-12);
    EXPECT_NEAR(num(p, "mean"),
                num(p, "risk_free") * MeanVarForm->session.risk_free_rate() + 5 * w1 + 8 * w2,
                1e-12);
    EXPECT_NEAR(num(p, "sd"), std::sqrt(100 * w1 * w1 + 400 * w2 * w2 + 2 * 100 * w1 * w2), 1e-12);
}

void check_weights(const CsvRows& t) {
    ASSERT_EQ(t.rows.size(), 4u); // risk-free, two assets, the portfolio
    const Tportfolio& p = *PieForm->session.shown();
    for (int j = 0; j <= 2; ++j)
        EXPECT_EQ(num(t.rows[j], "weight"), p.weights[j]);
    EXPECT_EQ(num(t.rows[2], "sd"), 20);
    EXPECT_EQ(t.rows[3].at("asset"), "portfolio");
    EXPECT_NEAR(num(t.rows[3], "weight"), 1, 1e-12);
    EXPECT_EQ(num(t.rows[3], "mean"), p.mean);
}

void check_correlations(const CsvRows& t) {
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(num(t.rows[1], "mean"), 8);
    EXPECT_EQ(num(t.rows[1], "corr_2"), 1);
    EXPECT_NEAR(num(t.rows[0], "corr_2"), 0.5, 1e-15);
    EXPECT_EQ(t.rows[0].at("corr_2"), t.rows[1].at("corr_1"));
}

void check_path(const CsvRows& t) {
    const double right = BrownianForm->view_right;
    ASSERT_EQ(static_cast<double>(t.rows.size()), std::floor(right) + 2);
    EXPECT_EQ(num(t.rows[0], "t"), 0);
    EXPECT_EQ(num(t.rows[0], "x"), 10);
    for (std::size_t k = 0; k < t.rows.size(); ++k)
        EXPECT_EQ(num(t.rows[k], "t"), static_cast<double>(k));
    EXPECT_GT(num(t.rows.back(), "t"), right);
}

void check_heston(const CsvRows& t) {
    const auto points = rows_where(t, "kind", "point");
    ASSERT_EQ(points.size(), 2u); // rho 0, gamma 0 and 0.2
    EXPECT_EQ(num(points[1], "gamma"), 0.2);
    for (const auto& point : points) {
        EXPECT_EQ(point.at("runs"), "300");
        EXPECT_NE(point.at("mean"), "");
    }
    double counted[2] = {0, 0};
    for (const auto& row : t.rows)
        if (row.at("kind") != "point")
            counted[num(row, "gamma") > 0] += num(row, "count");
    EXPECT_EQ(counted[0], 300);
    EXPECT_EQ(counted[1], 300);
}

struct WindowCase {
    const char* name;
    Form* (*form)();
    void (*prepare)();
    void (*check)(const CsvRows&);
    const char* stem;
};

const WindowCase windows[] = {
    {"short rate", []() -> Form* { return InterestRateForm; }, three_short_rate_paths,
     check_short_rates, "short_rate_paths"},
    {"price", []() -> Form* { return PriceForm; },
     [] {
         three_short_rate_paths();
         InterestRateForm->Button3->press();
     },
     check_prices, "bond_prices"},
    {"binomial", []() -> Form* { return BinomialForm; }, binomial_with_a_call, check_lattice,
     "binomial_lattice"},
    {"distribution", []() -> Form* { return DistributionForm; }, binomial_with_a_call,
     check_distribution, "terminal_distribution"},
    {"finite difference", []() -> Form* { return FDMform; }, [] { FDMform->show_form(); },
     check_grid, "finite_difference"},
    {"mean-variance", []() -> Form* { return MeanVarForm; }, two_assets_and_a_portfolio,
     check_mean_variance, "mean_variance"},
    {"weights", []() -> Form* { return PieForm; }, two_assets_and_a_portfolio, check_weights,
     "portfolio_weights"},
    {"correlation", []() -> Form* { return CorrelationForm; }, two_assets_and_a_portfolio,
     check_correlations, "correlations"},
    {"Brownian", []() -> Form* { return BrownianForm; }, [] { BrownianForm->show_form(); },
     check_path, "brownian_path"},
    {"Heston", []() -> Form* { return HestonForm; }, small_heston_sweep, check_heston, "heston"},
};
} // namespace

class WindowExport : public ExportTest, public ::testing::WithParamInterface<WindowCase> {};

// Ctrl+S saves the plot area's pixels as they stand, Ctrl+Shift+S the window's numbers; neither
// changes the picture. The dialog suggests the window's name and today's date.
TEST_P(WindowExport, SavesItsPictureAndNumbers) {
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const WindowCase& c = GetParam();
    c.prepare();
    ASSERT_TRUE(recorded_errors().empty()) << recorded_errors().front();
    Form& form = *c.form();
    const QImage before = form.canvas().image().copy();

    const QString png = file(QStringLiteral("%1.png").arg(c.stem));
    const QImage picture = save_picture_to(form, png);
    EXPECT_EQ(dialog_title, "Save picture");
    EXPECT_EQ(suggested_path,
              QDir(folder.path())
                  .filePath(c.stem + QStringLiteral("_") + today + QStringLiteral(".png")));
    ASSERT_FALSE(picture.isNull());
    // The plot as it stands, then the caption strip: the window's name, its panel's values and
    // its theory line, also kept in the file as text.
    const QImage plot = canvas_plot_area(form);
    EXPECT_EQ(picture_above_caption(picture, form), plot);
    EXPECT_EQ(picture.width(), plot.width());
    EXPECT_GT(picture.height(), plot.height());
    const QString caption = picture.text(QStringLiteral("Description"));
    EXPECT_EQ(caption, picture_caption(form));
    EXPECT_TRUE(caption.startsWith(form.windowTitle()));
    for (const QString& value : parameter_values(form))
        EXPECT_TRUE(caption.contains(value)) << value.toStdString();

    const CsvRows numbers = numbers_of(form);
    EXPECT_EQ(dialog_title, "Save numbers");
    EXPECT_TRUE(suggested_path.endsWith(today + QStringLiteral(".csv")));
    c.check(numbers);

    EXPECT_EQ(form.canvas().image(), before);
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_TRUE(form.client()->toolTip().contains(export_hint()));
}

INSTANTIATE_TEST_SUITE_P(PlotWindows, WindowExport, ::testing::ValuesIn(windows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.stem);
                         });
