// Live steps of the Brownian window's number boxes: the path on the screen is walked again from
// the random numbers it was drawn with, so that a step shows only the parameter's effect, and
// the buttons still draw new numbers.

#include "brownian_window.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/window_state.h"
#include "strict_csv.h"
#include "test_support.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The generator written out on its own: s := s * 134775813 + 1 (mod 2^32).
std::uint32_t seed_after(std::uint32_t seed, int draws) {
    for (int i = 0; i < draws; ++i)
        seed = seed * 134775813U + 1U;
    return seed;
}

// The random-walk sign of draw k after `start`: uniform_int(2) is the top bit of the new seed,
// and the lattice from -1 to 1 with spacing 2 maps 0 to -1 and 1 to +1.
double sign_of_draw(std::uint32_t start, int k) {
    return (seed_after(start, k) >> 31) != 0 ? 1.0 : -1.0;
}

// The levels of a random walk from the signs of draws first + 1, first + 2, ... after `start`:
// y_k = y_{k-1} + m_k or y_{k-1} (1 + m_k / So), m_k = drift + dx e_k, for k = 1..steps.
std::vector<double> walk_levels(std::uint32_t start, int first, int steps, double dx, double drift,
                                double So, bool geometric) {
    std::vector<double> y{So};
    for (int k = 1; k <= steps; ++k) {
        const double m = drift + dx * sign_of_draw(start, first + k);
        y.push_back(geometric ? y.back() * (1 + m / So) : y.back() + m);
    }
    return y;
}

// Counts the paints of a widget: one per repaint of the window.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class BrownianLiveTest : public testing::Test {
  protected:
    void SetUp() override {
        form->show_form();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        clear_recorded_errors();
    }

    // A new picture from a known seed, with the given walk.
    void draw_picture(bool gaussian = false, bool geometric = false) {
        form->RadioGroup1->set_item_index(gaussian ? 1 : 0);
        form->CheckBox1->set_checked(geometric);
        reset_random_seed_for_tests(start);
        form->Button1->press();
    }

    // A key on a box, its text cursor at the end, and the live run that follows it.
    void step(EditBox* box, int key = Qt::Key_Up) {
        box->setFocus();
        box->end(false);
        QTest::keyClick(box, static_cast<Qt::Key>(key));
        QApplication::processEvents();
    }

    std::vector<double> levels() const {
        std::vector<double> y;
        for (const auto& row : read_csv_with_header(form->numbers_table().csv()).rows)
            y.push_back(csv_double(row.at("x")));
        return y;
    }

    static void expect_levels(const std::vector<double>& actual,
                              const std::vector<double>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t k = 0; k < actual.size(); ++k)
            ASSERT_NEAR(actual[k], expected[k], 1e-12 * std::max(1.0, std::abs(expected[k])))
                << "step " << k;
    }

    static constexpr std::uint32_t start = 12345;
    BrownianWindow window;
    TBrownianForm* form = window.form;
};

} // namespace

// A step of each box walks the random numbers of the picture again with the new value: the
// levels are those of the independent walk over the same signs, the random source does not
// move, and the window repaints once. dt = 2 crosses the view to t = 50 in floor(50 / 2) + 1 = 26
// steps, the first 26 of the picture's 51 numbers.
TEST_F(BrownianLiveTest, StepOfEachBoxWalksThePictureNumbersAgain) {
    struct Case {
        EditBox* TBrownianForm::*box;
        const char* text_after;
        int steps;
        double dx, drift, So;
    };
    const Case cases[] = {
        {&TBrownianForm::Edit1, "2", 26, 1, 0.1, 10},
        {&TBrownianForm::Edit2, "2", 51, 2, 0.1, 10},
        {&TBrownianForm::Edit3, "0.2", 51, 1, 0.2, 10},
        {&TBrownianForm::Edit4, "11", 51, 1, 0.1, 11},
    };
    for (const bool geometric : {false, true})
        for (const Case& c : cases) {
            EditBox* box = form->*c.box;
            SCOPED_TRACE(testing::Message()
                         << box->text().toStdString() << " up, geometric " << geometric);
            const QString before = box->text();
            draw_picture(false, geometric);
            const std::uint32_t after_picture = random_seed();
            ASSERT_EQ(after_picture, seed_after(start, 51));
            PaintCounter counter(form->client());
            step(box);
            EXPECT_EQ(box->text(), c.text_after);
            EXPECT_EQ(counter.paints, 1);
            EXPECT_EQ(random_seed(), after_picture);
            expect_levels(levels(), walk_levels(start, 0, c.steps, c.dx, c.drift, c.So, geometric));
            box->set_text(before);
        }
    EXPECT_TRUE(recorded_errors().empty());
}

// Up then Down on any box gives back the picture before the steps, pixel for pixel, in every
// kind of walk: the Gaussian deviates are replayed as they were drawn.
TEST_F(BrownianLiveTest, UpThenDownRestoresThePicture) {
    for (const bool gaussian : {false, true})
        for (const bool geometric : {false, true})
            for (EditBox* box : {form->Edit1, form->Edit2, form->Edit3, form->Edit4}) {
                SCOPED_TRACE(testing::Message()
                             << "gaussian " << gaussian << ", geometric " << geometric << ", box "
                             << box->text().toStdString());
                draw_picture(gaussian, geometric);
                const QImage picture = form->canvas().image();
                const std::vector<double> path = levels();
                step(box, Qt::Key_Up);
                EXPECT_NE(form->canvas().image(), picture);
                step(box, Qt::Key_Down);
                EXPECT_EQ(form->canvas().image(), picture);
                EXPECT_EQ(levels(), path);
            }
    EXPECT_TRUE(recorded_errors().empty());
}

