// Every radio group of every window shows each of its items whole inside its frame, and lies in
// sight within the panel or window it sits on.

#include "all_windows.h"

#include "platform/controls.h"

#include <QApplication>
#include <QRadioButton>

#include <string>

TEST_F(AllWindows, EveryRadioItemLiesInsideItsGroupsFrame) {
    int groups = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (const RadioGroup* group : top->findChildren<RadioGroup*>()) {
            ++groups;
            const std::string where =
                top->windowTitle().toStdString() + ": \"" + group->title().toStdString() + "\"";
            const QRect inside = group->contentsRect();
            for (const QRadioButton* item : group->findChildren<QRadioButton*>()) {
                const QRect r = item->geometry();
                EXPECT_TRUE(inside.contains(r))
                    << where << " item \"" << item->text().toStdString() << "\" at " << r.x() << ","
                    << r.y() << " " << r.width() << "x" << r.height()
                    << " outside the frame's room " << inside.x() << "," << inside.y() << " "
                    << inside.width() << "x" << inside.height();
            }
            const QWidget* parent = group->parentWidget();
            EXPECT_LE(group->geometry().bottom(), parent->height() - 1)
                << where << " reaches below its parent";
        }
    }
    // The windows' groups: interest 2, binomial 3, distribution 1, finite differences 4,
    // mean-variance 1, Brownian 1, Heston 1, Heston convergence 1.
    EXPECT_EQ(groups, 14);
}
