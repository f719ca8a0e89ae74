// Long paths: drawn through pixel tables and the reduced polyline, from random numbers drawn in
// batches, they must give the picture and the random numbers of the plain walk that draws every
// segment with integerx and integery and takes each number from the program's source.

#include "held_session.h"
#include "models/brownian/model/brownian_path.h"
#include "models/brownian/model/brownian_session.h"
#include "models/brownian/model/path_deviates.h"
#include "models/brownian/model/pixel_axis.h"
#include "models/brownian/ui/brownian_form.h"
#include "numeric/extended.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "test_support.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Batched numbers against the program's own draw_deviate, and the seed after each.
TEST(PathDeviatesBatch, EqualsTheSourceNumberByNumber) {
    for (const StepKind kind : {StepKind::RandomWalk, StepKind::Gaussian}) {
        for (const std::uint32_t start : {0U, 1U, 0x80000000U, 0xFFFFFFFFU, 123456789U}) {
            constexpr std::size_t n = 50000;
            std::vector<double> e(n);
            std::vector<std::uint32_t> after(n);
            std::uint32_t seed = start;
            draw_deviates(kind, seed, n, e.data(), after.data());
            reset_random_seed_for_tests(start);
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(e[i], draw_deviate(kind)) << i;
                ASSERT_EQ(after[i], random_seed()) << i;
            }
            EXPECT_EQ(seed, random_seed());
        }
    }
}

// Signs written as bits from any position, as a walk that goes on from kept numbers writes
// them: each bit is the sign draw_deviate gives, the bits around the span stay as they were.
TEST(PathDeviatesBatch, SignBitsFromAnyPositionAreTheSourcesSigns) {
    struct Span {
        std::uint64_t first, count;
    };
    for (const Span span : {Span{0, 1}, Span{0, 64}, Span{5, 3}, Span{51, 13}, Span{51, 14},
                            Span{63, 1}, Span{64, 64}, Span{7, 1000}, Span{130, 190}}) {
        const std::uint32_t start = 2654435761U * static_cast<std::uint32_t>(span.first + 1);
        // Around the span, a pattern that must survive.
        std::vector<std::uint64_t> words(8, 0xA5A5A5A5A5A5A5A5U);
        words.resize((span.first + span.count + 63) / 64 + 1, 0x5A5A5A5A5A5A5A5AU);
        const std::vector<std::uint64_t> before = words;
        std::uint32_t seed = start;
        draw_signs(seed, span.first, span.count, words.data());
        reset_random_seed_for_tests(start);
        for (std::uint64_t i = 0; i < 64 * words.size(); ++i) {
            const bool in_span = i >= span.first && i < span.first + span.count;
            const bool expected =
                in_span ? draw_deviate(StepKind::RandomWalk) > 0 : (before[i / 64] >> (i % 64)) & 1;
            ASSERT_EQ((words[i / 64] >> (i % 64)) & 1, expected ? 1U : 0U)
                << span.first << "+" << span.count << " bit " << i;
        }
        EXPECT_EQ(seed, random_seed());
    }
}

// The table's pixel of a value is the mapping's, for values on and next to every boundary and
// for random values: a plot's mapping (extended arithmetic, halves to the even pixel) over a
// frame of 700 pixels.
TEST(PixelAxisTable, LooksUpWhatTheMappingGives) {
    struct View {
        double left, right;
    };
    for (const View v : {View{-2, 50}, View{0.1, 0.3}, View{-1e6, 3e6}, View{49.999, 50.001}}) {
        const auto pixel = [v](double x) {
            const extended s = (x - static_cast<extended>(v.left)) /
                                   (static_cast<extended>(v.right) - v.left) * 690 +
                               10;
            return static_cast<int>(std::nearbyint(std::clamp<extended>(s, -(1 << 24), 1 << 24)));
        };
        const auto guess = [v](int p) { return v.left + (p - 10.5) / 690 * (v.right - v.left); };
        const PixelAxis axis(pixel, guess, -1, 720);
        EXPECT_EQ(pixel(axis.low()), -1);
        EXPECT_EQ(pixel(std::nextafter(axis.low(), -INFINITY)), -2);
        EXPECT_EQ(pixel(std::nextafter(axis.high(), -INFINITY)), 720);
        EXPECT_EQ(pixel(axis.high()), 721);
        // Each boundary is the least value of its pixel.
        for (int p = -1; p <= 721; ++p) {
            const double b = axis.lowest_of(p);
            ASSERT_GE(pixel(b), p) << p;
            ASSERT_LT(pixel(std::nextafter(b, -INFINITY)), p) << p;
        }
        // Lookups next to the boundaries and anywhere between.
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> within(axis.low(), axis.high());
        std::uniform_int_distribution<int> any_pixel(-1, 720);
        int last = axis.find(axis.low());
        for (int i = 0; i < 20000; ++i) {
            double x = within(rng);
            if (i % 2 == 0) {
                x = axis.lowest_of(any_pixel(rng));
                for (int k = 0; k < i % 5; ++k)
                    x = std::nextafter(x, i % 4 == 0 ? INFINITY : -INFINITY);
            }
            if (!(x >= axis.low() && x < axis.high()))
                continue;
            ASSERT_EQ(axis.find(x), pixel(x)) << x;
            last = axis.step_to(x, last);
            ASSERT_EQ(last, pixel(x)) << x;
        }
    }
}

class LongPath : public testing::Test {
  protected:
    void SetUp() override {
        form = create_form<TBrownianForm>(held_session<BrownianSession>());
        BrownianForm = form;
        form->show_form();
        clear_recorded_errors();
    }
    void TearDown() override {
        BrownianForm = nullptr;
        delete form;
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
    TBrownianForm* form = nullptr;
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
