// The binomial convergence window driven through the lattice window, as a user drives it. The
// lattice window's own root (from its numbers table, every bit of each value) is the
// independent value for the chart's points. Black-Scholes calls for the defaults (S0 = 100,
// T = 2, r = 0.05, sigma = 0.2): 16.1267797 at K = 100 (mpmath, 30 digits), 11.4554559 at
// K = 110 (d1 = 0.1580024, d2 = -0.1248403; the closed form with erfc in double precision).

#include "models/binomial/model/binomial_session.h"
#include "models/binomial/ui/binomial_convergence_form.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"

#include "numeric/csv_writer.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/theory_line.h"
#include "test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

class BinomialConvergenceWindow : public ::testing::Test {
  protected:
    // One session shared by the windows, as the program shares it.
    BinomialSession session;
    void SetUp() override {
        clear_recorded_errors();
        form = create_form<TBinomialForm>(session);
        BinomialForm = form;
        dist = create_form<TDistributionForm>(session);
        DistributionForm = dist;
        chart_window = form->convergence_form();
    }
    void TearDown() override {
        BinomialForm = nullptr;
        DistributionForm = nullptr;
        delete dist;
        delete form;
    }

    // The root's field of the lattice window's numbers table: the row of node (0, 0).
    double lattice_root(const std::string& column) {
        std::istringstream csv(form->numbers_table().csv());
        std::string header;
        std::string row;
        std::getline(csv, header);
        std::getline(csv, row);
        const auto fields = [](const std::string& line) {
            std::vector<std::string> out;
            std::string field;
            std::istringstream in(line);
            while (std::getline(in, field, ','))
                out.push_back(field.substr(0, field.find('\r')));
            return out;
        };
        const std::vector<std::string> names = fields(header);
        const std::vector<std::string> values = fields(row);
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == column)
                return std::stod(values.at(k));
        ADD_FAILURE() << "no column " << column;
        return 0;
    }

    // The chart's value at n, from the odd or the even series.
    double chart_value(int n) {
        for (const ConvergenceSeries& s : chart_window->chart().series)
            for (std::size_t k = 0; k < s.x.size(); ++k)
                if (s.x[k] == n)
                    return s.value[k];
        ADD_FAILURE() << "no point at n = " << n;
        return 0;
    }

    QString theory() { return chart_window->chart().theory; }

    TBinomialForm* form = nullptr;
    TDistributionForm* dist = nullptr;
    TBinomialConvergenceForm* chart_window = nullptr;
};

} // namespace

// The chart's point at n is the lattice window's root with the same n and the factors
// calibrated for n (typed in full, not rounded as "Calc u,d" writes them): value, hedge ratio
// and the American put's value, to 1e-12.
TEST_F(BinomialConvergenceWindow, ChartPointIsTheLatticeWindowsRoot) {
    struct Case {
        int option;
        int display;
        bool american;
        const char* column;
    };
    const Case cases[] = {
        {0, 1, false, "option_value"}, // call, "Option price"
        {1, 2, false, "hedge_ratio"},  // put, "Hedge portfolio"
        {3, 1, false, "option_value"}, // binary [K, L]
        {1, 1, true, "option_value"},  // American put
    };
    form->Edit7->set_text(QStringLiteral("115"));
    chart_window->Edit1->set_text(QStringLiteral("100"));
    chart_window->open();
    for (const Case& c : cases) {
        form->RadioGroup2->set_item_index(c.option);
        form->RadioGroup1->set_item_index(c.display);
        form->CheckBox3->set_checked(c.american);
        chart_window->recompute();
        ASSERT_EQ(chart_window->result()->steps, 100);
        for (int n : {1, 2, 37, 100}) {
            const UpDown f = calibrate_up_down(0.08, 0.2, 2, n);
            form->Edit2->set_text(QString::fromStdString(csv_number(f.u)));
            form->Edit3->set_text(QString::fromStdString(csv_number(f.d)));
            form->SpinEdit1->set_value(n);
            form->Button1->press();
            const double expected = lattice_root(c.column);
            EXPECT_NEAR(chart_value(n), expected, 1e-12 * std::fabs(expected))
                << "option " << c.option << " n " << n;
        }
    }
    EXPECT_TRUE(recorded_errors().empty());
}

