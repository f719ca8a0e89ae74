// Radio groups show every item whole inside their frame, the items spread over the room the frame
// leaves; a group too low for its items grows by just what they lack, and so does its panel. A
// panel's caption never shows through the controls on it.

#include "platform/controls.h"

#include <QImage>
#include <QRadioButton>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
std::vector<QRadioButton*> items_of(const RadioGroup& group) {
    std::vector<QRadioButton*> items;
    for (QRadioButton* b : group.findChildren<QRadioButton*>())
        items.push_back(b);
    std::sort(items.begin(), items.end(),
              [](const QRadioButton* a, const QRadioButton* b) { return a->y() < b->y(); });
    return items;
}
} // namespace

TEST(GroupLayout, ItemsLieInsideTheFrameAndGroupsGrowOnlyByWhatTheyLack) {
    struct Case {
        int panel_height, top, height, items;
    };
    // The designed sizes of the program's radio groups and their panels.
    const Case cases[] = {{105, 0, 105, 6}, {89, 0, 89, 3}, {89, 0, 81, 3},  {65, 0, 57, 2},
                          {57, 0, 57, 3},   {73, 0, 73, 4}, {105, 8, 89, 5}, {89, 8, 57, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.items << " items in " << k.height << " at " << k.top
                                        << " on a panel " << k.panel_height << " high");
        auto panel = std::make_unique<Panel>(nullptr, 0, 0, 400, k.panel_height);
        QStringList names;
        for (int i = 0; i < k.items; ++i)
            names << QStringLiteral("Item %1").arg(i);
        auto* group = new RadioGroup(panel.get(), 8, k.top, 121, k.height, "Group", names, 0);
        const QRect inside = group->contentsRect();
        const std::vector<QRadioButton*> items = items_of(*group);
        ASSERT_EQ(static_cast<int>(items.size()), k.items);
        // An item shows its indicator and a line of text whole.
        const int tall = std::max(
            group->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, group),
            group->fontMetrics().height());
        for (const QRadioButton* item : items) {
            EXPECT_TRUE(inside.contains(item->geometry())) << item->text().toStdString();
            EXPECT_EQ(item->height(), tall);
        }
        // Spread evenly: the steps between items differ by a pixel at most, and the space above
        // the first item and below the last is no more than a step's.
        std::vector<int> steps;
        for (std::size_t i = 1; i < items.size(); ++i)
            steps.push_back(items[i]->y() - items[i - 1]->y());
        if (!steps.empty()) {
            const auto [low, high] = std::minmax_element(steps.begin(), steps.end());
            EXPECT_LE(*high - *low, 1);
            EXPECT_LE(items.front()->y() - inside.top(), *high);
            EXPECT_LE(inside.bottom() - items.back()->geometry().bottom(), *high);
        }
        // The group keeps its designed height where its items fit, else grows to the least
        // height that holds them.
        if (k.items * tall <= k.height - (group->height() - inside.height())) {
            EXPECT_EQ(group->height(), k.height);
        } else {
            EXPECT_EQ(inside.height(), k.items * tall);
        }
        // The panel holds what it held: it grows by what the group reaches past both the
        // panel's bottom and the group's designed bottom.
        const int reach = k.top + group->height() - std::max(k.panel_height, k.top + k.height);
        EXPECT_EQ(panel->height(), k.panel_height + std::max(0, reach));
    }
}

// The caption drawn in a panel's middle is hidden behind the controls on it: with or without the
// caption, the panel looks the same under a control, and differs beside it.
TEST(GroupLayout, APanelsCaptionDoesNotShowThroughItsControls) {
    Panel panel(nullptr, 0, 0, 240, 89, QStringLiteral("TopPanel"));
    // A group over the left half of the caption, the right half in the open.
    auto* group = new RadioGroup(&panel, 60, 0, 60, 89, "Display", {"a", "b", "c"}, 0);
    const QImage with_caption = panel.grab().toImage();
    panel.set_caption(QString());
    const QImage without_caption = panel.grab().toImage();
    ASSERT_EQ(with_caption.size(), without_caption.size());
    const qreal ratio = with_caption.devicePixelRatio();
    const QRect covered(group->geometry().topLeft() * ratio, group->geometry().size() * ratio);
    int differ_beside = 0;
    for (int y = 0; y < with_caption.height(); ++y)
        for (int x = 0; x < with_caption.width(); ++x) {
            const bool same = with_caption.pixel(x, y) == without_caption.pixel(x, y);
            if (covered.contains(x, y)) {
                ASSERT_TRUE(same) << "the caption shows at " << x << "," << y;
            } else {
                differ_beside += !same;
            }
        }
    EXPECT_GT(differ_beside, 0);
}
