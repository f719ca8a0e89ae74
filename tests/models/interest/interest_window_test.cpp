#include "interest_windows_fixture.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "numeric/colour.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int white = 0xFFFFFF;
const int vasicek_colour = rgb(50, 150, 150);
const int red = rgb(255, 0, 0);

TEST_F(InterestWindows, StartsWithTheDesignedGridAndControls) {
    // 892 client pixels for time -1..11: time 0 at column 74, time 10 at column 818.
    EXPECT_EQ(rates->client_width(), 892);
    EXPECT_EQ(rates->path_columns().first, 74);
    EXPECT_EQ(rates->path_columns().last, 818);
    EXPECT_EQ(rates->RadioGroup1->item_index(), 1);
    EXPECT_EQ(rates->RadioGroup2->item_index(), -1);
    EXPECT_EQ(rates->sim_count(), 0);
    EXPECT_EQ(rates->session.tendency()[0], 0.02);
    EXPECT_EQ(rates->session.tendency()[2000], 0.02);
    EXPECT_EQ(rates->Button2->caption(), "Multiple simulations");
    rates->Edit4->setText(QStringLiteral("250"));
    EXPECT_EQ(rates->Button2->caption(), "250 simulations");
    rates->Edit4->setText(QString());
    EXPECT_EQ(rates->Button2->caption(), " simulations");
}

TEST_F(InterestWindows, MultipleSimulationsStoreDrawAndRepaintWhite) {
    simulate(100);
    EXPECT_TRUE(recorded_errors().empty());
    ASSERT_EQ(rates->sim_count(), 100);
    EXPECT_TRUE(rates->Button2->isEnabled()); // 100 + 100 < 2000
    // Each path is its own draw of the noise, and each has its discounted curve ending at 100.
    EXPECT_NE(rates->store().rates(1)[400], rates->store().rates(100)[400]);
    for (int k : {1, 50, 100})
        EXPECT_EQ(rates->store().prices(k)[818], 100.0);
    EXPECT_GT(count_pixels(*rates, vasicek_colour), 1000);
    EXPECT_EQ(count_pixels(*rates, white), 0);
    EXPECT_GT(count_pixels(*prices, red), 1000);

    rates->repaint_now();
    EXPECT_EQ(count_pixels(*rates, vasicek_colour), 0);
    const RateRow& last = rates->store().rates(100);
    for (int c : {74, 300, 817})
        EXPECT_EQ(rates->canvas().pixel(c, rates->integery(last[c])), white) << "column " << c;
}

TEST_F(InterestWindows, MultipleSimulationsIsDisabledNearTheLimitAndRunsStopThere) {
    simulate(1900);
    EXPECT_EQ(rates->sim_count(), 1900);
    EXPECT_FALSE(rates->Button2->isEnabled()); // 100 + 1900 reaches 2000
    rates->Clear1->trigger();
    EXPECT_FALSE(rates->Button2->isEnabled()); // Clear alone does not enable it
    rates->Button1->press();
    EXPECT_TRUE(rates->Button2->isEnabled());

    // A run asking for more than the rows hold stops at 2000 with one message.
    simulate(2500);
    EXPECT_EQ(rates->sim_count(), 2000);
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "At most 2000 paths are stored; press Clear to start again");
    rates->Button1->press();
    EXPECT_EQ(rates->sim_count(), 2000);
    EXPECT_EQ(recorded_errors().size(), 2u);
}

TEST_F(InterestWindows, BadParametersReportAndStoreNothing) {
    struct Case {
        EditBox* TInterestRateForm::*edit;
        QString text;
        std::string message;
    };
    const Case cases[] = {
        {&TInterestRateForm::Edit5, "r0", "'r0' is not a valid floating point value"},
        {&TInterestRateForm::Edit1, "", "'' is not a valid floating point value"},
        {&TInterestRateForm::Edit2, "0.0.2", "'0.0.2' is not a valid floating point value"},
        {&TInterestRateForm::Edit3, "x", "'x' is not a valid floating point value"},
        {&TInterestRateForm::Edit8, "l", "'l' is not a valid floating point value"},
        {&TInterestRateForm::Edit6, "1OO", "'1OO' is not a valid floating point value"},
        // A shift without volatility divides by zero.
        {&TInterestRateForm::Edit3, "0", "Floating point division by zero"},
    };
    for (const Case& c : cases) {
        clear_recorded_errors();
        const QString before = (rates->*c.edit)->text();
        if (c.message == "Floating point division by zero")
            rates->Edit8->setText(QStringLiteral("0.1"));
        (rates->*c.edit)->setText(c.text);
        rates->Button1->press();
        ASSERT_EQ(recorded_errors().size(), 1u) << c.message;
        EXPECT_EQ(recorded_errors()[0], c.message);
        EXPECT_EQ(rates->sim_count(), 0) << c.message;
        (rates->*c.edit)->setText(before);
        rates->Edit8->setText(QStringLiteral("0"));
    }
    // The failed attempts' drawing goes with the next repaint.
    rates->repaint_now();
    EXPECT_EQ(count_pixels(*rates, white), 0);

    // A bad count comes after the path is stored: only the button's state is skipped.
    clear_recorded_errors();
    rates->Edit4->setText(QStringLiteral("abc"));
    rates->Button1->press();
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "'abc' is not a valid integer value");
    EXPECT_EQ(rates->sim_count(), 1);

    // Without noise and without shift the path prices normally (Merton, sigma = 0).
    clear_recorded_errors();
    rates->Edit4->setText(QStringLiteral("100"));
    rates->RadioGroup1->click_item(4);
    rates->Edit3->setText(QStringLiteral("0"));
    rates->Button1->press();
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_EQ(rates->sim_count(), 2);
    EXPECT_NEAR(rates->store().rates(2)[818], 0.1202242, 5e-8);
}

