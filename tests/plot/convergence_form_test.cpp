#include "plot/convergence_form.h"

#include "numeric/errors.h"
#include "plot/theory_line.h"
#include "test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr int green = 0x00FF00;
constexpr int mark = 255 + 256 * 80 + 65536 * 80; // the marks' light red

// A chart with one series y = 1 + 1/n for n = 1..8 about the limit 1, or an error when asked.
class TestChart : public ConvergenceForm {
  public:
    TestChart() : ConvergenceForm(QStringLiteral("Test convergence"), QStringLiteral("test"), 40) {}
    ConvergenceChart compute() override {
        ++computed;
        if (fail)
            throw Exception("n must be at least 1");
        ConvergenceChart c;
        c.x_name = QStringLiteral("n");
        ConvergenceSeries s;
        s.name = QStringLiteral("value");
        s.colour = green;
        for (int n = 1; n <= 8; ++n) {
            s.x.push_back(n);
            s.value.push_back(1 + 1.0 / n);
            s.error.push_back(log_chart ? 0.0 : 0.01);
        }
        c.series.push_back(s);
        c.reference = 1.0;
        c.reference_name = QStringLiteral("limit");
        c.marks.push_back({4.5, QStringLiteral("bound")});
        c.log_x = log_chart;
        c.log_y = false;
        c.theory = QStringLiteral("limit 1");
        return c;
    }
    int computed = 0;
    bool fail = false;
    bool log_chart = false;
};

std::unique_ptr<TestChart> make_chart() {
    std::unique_ptr<TestChart> chart(new TestChart);
    chart->create();
    return chart;
}
} // namespace

// The chart is computed when it opens and when its source repaints while it is shown; a hidden
// chart waits until it is shown again. It opens fitted to its series, which it draws in its
// colour with the limit and the mark.
TEST(ConvergenceForm, FollowsItsSourceAndDrawsTheChart) {
    auto chart = make_chart();
    chart->source_changed();
    EXPECT_EQ(chart->computed, 0);
    chart->open();
    EXPECT_EQ(chart->computed, 1);
    ASSERT_EQ(chart->chart().series.size(), 1U);
    // Fitted: every point of the series lies inside the plotted rectangle.
    for (int n = 1; n <= 8; ++n) {
        const int X = chart->integerx(n);
        const int Y = chart->integery(1 + 1.0 / n);
        EXPECT_GT(X, chart->frame_left);
        EXPECT_LT(X, chart->frame_right);
        EXPECT_GT(Y, chart->frame_top);
        EXPECT_LT(Y, chart->frame_bottom);
    }
    EXPECT_GT(count_pixels(*chart, green), 50);
    EXPECT_GT(count_pixels(*chart, TheoryLine::colour()), 20);
    EXPECT_GT(count_pixels(*chart, mark), 0);
    EXPECT_EQ(chart->theory_line().text(), "limit 1");

    chart->source_changed();
    EXPECT_EQ(chart->computed, 2);
    chart->hide();
    chart->source_changed();
    chart->source_changed();
    EXPECT_EQ(chart->computed, 2);
    chart->open();
    EXPECT_EQ(chart->computed, 3);
}

// An error empties the chart and says why in the theory line, without an error box; the next
// good computation draws again. A logarithmic x axis maps n through ln n.
TEST(ConvergenceForm, ErrorsShowInTheTheoryLine) {
    clear_recorded_errors();
    auto chart = make_chart();
    chart->fail = true;
    chart->open();
    EXPECT_TRUE(chart->chart().series.empty());
    EXPECT_EQ(chart->theory_line().text(), "Cannot compute: n must be at least 1");
    EXPECT_EQ(count_pixels(*chart, green), 0);
    EXPECT_TRUE(recorded_errors().empty()) << recorded_errors().front();

    chart->fail = false;
    chart->log_chart = true;
    chart->recompute();
    EXPECT_TRUE(chart->log_x);
    // Equal steps of ln n are equal steps of pixels: 1, 2, 4, 8.
    const int a = chart->integerx(1);
    const int b = chart->integerx(2);
    const int c = chart->integerx(4);
    EXPECT_NEAR(c - b, b - a, 1);
    EXPECT_GT(count_pixels(*chart, green), 50);
}
