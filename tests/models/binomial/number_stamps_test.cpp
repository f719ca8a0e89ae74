#include "models/binomial/number_stamps_ui.h"

#include "platform/convert.h"

#include <gtest/gtest.h>

namespace {
void set_label_style(Canvas& c) {
    c.font.size = 12;
    c.font.bold = true;
    c.font.color = 0;
    c.brush.color = 0x00FFFF; // yellow
    c.brush.style = BrushStyle::Solid;
}
} // namespace

// A stamped label has exactly the pixels of the same text drawn by the canvas, wherever it
// lands (partly outside the canvas included), and the second use of a value is the same stamp.
TEST(NumberStamps, StampsMatchTheCanvasText) {
    struct Case {
        double value;
        int decimals;
        int x, y;
    };
    const Case cases[] = {{127.69, 1, 10, 10},
                          {11.410495, 3, 30, 40},
                          {0, 3, -8, 70},
                          {-0.252938, 3, 90, -5},
                          {250000, 3, 100, 90}};
    NumberStamps stamps;
    for (const Case& c : cases) {
        Canvas drawn(140, 110, 0x202020);
        Canvas stamped(140, 110, 0x202020);
        set_label_style(drawn);
        set_label_style(stamped);
        const QString text = float_to_fixed(c.value, 5, c.decimals);
        drawn.text_out(c.x, c.y, text);
        const NumberStamp& stamp = stamps.stamp_of(stamped, c.value, c.decimals);
        EXPECT_EQ(stamp.text, text);
        EXPECT_FALSE(stamp.ink.empty());
        NumberStamps::draw(stamped, stamp, c.x, c.y);
        EXPECT_EQ(stamped.pen_pos(), drawn.pen_pos()) << text.toStdString();
        EXPECT_TRUE(stamped.image() == drawn.image()) << text.toStdString();
        EXPECT_EQ(&stamps.stamp_of(stamped, c.value, c.decimals), &stamp);
    }
}
