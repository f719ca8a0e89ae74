/*
 * Checks that labels drawn through a LabelStamps object match, pixel for pixel, the same labels
 * drawn directly. Each test paints a label both ways on the same background and compares the whole
 * images, so a stray pixel outside the label fails too. One LabelStamps serves all the draws of a
 * test, so later cases also meet whatever earlier ones left in it.
 */
#include "models/fdm/label_stamps_ui.h"

#include "numeric/colour.h"
#include "platform/convert.h"
#include "plot/abstract_form.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace {

// A plot window whose world coordinates are its pixels, labels at the default text height.
std::unique_ptr<TAbstractForm> pixel_plane() {
    std::unique_ptr<TAbstractForm> form(create_form<TAbstractForm>());
    form->label_font_size = 0;
    form->frame_left = 0;
    form->frame_top = 0;
    form->frame_right = form->client_width();
    form->frame_bottom = form->client_height();
    form->view_left = 0;
    form->view_right = form->client_width();
    form->view_top = 0;
    form->view_bottom = form->client_height();
    return form;
}

// Some pixels of every label, so that a label drawn over another must repaint them exactly.
void scribble(Canvas& c) {
    // Every third row gets red dots in every second column, shifted by one from one such row to
    // the next: y = 0 starts at x = 0, y = 3 at x = 1.
    c.clear(rgb(0, 0, 60));
    for (int y = 0; y < c.height(); y += 3)
        for (int x = (y / 3) % 2; x < c.width(); x += 2)
            c.set_pixel(x, y, rgb(200, 0, 0));
}

} // namespace

TEST(LabelStamps, NumbersLookExactlyAsNumberBoxDrawsThem) {
    std::unique_ptr<TAbstractForm> form = pixel_plane();
    Canvas& c = form->canvas();
    const int W = c.width(), H = c.height();
    struct Case {
        double value;
        int x, y;
    };
    // 4.5208 comes again after other numbers, which tests a repeated draw from the same stamps.
    // The last six cases straddle an edge or, like x = W + 3, start outside the canvas, where
    // clipping must agree too.
    const Case cases[] = {
        {4.5208, 100, 100}, {0, 100, 100},         {-0.4379, 100, 100}, {50, 300, 200},
        {-0.0, 120, 140},   {123456.789, 50, 300}, {1e-7, 60, 60},      {4.5208, 100, 100},
        {12.345, -10, 50},  {12.345, W - 12, 50},  {7.25, 200, 2},      {7.25, 200, H - 2},
        {7.25, W + 3, 50},  {7.25, 200, -20},
    };
    LabelStamps stamps;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.value << " at " << k.x << ", " << k.y);
        scribble(c);
        form->number_box(rgb(255, 255, 255), false, k.x, k.y, k.value, 0, false, true, 2);
        // The copy keeps its own pixels, since the second drawing goes over the same canvas.
        const QImage expected = c.image().copy();
        const QPoint expected_pen = c.pen_pos();

        scribble(c);
        // draw_number takes no colours as arguments, so the black ink and the white box passed to
        // number_box are set on the canvas instead.
        c.font.color = 0;
        c.brush.color = rgb(255, 255, 255);
        stamps.draw_number(c, k.x, k.y, k.value, 2);
        EXPECT_TRUE(c.image() == expected);
        EXPECT_EQ(c.pen_pos(), expected_pen);
    }
}

TEST(LabelStamps, TextsFollowTheCanvasFontAndColours) {
    Canvas c(200, 60, 0);
    Canvas expected(200, 60, 0);
    LabelStamps stamps;
    struct Case {
        int size;
        bool bold;
        int ink, box;
        const char* text;
    };
    // The first three cases share one text, so a stamp found by its text alone would show the
    // size, weight or colours of the case before.
    const Case cases[] = {
        {8, false, 0, 0xFFFFFF, "0.56"},
        {12, false, 0, 0xFFFFFF, "0.56"}, // a new size renders the text afresh
        {12, true, rgb(255, 0, 0), rgb(0, 0, 255), "0.56"},
        {8, false, rgb(0, 255, 0), 0, "-1,234.5"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        for (Canvas* canvas : {&c, &expected}) {
            canvas->clear(rgb(30, 30, 30));
            canvas->font.size = k.size;
            canvas->font.bold = k.bold;
            canvas->font.color = k.ink;
            canvas->brush.color = k.box;
            canvas->brush.style = BrushStyle::Solid;
        }
        expected.text_out(20, 10, k.text);
        stamps.draw_text(c, 20, 10, k.text);
        EXPECT_TRUE(c.image() == expected.image());
    }
}

TEST(LabelStamps, StaysExactAfterForgettingOnceFull) {
    // More distinct texts than are kept: the stamps are dropped and rendered again.
    Canvas c(120, 40, 0);
    Canvas expected(120, 40, 0);
    LabelStamps stamps;
    // Gives 25001 different texts, from 0.00 to 250.00 in steps of 0.01.
    for (int n = 0; n <= 25000; ++n)
        stamps.draw_number(c, 10, 20, n / 100.0, 2);
    // The first, a middle and the last two values of the run above.
    for (double value : {0.0, 123.45, 249.99, 250.0}) {
        SCOPED_TRACE(value);
        c.clear(0);
        expected.clear(0);
        stamps.draw_number(c, 10, 20, value, 2);
        const QString text = float_to_fixed(value, 5, 2);
        // draw_number centres the text vertically on y = 20, while text_out takes its top edge,
        // hence half the text height is subtracted.
        expected.text_out(10, 20 - expected.text_height(text) / 2, text);
        EXPECT_TRUE(c.image() == expected.image());
    }
}
