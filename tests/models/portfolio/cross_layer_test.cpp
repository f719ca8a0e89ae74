// A kept layer of crosses set again over a picture gives the picture that drawing the crosses
// over it gives, at every device pixel ratio, with crosses that overlap, leave the canvas or
// have the background's colour.

#include "models/portfolio/ui/cross_layer_ui.h"
#include "numeric/colour.h"
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A picture under the crosses that is not plain: a white diagonal and a red row.
void background(Canvas& c) {
    c.clear(0);
    c.pen = Pen{rgb(255, 255, 255), 1, PenStyle::Solid};
    c.move_to(0, 0);
    c.line_to(200, 120);
    c.pen.color = rgb(255, 0, 0);
    c.move_to(0, 52);
    c.line_to(200, 52);
}

TEST(CrossLayer, SetAgainItGivesTheDrawnPictureAtEveryRatio) {
    const std::vector<PixelCross> first = {
        {50, 50, rgb(0, 0, 255)},
        {52, 51, rgb(0, 255, 0)}, // overlapping, the later on top
        {50, 50, rgb(255, 255, 0)},
        {0, 0, rgb(255, 255, 255)}, // the same point again; a corner
        {198, 118, rgb(300, 0, 0)}, // beyond 255: carries into green
        {100, 60, 0},               // the background's own colour
        {-3, 60, rgb(0, 255, 255)},
        {100, 300, rgb(0, 255, 255)}, // partly and wholly off
    };
    const std::vector<PixelCross> second = {{20, 20, rgb(255, 0, 255)}, {21, 21, 0}};
    for (const double ratio : {1.0, 1.5, 2.0}) {
        CrossLayer layer;
        for (const auto* crosses : {&first, &second}) { // the second build reuses the layer
            Canvas drawn(200, 120, 0, ratio);
            Canvas set(200, 120, 0, ratio);
            background(drawn);
            background(set);
            draw_crosses(drawn, *crosses, 4);
            layer.build(200, 120, *crosses, 4);
            layer.set_on(set);
            EXPECT_TRUE(drawn.image() == set.image())
                << "ratio " << ratio << ", " << crosses->size() << " crosses";
            EXPECT_EQ(set.pen_pos(), drawn.pen_pos());
            EXPECT_EQ(set.pen.color, drawn.pen.color);
        }
    }
}

TEST(UnusedColour, IsNoneOfTheColours) {
    std::vector<int> block; // the first colours a search would try, and more
    for (int c = 0; c < 70000; ++c)
        block.push_back(c);
    std::vector<int> around; // everything from 0x120000 to 0x130000
    for (int c = 0x120000; c < 0x130000; ++c)
        around.push_back(c);
    std::vector<int> both = block;
    both.insert(both.end(), around.begin(), around.end());
    const std::vector<std::vector<int>> lists = {
        {}, {0}, {0xFFFFFF, -1}, {0x1000000 + 0x123457, 0x123457}, block, around, both};
    for (const auto& colours : lists) {
        const int c = unused_colour(colours);
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 0xFFFFFF);
        for (int used : colours)
            ASSERT_NE(c, used & 0xFFFFFF) << colours.size() << " colours";
    }
}

} // namespace
