// Radio groups, check boxes and track bars run their handler once for every change of their
// state, whatever made it: the mouse, the keyboard or an accessibility tool. A screen reader's
// "Toggle" action checks a button through toggle(), which is no click.

#include "test_support.h"

#include "platform/controls.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <vector>

namespace {
void accessible_toggle(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

std::vector<QRadioButton*> radio_buttons(RadioGroup& group) {
    std::vector<QRadioButton*> buttons;
    for (QRadioButton* b : group.findChildren<QRadioButton*>())
        buttons.push_back(b);
    return buttons;
}
} // namespace

TEST(ControlHandlers, RadioGroupRunsOnceForEveryNewSelectionByAnyMeans) {
    QWidget parent;
    RadioGroup group(&parent, 0, 0, 120, 80, "Display", {"Share price", "Option price", "dQ/dP"},
                     0);
    const std::vector<QRadioButton*> buttons = radio_buttons(group);
    ASSERT_EQ(buttons.size(), 3u);
    // Each run records the selected item and how many buttons show checked at that moment.
    std::vector<std::pair<int, int>> runs;
    group.OnClick = [&] {
        int checked = 0;
        for (QRadioButton* b : buttons)
            checked += b->isChecked();
        runs.emplace_back(group.item_index(), checked);
    };
    struct Step {
        const char* means;
        void (*act)(RadioGroup&, const std::vector<QRadioButton*>&);
        std::vector<std::pair<int, int>> runs_after; // all runs so far
    };
    const Step steps[] = {
        {"mouse click on item 1", [](RadioGroup&, const auto& b) { b[1]->click(); }, {{1, 1}}},
        {"mouse click on the selected item",
         [](RadioGroup&, const auto& b) { b[1]->click(); },
         {{1, 1}}},
        {"accessible toggle of item 2",
         [](RadioGroup&, const auto& b) { accessible_toggle(b[2]); },
         {{1, 1}, {2, 1}}},
        {"accessible toggle of the selected item",
         [](RadioGroup&, const auto& b) { accessible_toggle(b[2]); },
         {{1, 1}, {2, 1}}},
        {"item index from code",
         [](RadioGroup& g, const auto&) { g.set_item_index(0); },
         {{1, 1}, {2, 1}, {0, 1}}},
        {"no item from code",
         [](RadioGroup& g, const auto&) { g.set_item_index(-1); },
         {{1, 1}, {2, 1}, {0, 1}, {-1, 0}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.means);
        s.act(group, buttons);
        EXPECT_EQ(runs, s.runs_after);
    }
}

TEST(ControlHandlers, CheckBoxRunsOnceForEveryChangeByAnyMeans) {
    QWidget parent;
    CheckBox box(&parent, 0, 0, "Logarithmic");
    int runs = 0;
    box.OnClick = [&] { ++runs; };
    box.click(); // mouse
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(box.checked());
    accessible_toggle(&box);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(box.checked());
    box.set_checked(false); // no change
    EXPECT_EQ(runs, 2);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&box, &space);
    QKeyEvent space_up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&box, &space_up);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(box.checked());
}

TEST(ControlHandlers, TrackBarRunsOnceForEveryMoveByKeyboardOrAccessibility) {
    QWidget parent;
    TrackBar bar(&parent, 0, 0, 33, 89, 2, 0, 4);
    std::vector<int> runs; // the position each run saw
    bar.OnChange = [&] { runs.push_back(bar.position()); };
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->valueInterface(), nullptr);
    a->valueInterface()->setCurrentValue(4);
    EXPECT_EQ(runs, std::vector<int>({4}));
    a->valueInterface()->setCurrentValue(4); // no change
    EXPECT_EQ(runs, std::vector<int>({4}));
    // Position 0 is at the top: the Up key moves towards it.
    send_key(bar, Qt::Key_Up);
    EXPECT_EQ(runs, std::vector<int>({4, 3}));
    bar.set_position(0); // from code: not a user's move
    EXPECT_EQ(runs, std::vector<int>({4, 3}));
    send_key(bar, Qt::Key_Up); // already at the top
    EXPECT_EQ(runs, std::vector<int>({4, 3}));
}

TEST(ControlHandlers, EnterPressesAFocusedButtonLikeSpace) {
    QWidget parent;
    PushButton button(&parent, 0, 0, 75, 25, "Refresh");
    int presses = 0;
    button.OnClick = [&] { ++presses; };
    send_key(button, Qt::Key_Return);
    send_key(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(presses, 2);
    send_key(button, Qt::Key_Return, Qt::ControlModifier); // a shortcut, not a press
    EXPECT_EQ(presses, 2);
    button.setEnabled(false);
    send_key(button, Qt::Key_Return);
    EXPECT_EQ(presses, 2);
}
