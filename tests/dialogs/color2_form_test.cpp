#include "dialogs/color2_form.h"

#include "numeric/colour.h"
#include "platform/controls.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr int white = 0xFFFFFF;

struct ColourMixer : ::testing::Test {
    std::unique_ptr<TColor2Form> form{create_form<TColor2Form>()};

    // A mouse event on the picture, in picture pixels, through Qt's event system.
    void send(QEvent::Type type, int x, int y, Qt::MouseButton button) {
        QWidget* target = form->Image1;
        const QPointF pos(x, y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void right_click(int x, int y) { send(QEvent::MouseButtonPress, x, y, Qt::RightButton); }

    int picture(int x, int y) { return form->Image1->canvas().pixel(x, y); }

    // How many pixels of the square of side 2r + 1 around (x, y) have the colour.
    int count_around(int x, int y, int r, int colour) {
        int n = 0;
        for (int px = x - r; px <= x + r; ++px)
            for (int py = y - r; py <= y + r; ++py)
                n += picture(px, py) == colour;
        return n;
    }
};
} // namespace

// A right click picks the pixel under the mouse: it becomes the chosen colour, the spray
// colour, the window's background and the values of the three spin edits.
TEST_F(ColourMixer, RightClickPicksThePaletteColour) {
    struct Case {
        int x, y;    // picture pixel
        int r, g, b; // expected colour
    };
    // Square i has its top-left corner at ((i mod 18) 16, (i div 18) 16) and the colour
    // (i div 36, (i div 6) mod 6, i mod 6) x 51.
    const Case cases[] = {
        {400, 100, 255, 255, 255}, // white beyond the palette's 288 x 192 pixels
        {8, 40, 51, 0, 0},         // square 36 at (0, 32): (1, 0, 0) x 51
        {120, 8, 0, 51, 51},       // square 7 at (112, 0): (0, 1, 1) x 51
        {40, 184, 255, 153, 102},  // square 200 at (32, 176): (5, 3, 2) x 51
        {16, 20, 0, 0, 0},         // the outline of square 19 at (16, 16)
        {5, 5, 0, 0, 0},           // square 0, the top-left one, is black
    };
    for (const Case& c : cases) {
        right_click(c.x, c.y);
        const int colour = rgb(c.r, c.g, c.b);
        EXPECT_EQ(form->chosen_colour, colour) << c.x << ", " << c.y;
        EXPECT_EQ(form->color(), colour);
        EXPECT_EQ(form->canvas().pixel(2, 2), colour); // the background as shown
        EXPECT_EQ(form->SpinEdit1->value(), c.r);
        EXPECT_EQ(form->SpinEdit2->value(), c.g);
        EXPECT_EQ(form->SpinEdit3->value(), c.b);
        EXPECT_EQ(form->brush_red, c.r);
        EXPECT_EQ(form->brush_green, c.g);
        EXPECT_EQ(form->brush_blue, c.b);
        EXPECT_FALSE(form->spraying);
    }
}

// Each tick moves the 11 x 11 square around the mouse 3 % of the way towards the spray colour:
// grey 128 on white gives round(0.97 * 255 + 0.03 * 128) = round(251.19) = 251, and a second
// tick round(0.97 * 251 + 0.03 * 128) = round(247.31) = 247.
TEST_F(ColourMixer, SprayMixesTheSquareUnderTheMouse) {
    send(QEvent::MouseButtonPress, 400, 100, Qt::LeftButton);
    ASSERT_TRUE(form->spraying);
    form->Timer1->tick();
    EXPECT_EQ(count_around(400, 100, 5, rgb(251, 251, 251)), 121);
    EXPECT_EQ(count_around(400, 100, 6, white), 13 * 13 - 121);

    // The spray follows the mouse; the pixels of both squares mixed twice show 247.
    send(QEvent::MouseMove, 402, 100, Qt::LeftButton);
    form->Timer1->tick();
    EXPECT_EQ(picture(402, 100), rgb(247, 247, 247));
    EXPECT_EQ(picture(406, 100), rgb(251, 251, 251));
    EXPECT_EQ(picture(396, 100), rgb(251, 251, 251));

    // Released, the ticks change nothing; the position still follows the mouse.
    send(QEvent::MouseButtonRelease, 402, 100, Qt::LeftButton);
    EXPECT_FALSE(form->spraying);
    send(QEvent::MouseMove, 300, 150, Qt::NoButton);
    EXPECT_EQ(form->spray_x, 300);
    form->Timer1->tick();
    EXPECT_EQ(picture(300, 150), white);

    // At the picture's corner only the pixels inside it are mixed.
    send(QEvent::MouseButtonPress, 488, 192, Qt::LeftButton);
    form->Timer1->tick();
    EXPECT_EQ(count_around(483, 187, 5, rgb(251, 251, 251)), 36);
}

// The spin edits set the chosen colour and the background but not the spray colour.
TEST_F(ColourMixer, SpinEditsSetTheBackgroundButNotTheSpray) {
    form->SpinEdit1->set_value(255);
    form->SpinEdit2->set_value(0);
    form->SpinEdit3->set_value(0);
    EXPECT_EQ(form->chosen_colour, rgb(255, 0, 0));
    EXPECT_EQ(form->color(), rgb(255, 0, 0));
    EXPECT_EQ(form->canvas().pixel(2, 2), rgb(255, 0, 0));

    send(QEvent::MouseButtonPress, 400, 100, Qt::LeftButton);
    form->Timer1->tick();
    EXPECT_EQ(picture(400, 100), rgb(251, 251, 251));
}

// Wipe and every activation restore the palette on white and the grey spray colour;
// activation starts the timer and deactivation stops it.
TEST_F(ColourMixer, WipeAndActivationRestoreThePicture) {
    right_click(8, 40); // (51, 0, 0)
    send(QEvent::MouseButtonPress, 400, 100, Qt::LeftButton);
    form->Timer1->tick();
    ASSERT_NE(picture(400, 100), white);

    form->Button1->press();
    EXPECT_EQ(picture(400, 100), white);
    EXPECT_EQ(picture(8, 40), rgb(51, 0, 0));
    EXPECT_EQ(form->brush_red, 128);
    EXPECT_EQ(form->brush_green, 128);
    EXPECT_EQ(form->brush_blue, 128);
    // The chosen colour is kept.
    EXPECT_EQ(form->chosen_colour, rgb(51, 0, 0));

    form->Timer1->tick();
    EXPECT_EQ(picture(400, 100), rgb(251, 251, 251));
    form->FormActivate();
    EXPECT_EQ(picture(400, 100), white);
    EXPECT_TRUE(form->Timer1->enabled());
    form->FormDeactivate();
    EXPECT_FALSE(form->Timer1->enabled());
}
