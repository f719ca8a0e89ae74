#include "models/interest/engine/pixel_rows.h"
#include "models/interest/model/rate_session.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/path_pen_ui.h"
#include "numeric/random.h"
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The fast row mapping must give the plot window's own rows, ties to the even row included.
TEST(PathDrawing, PixelRowsAgreeWithThePlotWindowsMapping) {
    RateSession session;
    auto* form = create_form<TInterestRateForm>(session);
    struct View {
        double top, bottom;
        int frame_top, frame_bottom;
    };
    const View views[] = {
        {0.4, -0.3, 105, 621},     // the window's first view
        {0.0, -516.0, 0, 516},     // one unit per row: y = -2.5 lies exactly between two rows
        {0.013, 0.0121, 105, 621}, // zoomed far in
        {180, -5, 0, 426},         // the price window's view
    };
    std::vector<double> values = {0.0, -2.5, -3.5, 2.5, 0.02, 0.4, -0.3, 1e30, -1e30, 100.0};
    reset_random_seed_for_tests();
    for (int i = 0; i < 20000; ++i)
        values.push_back(0.2 * gauss_random());
    for (const View& v : views) {
        form->view_top = v.top;
        form->view_bottom = v.bottom;
        form->frame_top = v.frame_top;
        form->frame_bottom = v.frame_bottom;
        const PixelRows row_of(v.top, v.bottom, v.frame_top, v.frame_bottom);
        for (double y : values)
            ASSERT_EQ(row_of(y), form->integery(y)) << "y " << y << " view " << v.top;
        // The whole-range mapping, from every start so that each value is mapped in pairs
        // both ways round, and with an odd count.
        std::vector<int> rows(values.size());
        for (std::size_t start : {0, 1}) {
            const int count = static_cast<int>(values.size() - start);
            row_of.map(values.data() + start, rows.data(), count);
            for (int k = 0; k < count; ++k)
                ASSERT_EQ(rows[k], row_of(values[start + k])) << "y " << values[start + k];
        }
    }
    // A value that is not a number has no row, in a pair or alone.
    const double not_a_number[] = {0.1, std::nan(""), 0.2};
    int rows[3];
    EXPECT_THROW(PixelRows(0.4, -0.3, 105, 621).map(not_a_number, rows, 3), EInvalidOp);
    EXPECT_THROW(PixelRows(0.4, -0.3, 105, 621).map(not_a_number + 1, rows, 1), EInvalidOp);
    // Halves go to the even row.
    EXPECT_EQ(PixelRows(0.0, -512.0, 0, 512)(-2.5), 2);
    EXPECT_EQ(PixelRows(0.0, -512.0, 0, 512)(-3.5), 4);
    delete form;
}

// Drawing through the pen sets the same pixels as a move and a line per point.
TEST(PathDrawing, PenDrawsTheSamePixelsAsOneLinePerPoint) {
    reset_random_seed_for_tests();
    std::vector<int> ys;
    int y = 50;
    for (int c = 0; c < 300; ++c) {
        const double u = gauss_random();
        y += u > 0.7 ? 1 : u < -0.7 ? -1 : 0; // many runs along one row
        if (c % 97 == 0)
            y += 9; // and a few steep steps
        ys.push_back(y);
    }
    Canvas plain(320, 120, 0);
    Canvas merged(320, 120, 0);
    plain.pen.color = merged.pen.color = 0xFFFFFF;
    for (int c = 0; c < 300; ++c) {
        if (c == 0)
            plain.move_to(c + 5, ys[c]);
        else
            plain.line_to(c + 5, ys[c]);
    }
    {
        PathPen pen(merged);
        for (int c = 0; c < 300; ++c)
            pen.point(c + 5, ys[c]);
    }
    EXPECT_EQ(merged.pen_pos(), plain.pen_pos());
    EXPECT_TRUE(merged.image() == plain.image());
}

} // namespace
