// Writes the example lessons that come with the program into $QUILLON_EXAMPLES_DIR (data/lessons
// in the checkout): each is made with the real windows, as a teacher would make it, and saved.
// A tool, not a test: run it by hand after a change to a window's state, with
//   QUILLON_EXAMPLES_DIR=data/lessons build/tests/shell/test_shell
//     --gtest_also_run_disabled_tests --gtest_filter='ExampleLessons.DISABLED_Write'

#include "test_support.h"

#include "models/binomial/ui/binomial_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/heston/ui/heston_form.h"
#include "platform/controls.h"
#include "platform/window_state.h"
#include "shell/app.h"
#include "shell/lesson.h"
#include "shell/start_form.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sets some of a window's values by key, then lets it redraw as after a load.
void set_values(Form& form, const QJsonObject& changes) {
    const WindowState* state = window_state(form);
    ASSERT_NE(state, nullptr);
    // The changes are laid over a full save, so load is handed a value for every key and not only
    // for the changed ones. insert replaces the value of a key that is already there.
    QJsonObject values = state->save();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        values.insert(it.key(), it.value());
    // load answers with the problem as text; an empty string means that the values were accepted.
    ASSERT_EQ(state->load(values), QString());
}

// One row of the table below: the file name inside the target folder, the two texts put into the
// lesson, and a function that brings freshly made windows into the state to be saved.
struct Example {
    const char* file;
    const char* title;
    const char* description;
    std::function<void()> make;
};

} // namespace

// GoogleTest skips a test whose name starts with DISABLED_, so an ordinary run of the tests does
// not overwrite the lessons.
TEST(ExampleLessons, DISABLED_Write) {
    const QString folder = qEnvironmentVariable("QUILLON_EXAMPLES_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "set QUILLON_EXAMPLES_DIR";
    const Example examples[] = {
        {"binomial_to_black_scholes.quillon", "A binomial lattice converges to Black–Scholes",
         "A European call on a lattice of n = 20 steps, u and d calibrated to σ = 0.2 (\"Auto "
         "adjust\"). The theory line sets the lattice's value at the root beside the "
         "Black–Scholes value. Click the n box and press Up: each step adds a period, the two "
         "numbers close in, and odd and even n approach from either side. Ctrl+K draws the whole "
         "sequence of values against n. Then step σ with \"Auto adjust\" on and watch the "
         "lattice widen.",
         [] {
             // The button's handler is called to show the windows, because a lesson also records
             // which windows are shown.
             StartForm->Button2Click();
             set_values(*BinomialForm, {{"n", 20}, {"auto_adjust", true}, {"display", 1}});
         }},
        {"explicit_grid_stability.quillon", "The explicit grid's stability bound",
         "The explicit finite-difference grid for a European call with dS = 2.5: its time step "
         "dt = 0.025 is past the stability bound, and the values in the early columns swing "
         "wildly. Click the dt box and press Down, one step at a time: once dt falls below the "
         "bound the grid settles on the Black–Scholes value in the theory line. Then choose "
         "\"Implicit\" and see that it is stable at any dt.",
         [] {
             StartForm->Button3Click();
             // dS is passed as text, unlike the numeric n of the binomial window: the type of a
             // value has to suit its key.
             set_values(*FDMform, {{"dS", QStringLiteral("2.5")}, {"display", 1}});
         }},
        {"heston_smile.quillon", "A Heston sweep and the smile it makes",
         "The Heston window after its sweep over the correlation ρ between the share and its "
         "variance and the volatility of variance γ, 20 000 runs at each point (opening the "
         "lesson runs it again from the same random numbers). Each position of the two track "
         "bars shows the distribution of the share price at the horizon for one (ρ, γ); this one "
         "starts at ρ below zero, where the left tail grows heavy, so out-of-the-money puts cost "
         "more than Black–Scholes says: the skew of the volatility smile. Move ρ up to zero and "
         "above and watch the tail move to the right. Step the strike K with Up and Down to read "
         "the option values across strikes beside the semi-analytic Heston value in the theory "
         "line.",
         [] {
             StartForm->Button6Click();
             // n has to be set before the press, since the press starts the sweep that uses it.
             set_values(*HestonForm, {{"n", QStringLiteral("20000")}});
             HestonForm->Button1->press();
             // The bar is moved last, to one position above its lower end, and the lesson is saved
             // with it there.
             HestonForm->rhotrack->set_position(HestonForm->rhotrack->min() + 1);
         }},
    };
    for (const Example& e : examples) {
        // New windows for each example keep the values set for one from turning up in the next
        // lesson.
        destroy_all_windows();
        create_all_windows();
        e.make();
        QJsonObject lesson = lesson_document();
        // The title and description are added to what the windows give. The texts hold characters
        // such as σ and ρ, so they are read as UTF-8.
        lesson.insert(QStringLiteral("title"), QString::fromUtf8(e.title));
        lesson.insert(QStringLiteral("description"), QString::fromUtf8(e.description));
        // The check comes before the file is opened: opening for writing empties an existing file,
        // so a lesson with a problem ends the test while the old file is still whole.
        ASSERT_EQ(lesson_problem(lesson), QString());
        QFile file(QDir(folder).filePath(QString::fromUtf8(e.file)));
        // QFile creates a missing file but not a missing folder, so the target folder must exist
        // beforehand.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(lesson).toJson(QJsonDocument::Indented));
    }
    destroy_all_windows();
}
