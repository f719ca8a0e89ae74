#include "test_support.h"

#include "numeric/errors.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/dispatch.h"
#include "platform/form.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// After the error box for a text that is not a number, the focus is in the edit box that held the
// text, the text selected. Handlers read boxes and convert them in the same order, some reading
// all boxes first; a box read only to show its text is not the one that failed.
TEST(Dispatch, ABadNumberTakesTheUserToItsBox) {
    std::unique_ptr<Form> f(create_form<Form>(QStringLiteral("F"), 300, 200));
    QWidget* c = f->client();
    auto* a = new EditBox(c, 8, 8, 60);
    auto* b = new EditBox(c, 8, 32, 60);
    auto* spin = new SpinEdit(c, 8, 56, 60, 3);
    struct Case {
        const char* what;
        QString a_text, b_text;
        std::function<void()> handler;
        EditBox* focused; // null: the focus stays where it was
        std::string message;
    };
    const auto read_each_then_convert = [&] {
        str_to_float(a->text());
        str_to_float(b->text());
    };
    const auto read_all_first = [&] {
        const QString first = a->text();
        const QString second = b->text();
        str_to_int(first);
        str_to_int(second);
    };
    const auto show_a_then_convert_b = [&] {
        f->setWindowTitle(a->text());
        str_to_float(b->text());
    };
    const auto convert_spin_text = [&] { str_to_float(spin->text() + QStringLiteral("x")); };
    // Texts made at run time, as typed ones are (each box its own copy).
    const auto typed = [](const char* text) { return QString::fromUtf8(text); };
    const Case cases[] = {
        {"second box bad", typed("1"), typed("x1"), read_each_then_convert, b,
         "'x1' is not a valid floating point value"},
        {"both bad, the first converted first", typed("y"), typed("y"), read_each_then_convert, a,
         "'y' is not a valid floating point value"},
        {"read all, then convert", typed("2"), typed("2.5"), read_all_first, b,
         "'2.5' is not a valid integer value"},
        {"both empty", typed(""), typed(""), read_all_first, a, "'' is not a valid integer value"},
        {"same text shown from one box, converted from the other", typed("zz"), typed("zz"),
         show_a_then_convert_b, b, "'zz' is not a valid floating point value"},
        {"a text from no edit box", typed("1"), typed("2"), convert_spin_text, nullptr,
         "'3x' is not a valid floating point value"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        a->setText(k.a_text);
        b->setText(k.b_text);
        spin->setFocus();
        clear_recorded_errors();
        dispatch(k.handler);
        ASSERT_EQ(recorded_errors(), std::vector<std::string>{k.message});
        QWidget* expected = k.focused ? static_cast<QWidget*>(k.focused) : spin;
        EXPECT_EQ(f->focusWidget(), expected);
        if (k.focused) {
            EXPECT_EQ(k.focused->selectedText(), k.focused->QLineEdit::text());
            EXPECT_TRUE(k.focused->hasSelectedText() || k.focused->QLineEdit::text().isEmpty());
        }
    }
    // Other errors leave the focus alone.
    a->setText(typed("1"));
    spin->setFocus();
    clear_recorded_errors();
    dispatch([&] {
        str_to_float(a->text());
        throw EZeroDivide();
    });
    EXPECT_EQ(f->focusWidget(), spin);
}