// Ctrl+K on the lattice window opens the chart at the defaults with Call chosen: odd and even
// n in two colours, Black-Scholes as the line, the order of the error near -1 in the theory
// line. It follows the lattice window's repaints: a new strike moves the line.
TEST_F(BinomialConvergenceWindow, CtrlKOpensAChartThatFollowsTheLatticeWindow) {
    form->RadioGroup2->set_item_index(0);
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
    QApplication::sendEvent(form->client(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
    QApplication::sendEvent(form->client(), &release);
    ASSERT_TRUE(chart_window->isVisible());
    EXPECT_TRUE(chart_window->Edit1->isVisible()); // on the chart's panel

    const ConvergenceChart& chart = chart_window->chart();
    ASSERT_EQ(chart.series.size(), 2u);
    EXPECT_EQ(chart.series[0].x.size() + chart.series[1].x.size(), 200u);
    EXPECT_NE(chart.series[0].colour, chart.series[1].colour);
    EXPECT_EQ(chart.series[0].x.front(), 1);
    EXPECT_EQ(chart.series[1].x.front(), 2);
    ASSERT_TRUE(chart.reference);
    EXPECT_NEAR(*chart.reference, 16.1267797, 1e-7);
    const auto order = QRegularExpression(QStringLiteral("n\\^(-?[0-9.]+)")).match(theory());
    ASSERT_TRUE(order.hasMatch()) << theory().toStdString();
    EXPECT_NEAR(order.captured(1).toDouble(), -1, 0.05) << theory().toStdString();
    EXPECT_TRUE(theory().contains(QStringLiteral("n = 200: "))) << theory().toStdString();

    form->Edit5->set_text(QStringLiteral("110"));
    form->Button1->press();
    ASSERT_TRUE(chart_window->chart().reference);
    EXPECT_NEAR(*chart_window->chart().reference, 11.4554559, 1e-7);
    EXPECT_TRUE(recorded_errors().empty());
}

// The N box takes a whole number from 1 to 5000; anything else empties the chart and says why,
// without an error box. A bad box of the lattice window is reported there once, and the chart
// says what it cannot read.
TEST_F(BinomialConvergenceWindow, BadInputEmptiesTheChartWithAClearText) {
    chart_window->open();
    for (const char* text : {"0", "5001", "-4", "abc", "", "2.5"}) {
        chart_window->Edit1->set_text(QString::fromUtf8(text));
        EXPECT_TRUE(chart_window->chart().series.empty()) << text;
        EXPECT_EQ(chart_window->theory_line().text(),
                  QStringLiteral("Cannot compute: N must be a whole number from 1 to 5000"))
            << text;
    }
    chart_window->Edit1->set_text(QStringLiteral("5000"));
    ASSERT_EQ(chart_window->chart().series.size(), 2u);
    EXPECT_EQ(chart_window->chart().series[1].x.back(), 5000);
    EXPECT_TRUE(recorded_errors().empty());

    form->Edit1->set_text(QStringLiteral("two"));
    form->Button1->press();
    EXPECT_EQ(recorded_errors().size(), 1u);
    EXPECT_TRUE(chart_window->chart().series.empty());
    EXPECT_TRUE(chart_window->theory_line().text().contains(QStringLiteral("'two'")))
        << chart_window->theory_line().text().toStdString();
}

// The chart reads the lattice window's boxes as they stand, also one typed in since its last
// repaint (K = 110: Black-Scholes 11.4554559, as above).
TEST_F(BinomialConvergenceWindow, ChartReadsABoxTypedSinceTheLastRepaint) {
    form->RadioGroup2->set_item_index(0);
    chart_window->open();
    form->Edit5->set_text(QStringLiteral("110"));
    chart_window->recompute();
    ASSERT_TRUE(chart_window->chart().reference);
    EXPECT_NEAR(*chart_window->chart().reference, 11.4554559, 1e-7);
    form->Edit9->set_text(QStringLiteral("s"));
    chart_window->recompute();
    EXPECT_TRUE(chart_window->chart().series.empty());
    EXPECT_TRUE(chart_window->theory_line().text().contains(QStringLiteral("'s'")));
    EXPECT_TRUE(recorded_errors().empty());
}

// "Error, log-log" draws |value - Black-Scholes| on logarithmic axes, without the line. At n = 1
// the call is e^(-rT) q (S0 u - K) with u = e^(0.2 sqrt 2 + 0.16), d = e^(0.16 - 0.2 sqrt 2),
// q = (e^0.1 - d) / (u - d): 16.5433772, 0.4165975 above Black-Scholes (by hand in Python).
TEST_F(BinomialConvergenceWindow, ErrorOnLogAxes) {
    form->RadioGroup2->set_item_index(0);
    chart_window->open();
    chart_window->CheckBox1->set_checked(true);
    const ConvergenceChart& chart = chart_window->chart();
    EXPECT_TRUE(chart.log_x && chart.log_y);
    EXPECT_FALSE(chart.reference);
    ASSERT_EQ(chart.series.size(), 2u);
    ASSERT_FALSE(chart.series[0].x.empty());
    EXPECT_EQ(chart.series[0].x.front(), 1);
    EXPECT_NEAR(chart.series[0].value.front(), 0.4165975, 1e-7);
    for (const ConvergenceSeries& s : chart.series)
        for (double v : s.value)
            EXPECT_GT(v, 0);
}

// The lattice's plot says what its colours are, beside the keys it already lists.
TEST_F(BinomialConvergenceWindow, LatticeTooltipCarriesTheLegend) {
    const QString tip = form->client()->toolTip();
    EXPECT_TRUE(tip.startsWith(TBinomialForm::legend())) << tip.toStdString();
    for (const char* word : {"Red line", "blue line", "grey", "green", "yellow", "cyan"})
        EXPECT_TRUE(tip.contains(QString::fromUtf8(word))) << word;
    EXPECT_TRUE(tip.contains(QStringLiteral("Ctrl+S")));
}
