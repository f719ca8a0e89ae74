#include "test_support.h"

#include "numeric/errors.h"
#include "platform/controls.h"
#include "platform/dispatch.h"
#include "platform/form.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Dispatch, AnErrorStopsTheHandlerAndShowsItsMessage) {
    clear_recorded_errors();
    int reached = 0;
    dispatch([&] {
        ++reached;
        throw EZeroDivide();
    });
    dispatch([&] { ++reached; });
    EXPECT_EQ(reached, 2);
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "Floating point division by zero");
}

TEST(Controls, RadioGroupSelectsNoneOrOneAndReportsChanges) {
    QWidget parent;
    RadioGroup group(&parent, 0, 0, 100, 80, "Scroll type", {"Both axes", "x - axis", "y - axis"},
                      0);
    int clicks = 0;
    group.OnClick = [&] { ++clicks; };
    group.set_item_index(2);
    EXPECT_EQ(group.item_index(), 2);
    EXPECT_EQ(clicks, 1);
    group.set_item_index(2);
    EXPECT_EQ(clicks, 1);
    group.set_item_index(-1);
    EXPECT_EQ(group.item_index(), -1);
    group.click_item(1);
    EXPECT_EQ(group.item_index(), 1);
    EXPECT_EQ(clicks, 3);
}

TEST(Controls, TrackBarKeepsItsMaximumWhenOneBelowTheMinimumIsSet) {
    QWidget parent;
    TrackBar bar(&parent, 0, 0, 33, 89, 2, 0, 10);
    int changes = 0;
    bar.OnChange = [&] { ++changes; };
    bar.set_max(-3);
    EXPECT_EQ(bar.max(), 10);
    bar.set_position(5);
    EXPECT_EQ(bar.position(), 5);
    EXPECT_EQ(changes, 0); // a position set by code is not a user's move
}

TEST(Forms, DesignedOuterSizeGivesTheClientArea) {
    std::unique_ptr<Form> f(create_form<Form>(QStringLiteral("F"), 900, 675));
    EXPECT_EQ(f->client_width(), 892);
    EXPECT_EQ(f->client_height(), 641);
    EXPECT_EQ(f->canvas().width(), 892);
    f->add_menu_item(QStringLiteral("Clear"), [] {});
    EXPECT_EQ(f->client_height(), 621);
    EXPECT_EQ(f->outer_height(), 675);
}