TEST_F(InterestWindows, BothClearsForgetThePathsOnlyTheButtonRepaintsPrices) {
    simulate(20);
    rates->repaint_now();
    prices->repaint_now();
    ASSERT_GT(count_pixels(*rates, white), 0);
    rates->Clear1->trigger();
    EXPECT_EQ(rates->sim_count(), 0);
    EXPECT_EQ(count_pixels(*rates, white), 0);
    EXPECT_GT(count_pixels(*prices, red), 0); // still shows the old curves

    simulate(20);
    rates->Button7->press();
    EXPECT_EQ(rates->sim_count(), 0);
    EXPECT_EQ(count_pixels(*rates, white), 0);
    EXPECT_EQ(count_pixels(*prices, red), 0);
}

TEST_F(InterestWindows, PriceFormsAndMeanPrice) {
    rates->Button4->press();
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "Invalid floating point operation");
    EXPECT_EQ(rates->Label8->caption(), "Mean");

    simulate(50);
    rates->RadioGroup2->click_item(0); // roll up recomputes every curve from the price 50
    for (int k = 1; k <= 50; ++k)
        ASSERT_EQ(rates->store().prices(k)[74], 50.0) << k;
    rates->Button4->press(); // back to discounting, then the mean at time 0
    EXPECT_EQ(rates->RadioGroup2->item_index(), 1);
    double sum = 0;
    for (int k = 1; k <= 50; ++k) {
        ASSERT_EQ(rates->store().prices(k)[818], 100.0) << k;
        sum += rates->store().prices(k)[74];
    }
    EXPECT_NEAR(rates->session.shown_mean().value(), sum / 50, 1e-9);
    EXPECT_EQ(rates->Label8->caption(), float_to_fixed(sum / 50, 8, 6));
    // Near 100 e^{-0.2} = 81.87 for rates wandering about 0.02.
    EXPECT_NEAR(rates->session.shown_mean().value(), 81.87, 8.0);
}

TEST_F(InterestWindows, FitToPriceReachesTheTargetFromAbove) {
    simulate(100);
    rates->Button6->press();
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_NEAR(str_to_float(rates->Label8->caption()), 50.0, 0.01);
    const QString lambda = rates->Edit8->text();
    EXPECT_LT(str_to_float(lambda), 0.0);
    EXPECT_EQ(lambda, float_to_fixed(str_to_float(lambda), 8, 6)); // 6 decimals
    EXPECT_EQ(rates->RadioGroup2->item_index(), 1);
}