// A step of dx scales every deviation from the drift line y = So + k drift by the new dx over
// the old (arithmetic walk: y_k = So + k drift + dx (e_1 + ... + e_k)), in both kinds of walk.
// Shift+Up on "1.0" adds ten tenths: dx = 2.
TEST_F(BrownianLiveTest, StepOfDxScalesTheDeviationsFromTheDriftLine) {
    for (const bool gaussian : {false, true}) {
        SCOPED_TRACE(gaussian ? "Gaussian" : "random walk");
        form->Edit2->set_text("1.0");
        draw_picture(gaussian);
        const std::vector<double> y1 = levels();
        form->Edit2->setFocus();
        form->Edit2->end(false);
        QTest::keyClick(form->Edit2, Qt::Key_Up, Qt::ShiftModifier);
        QApplication::processEvents();
        ASSERT_EQ(form->Edit2->text(), "2.0");
        const std::vector<double> y2 = levels();
        ASSERT_EQ(y2.size(), y1.size());
        for (const std::size_t k :
             {std::size_t{1}, std::size_t{7}, std::size_t{30}, y1.size() - 1}) {
            const double line = 10 + 0.1 * static_cast<double>(k);
            EXPECT_NEAR(y2[k] - line, 2 * (y1[k] - line), 1e-12) << "step " << k;
        }
    }
}

// A smaller dt takes more steps: the path keeps the picture's numbers and takes the next ones of
// the same sequence (dt = 0.9 crosses t = 50 in floor(50 / 0.9) + 1 = 56 steps). The random
// source then stands after the furthest number used, or where it stood when other draws (of
// another window) took it further; "Refresh" then draws its 51 numbers from there, never numbers
// the path on the screen has shown.
TEST_F(BrownianLiveTest, SmallerTimeStepTakesFurtherNumbersAndRefreshDrawsNewOnes) {
    struct Case {
        int other_draws; // between the picture and the step
        int source_after_step;
    };
    const Case cases[] = {{0, 56}, {2, 56}, {1000, 1051}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other_draws);
        form->Edit1->set_text("1.0");
        draw_picture();
        const QImage picture = form->canvas().image();
        for (int i = 0; i < c.other_draws; ++i)
            uniform_real();
        step(form->Edit1, Qt::Key_Down);
        ASSERT_EQ(form->Edit1->text(), "0.9");
        expect_levels(levels(), walk_levels(start, 0, 56, 1, 0.1, 10, false));
        EXPECT_EQ(random_seed(), seed_after(start, c.source_after_step));

        step(form->Edit1, Qt::Key_Up);
        EXPECT_EQ(form->canvas().image(), picture);
        EXPECT_EQ(random_seed(), seed_after(start, c.source_after_step));

        form->Button1->press();
        expect_levels(levels(), walk_levels(start, c.source_after_step, 51, 1, 0.1, 10, false));
        EXPECT_EQ(random_seed(), seed_after(start, c.source_after_step + 51));
    }
    EXPECT_TRUE(recorded_errors().empty());
}

// The other ways to draw still draw new numbers after a step: "halve", "double" and a change of
// walk each start a path where the random source stands.
TEST_F(BrownianLiveTest, ButtonsAfterAStepDrawNewNumbers) {
    struct Case {
        const char* what;
        void (*act)(TBrownianForm*);
        int draws;
    };
    const Case cases[] = {
        {"halve", [](TBrownianForm* f) { f->Button2->press(); }, 101},
        {"double", [](TBrownianForm* f) { f->Button3->press(); }, 26},
        {"geometric", [](TBrownianForm* f) { f->CheckBox1->set_checked(true); }, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->Edit1->set_text("1");
        draw_picture();
        step(form->Edit2);
        c.act(form);
        EXPECT_EQ(random_seed(), seed_after(start, 51 + c.draws));
        form->Edit2->set_text("1");
    }
}

// The lesson state keeps the seed the picture began at: loading it draws that path again,
// whatever has been drawn since, at once in a shown window and when a hidden one is shown. Only
// that first picture: the buttons and later repaints draw new paths. A seed that is not a 32-bit
// whole number is refused.
TEST_F(BrownianLiveTest, SavedStateDrawsThePictureAgain) {
    const WindowState* state = window_state(*form);
    ASSERT_NE(state, nullptr);
    QJsonObject saved;
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        draw_picture(true);
        const QImage picture = form->canvas().image();
        saved = state->save();
        EXPECT_EQ(saved.value("path_seed").toDouble(), start);
        form->Button1->press();
        ASSERT_NE(form->canvas().image(), picture);
        if (!shown)
            form->hide();
        EXPECT_EQ(state->load(saved), "");
        if (!shown)
            form->show_form();
        EXPECT_EQ(form->canvas().image(), picture);
        if (shown)
            form->Button1->press();
        else
            form->repaint_now();
        EXPECT_NE(form->canvas().image(), picture);
    }

    for (const QJsonValue& bad : {QJsonValue(-1), QJsonValue(1.5), QJsonValue(4294967296.0),
                                  QJsonValue(QStringLiteral("7"))}) {
        QJsonObject values = saved;
        values.insert("path_seed", bad);
        EXPECT_EQ(state->check(values),
                  "path_seed: a whole number from 0 to 4294967295 is expected");
    }
    EXPECT_TRUE(recorded_errors().empty());
}
