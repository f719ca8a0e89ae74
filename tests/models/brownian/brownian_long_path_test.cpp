// Long paths: drawn through pixel tables and the reduced polyline, from random numbers drawn in
// batches, they must give the picture and the random numbers of the plain walk that draws every
// segment with integerx and integery and takes each number from the program's source.

#include "brownian_window.h"
#include "models/brownian/model/brownian_path.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "test_support.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class LongPath : public testing::Test {
  protected:
    void SetUp() override {
        form->show_form();
        clear_recorded_errors();
    }

    // The picture of the axes and the path walked from `seed` with every segment drawn, and the
    // seed after it, as the window drew it before paths were reduced.
    QImage reference(std::uint32_t seed, std::uint32_t& seed_after) {
        Canvas& c = form->canvas();
        c.clear(form->color());
        form->draw_standard_axes();
        c.pen.color = rgb_path;
        PathParams p;
        p.dt = form->Edit1->text().toDouble();
        p.dx = form->Edit2->text().toDouble();
        p.drift = form->Edit3->text().toDouble();
        p.So = form->Edit4->text().toDouble();
        p.kind = form->RadioGroup1->item_index() == 0 ? StepKind::RandomWalk : StepKind::Gaussian;
        p.geometric = form->CheckBox1->checked();
        reset_random_seed_for_tests(seed);
        walk_path(p, form->view_right, [&](const PathPoint& point) {
            if (point.step == 0)
                c.move_to(form->integerx(point.t), form->integery(point.y));
            else
                c.line_to(form->integerx(point.t), form->integery(point.y));
        });
        seed_after = random_seed();
        return c.image().copy();
    }

    static constexpr int rgb_path = 255 + 256 * 255 + 65536 * 150;
    BrownianWindow window;
    TBrownianForm* form = window.form;
};

// Paths of 100 000 to 500 000 steps: rescaled so that they stay in the picture, as typed so
// that they leave it at once, geometric, panned so that the path starts left of the picture,
// zoomed in so that most of it lies off the picture.
TEST_F(LongPath, DrawsThePixelsAndNumbersOfEverySegment) {
    struct Case {
        std::string name;
        const char *dt, *dx, *drift;
        int kind;
        bool geometric;
        double left, right, bottom, top;
    };
    const Case cases[] = {
        {"walk in the picture", "0.0005", "0.02236", "0.00005", 0, false, -2, 50, -2, 30},
        {"gaussian in the picture", "0.0005", "0.02236", "0.00005", 1, false, -2, 50, -2, 30},
        {"walk leaving the picture", "0.0005", "1", "0.1", 0, false, -2, 50, -2, 30},
        {"geometric", "0.0001", "0.01", "0.00001", 1, true, -2, 50, -2, 30},
        {"panned right", "0.0002", "0.014", "0", 0, false, 20, 80, 0, 20},
        {"zoomed in", "0.0005", "0.02236", "0.00005", 1, false, 10, 12, 9, 11},
    };
    std::uint32_t seed = 99;
    for (const Case& k : cases) {
        form->Edit1->set_text(k.dt);
        form->Edit2->set_text(k.dx);
        form->Edit3->set_text(k.drift);
        form->RadioGroup1->set_item_index(k.kind);
        form->CheckBox1->set_checked(k.geometric);
        form->set_view(k.left, k.right, k.bottom, k.top);
        seed = seed * 2654435761U + 12345U;
        reset_random_seed_for_tests(seed);
        form->Button1->press();
        ASSERT_TRUE(recorded_errors().empty()) << k.name;
        const QImage drawn = form->canvas().image().copy();
        const std::uint32_t drawn_seed = random_seed();
        std::uint32_t expected_seed = 0;
        const QImage expected = reference(seed, expected_seed);
        EXPECT_EQ(drawn_seed, expected_seed) << k.name;
        EXPECT_TRUE(drawn == expected) << k.name;
    }
}

// "Cancel" in the progress box of a long walk: the picture, the random source and the path's
// numbers stay as they were, so that a live step then draws the old path again.
TEST_F(LongPath, CancelKeepsThePictureAndTheNumbers) {
    form->RadioGroup1->set_item_index(1);
    reset_random_seed_for_tests(5);
    form->Button1->press();
    const QImage before = form->canvas().image().copy();
    const std::uint32_t seed_before = random_seed();
    // About 8.3 million Gaussian steps, far longer than the wait before the progress box.
    form->Edit1->set_text("6e-6");
    form->Edit2->set_text("0.00245");
    form->Edit3->set_text("6e-7");
    // The walk waits for "Cancel" however fast the machine walks.
    hold_long_walks_for_tests(true);
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* cancel = dialog->findChild<QPushButton*>())
                cancel->click();
    });
    form->Button1->press();
    hold_long_walks_for_tests(false);
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_TRUE(form->canvas().image() == before);
    EXPECT_EQ(random_seed(), seed_before);
    // The old parameters walked again from the kept numbers: the old picture.
    form->Edit1->set_text("1");
    form->Edit2->set_text("1");
    form->Edit3->set_text("0.1");
    form->redraw_with_same_numbers();
    EXPECT_TRUE(form->canvas().image() == before);
    EXPECT_EQ(random_seed(), seed_before);
}

} // namespace