TEST_F(InterestWindows, FreehandTendencyAndRateOnlyZoomAndPan) {
    rates->RadioGroup1->click_item(3);
    EXPECT_TRUE(rates->SpeedButton1->isEnabled());
    rates->SpeedButton1->set_down(true);
    const int y0 = rates->integery(0.05);
    const int y1 = rates->integery(0.10);
    send_mouse_press(*rates, {98, y0});
    send_mouse_move(*rates, {100, y0}, Qt::LeftButton);
    send_mouse_move(*rates, {110, y1}, Qt::LeftButton);
    send_mouse_release(*rates, {110, y1});
    const double r0 = rates->realy(y0);
    const double r1 = rates->realy(y1);
    EXPECT_EQ(rates->session.tendency()[98], 0.02); // the press stores nothing
    EXPECT_EQ(rates->session.tendency()[99], 0.02 + (r0 - 0.02) / 2);
    EXPECT_EQ(rates->session.tendency()[110], r1);
    for (int j = 101; j <= 109; ++j)
        EXPECT_NEAR(rates->session.tendency()[j], r0 + (r1 - r0) * (j - 100) / 10, 1e-12) << j;
    EXPECT_FALSE(rates->drawing_tendency);
    // The release repaints with the tendency in white.
    EXPECT_EQ(rates->canvas().pixel(105, rates->integery(rates->session.tendency()[105])), white);

    // A level drawn across the whole plot steers the next Hull-White path: without noise,
    // r_n = theta + (r0 - theta) (1 - a dt)^n after n steps.
    const int y = rates->integery(0.3);
    send_mouse_press(*rates, {0, y});
    send_mouse_move(*rates, {1, y}, Qt::LeftButton);
    send_mouse_move(*rates, {891, y}, Qt::LeftButton);
    send_mouse_release(*rates, {891, y});
    const double theta = rates->realy(y);
    rates->Edit1->setText(QStringLiteral("0.5"));
    rates->Edit3->setText(QStringLiteral("0"));
    rates->Button1->press();
    ASSERT_EQ(rates->sim_count(), 1);
    const double dt = 12.0 / 892;
    EXPECT_NEAR(rates->store().rates(1)[818], theta + (0.02 - theta) * std::pow(1 - 0.5 * dt, 745),
                1e-12);
    rates->Edit1->setText(QStringLiteral("0.01"));
    rates->Edit3->setText(QStringLiteral("0.02"));

    rates->SpeedButton1->set_down(false);
    rates->RadioGroup1->click_item(1);
    EXPECT_FALSE(rates->SpeedButton1->isEnabled());
    const double top = rates->view_top;
    send_drag(*rates, {400, 300}, {300, 350});
    EXPECT_EQ(rates->view_left, -1.0);
    EXPECT_EQ(rates->view_right, 11.0);
    EXPECT_NE(rates->view_top, top);
    send_wheel(*rates, {400, 300}, 120);
    EXPECT_EQ(rates->view_left, -1.0);
    EXPECT_EQ(rates->view_right, 11.0);
}

// Home frames the stored rates and the price curves on the value axis only: every stored value
// lies between the view's bottom and top afterwards, and the time axis stays at -1..11.
TEST_F(InterestWindows, HomeFramesTheStoredValuesOnTheValueAxis) {
    simulate(20);
    ASSERT_EQ(rates->sim_count(), 20);
    rates->RadioGroup2->set_item_index(1); // "Discount back": every curve priced
    for (TAbstractForm* form :
         {static_cast<TAbstractForm*>(rates), static_cast<TAbstractForm*>(prices)}) {
        const bool price = form == prices;
        double low = INFINITY, high = -INFINITY;
        for (int k = 1; k <= rates->sim_count(); ++k) {
            const RateRow& row = price ? rates->store().prices(k) : rates->store().rates(k);
            const ColumnRange range = rates->store().grid(k).columns;
            for (int c = range.first; c <= range.last; ++c) {
                low = std::min(low, row[c]);
                high = std::max(high, row[c]);
            }
        }
        form->view_top = high * 50 + 100; // far off, so that Home must move it
        form->view_bottom = low - 1000;
        send_key(*form->client(), Qt::Key_Home);
        EXPECT_GE(form->view_top, high) << price;
        EXPECT_LE(form->view_bottom, low) << price;
        // Within a modest margin of the values (the axis pair counts too, so 0 may be framed).
        EXPECT_LT(form->view_top - form->view_bottom,
                  2 * (std::max(high, 0.0) - std::min(low, 0.0)) + 1)
            << price;
        EXPECT_EQ(form->view_left, -1.0);
        EXPECT_EQ(form->view_right, 11.0);
    }
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(InterestWindows, PriceWindowFollowsTheRateWindowAcross) {
    rates->Button3->press();
    EXPECT_TRUE(prices->isVisible());
    EXPECT_EQ(prices->outer_width(), rates->outer_width());
    EXPECT_EQ(prices->frame_right, rates->frame_right);
    EXPECT_EQ(prices->integerx(10), rates->integerx(10));
    prices->set_outer_width(600);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(); // a shown window takes its new sizes as events
    EXPECT_EQ(prices->outer_width(), rates->outer_width());

    const double top = prices->view_top;
    send_wheel(*prices, {300, 200}, -120);
    EXPECT_EQ(prices->view_left, -1.0);
    EXPECT_EQ(prices->view_right, 11.0);
    EXPECT_NE(prices->view_top, top);
    prices->hide();
}

// A stored path keeps its times when the window is widened: it is drawn at the columns of its own
// times, never over columns that hold no value of it, and its price and the central tendency
// keep their times too.
TEST_F(InterestWindows, PathsPricesAndTheTendencyKeepTheirTimesAcrossAWidthChange) {
    // Merton without noise: after the step at column c the rate is 0.02 + 0.01 (t(c) + dt), a
    // straight line in time whatever the width (t(c) = -1 + 12 c / 892, dt = 12 / 892).
    rates->RadioGroup1->click_item(4);
    rates->Edit3->setText(QStringLiteral("0"));
    rates->Button1->press();
    ASSERT_EQ(rates->sim_count(), 1);
    rates->Button4->press();
    const QString mean = rates->Label8->caption();
    // A level of 0.1 drawn from time 2 to time 4 (columns 223..372 at this width).
    rates->RadioGroup1->click_item(3);
    rates->SpeedButton1->set_down(true);
    const int y = rates->integery(0.1);
    const double level = rates->realy(y);
    send_mouse_press(*rates, {rates->integerx(2), y});
    send_mouse_move(*rates, {rates->integerx(2) + 1, y}, Qt::LeftButton);
    send_mouse_move(*rates, {rates->integerx(4), y}, Qt::LeftButton);
    send_mouse_release(*rates, {rates->integerx(4), y});
    rates->SpeedButton1->set_down(false);

    rates->set_client_size(1900, rates->client_height());
    ASSERT_EQ(rates->frame_right, 1900);
    ASSERT_TRUE(recorded_errors().empty());
    // Every white pixel is on the path near the row of its column's time, or on the tendency
    // (0.1 from time 2 to 4, else 0.02); the path's columns stop at time 10.
    const auto on_path = [&](int x, int row) {
        return std::abs(row - rates->integery(0.02 + 0.01 * (rates->realx(x) + 12.0 / 892))) <= 2;
    };
    const auto on_tendency = [&](int x, int row) {
        const double t = rates->realx(x);
        // Each end of the level rises over one column of the old width (12 / 892 = 0.013).
        const bool raised = t > 2.03 && t < 3.97;
        const bool lowered = t < 1.97 || t > 4.03;
        return (raised && row == y) || (lowered && row == rates->integery(0.02)) ||
               (!raised && !lowered);
    };
    int path_pixels = 0;
    for (int x = 0; x < rates->canvas().width(); ++x)
        for (int row = rates->frame_top; row < rates->canvas().height(); ++row) {
            if (rates->canvas().pixel(x, row) != white)
                continue;
            const bool path =
                on_path(x, row) && x >= rates->integerx(0) && x <= rates->integerx(10) + 1;
            path_pixels += path;
            ASSERT_TRUE(path || on_tendency(x, row)) << "white at " << x << ", " << row;
        }
    EXPECT_GT(path_pixels, rates->integerx(10) - rates->integerx(0) - 10);
    EXPECT_EQ(rates->canvas().pixel(rates->integerx(3), y), white);

    // The mean at time 0 is the same, taken at once or after recomputing the curve.
    rates->Button4->press();
    EXPECT_EQ(rates->Label8->caption(), mean);
    rates->Button5->press();
    EXPECT_EQ(rates->Label8->caption(), mean);

    // A new Hull-White path with a dt = 1 and no noise follows the tendency at its times.
    rates->Edit1->setText(QStringLiteral("158.333333333333"));
    rates->Button1->press();
    ASSERT_EQ(rates->sim_count(), 2);
    EXPECT_NEAR(rates->store().rates(2)[rates->integerx(3)], level, 1e-9);
    EXPECT_NEAR(rates->store().rates(2)[rates->integerx(6)], 0.02, 1e-9);
    EXPECT_TRUE(recorded_errors().empty());
}

} // namespace

namespace {
// Pixels of an image that are not fully transparent.
int inked(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) != 0;
    return n;
}
} // namespace

// The pen button shows a drawn pen, in its place and size, painted at the screen's scale
// (device pixels for scale 2, not a 1x picture stretched) and greyed while disabled.
TEST_F(InterestWindows, PenButtonShowsAPenAtEveryScale) {
    EXPECT_EQ(rates->SpeedButton1->geometry(), QRect(153, 64, 23, 22));
    const QIcon icon = rates->SpeedButton1->icon();
    ASSERT_FALSE(icon.isNull());
    const QPixmap one = icon.pixmap(QSize(16, 16), 1.0);
    const QPixmap two = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(one.size(), QSize(16, 16));
    EXPECT_EQ(two.size(), QSize(32, 32));
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    const QImage sharp = two.toImage();
    const QImage stretched =
        one.toImage().scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // A pen across most of the square, and a picture of its own at scale 2.
    EXPECT_GT(inked(one.toImage()), 40);
    EXPECT_LT(inked(one.toImage()), 16 * 16 / 2);
    EXPECT_NE(sharp.convertToFormat(QImage::Format_ARGB32),
              stretched.convertToFormat(QImage::Format_ARGB32));
    // Disabled: the same shape without colour.
    const QImage grey = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    EXPECT_EQ(inked(grey), inked(one.toImage()));
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = grey.pixel(x, y);
            if (qAlpha(p) == 255) {
                ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << ", " << y;
            }
        }
}
