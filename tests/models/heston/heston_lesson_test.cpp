// The Heston window in a lesson: what it saves makes, in a new window, the same tables count for
// count (by running the sweep again from its seed), the same picture pixel for pixel and the
// same labels; a saved value that could not be loaded is refused and changes nothing.

#include "heston_windows.h"
#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_form.h"

#include "models/heston/model/freq_table.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/window_state.h"
#include "plot/theory_line.h"
#include "plot/view_state.h"
#include "test_support.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A window with a session of its own, which HestonForm points at.
std::unique_ptr<HestonWindows<>> new_window() {
    return std::make_unique<HestonWindows<>>();
}

void set_grid(THestonForm& f, const char* rho_from, const char* rho_to, const char* rho_step,
              const char* gamma_from, const char* gamma_to, const char* gamma_step, int runs) {
    f.rhofromedit->set_text(QString::fromLatin1(rho_from));
    f.rhotoedit->set_text(QString::fromLatin1(rho_to));
    f.rhostepedit->set_text(QString::fromLatin1(rho_step));
    f.gammafromedit->set_text(QString::fromLatin1(gamma_from));
    f.gammatoedit->set_text(QString::fromLatin1(gamma_to));
    f.gammastepedit->set_text(QString::fromLatin1(gamma_step));
    f.nedit->set_text(QString::number(runs));
}

// "Cancel" in the progress dialog a moment after it opens.
void cancel_soon() {
    QTimer::singleShot(150, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* cancel = dialog->findChild<QPushButton*>())
                cancel->click();
    });
}

// One Up in a box as a user presses it (the window active, the cursor at the end), then the
// posted live run.
void step_up(THestonForm& f, EditBox* box) {
    f.show_form();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    box->setFocus();
    box->end(false);
    QTest::keyClick(box, Qt::Key_Up);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Everything a lesson must bring back, as the window shows it after a repaint.
struct Shown {
    QJsonObject controls;
    QJsonObject view;
    QImage picture;
    QStringList labels;
    QString theory;
    QString cancel_note;

    static Shown of(THestonForm& f) {
        f.repaint_now();
        Shown s;
        s.controls = window_state(f)->save();
        s.view = save_view(f);
        s.picture = f.canvas().image().copy();
        for (const Label* label : f.findChildren<Label*>())
            s.labels << label->caption();
        s.theory = f.theory_line().text();
        s.cancel_note = f.cancel_note();
        return s;
    }
};

void expect_same_tables(const THestonForm& a, const THestonForm& b) {
    for (int i = 0; i < THestonForm::grid_size; ++i)
        for (int j = 0; j < THestonForm::grid_size; ++j) {
            const Tfreq* s = a.session.table(i, j);
            const Tfreq* t = b.session.table(i, j);
            SCOPED_TRACE(testing::Message() << "table " << i << ", " << j);
            ASSERT_EQ(s == nullptr, t == nullptr);
            if (s == nullptr)
                continue;
            EXPECT_EQ(s->lo, t->lo);
            EXPECT_EQ(s->hi, t->hi);
            EXPECT_EQ(s->bin_width, t->bin_width);
            EXPECT_TRUE(std::equal(std::begin(s->counts), std::end(s->counts), t->counts));
            EXPECT_EQ(s->total, t->total);
            EXPECT_EQ(s->below, t->below);
            EXPECT_EQ(s->above, t->above);
            EXPECT_EQ(s->below_sum, t->below_sum);
            EXPECT_EQ(s->above_sum_sq, t->above_sum_sq);
            EXPECT_EQ(s->is_smoothed, t->is_smoothed);
            const int n = s->last_bin() + 1;
            EXPECT_TRUE(std::equal(s->smoothed, s->smoothed + n, t->smoothed));
        }
}

// A list of one list ({{...}} alone may be read as a copy of the inner list).
QJsonArray list_of(const QJsonArray& entry) {
    QJsonArray list;
    list.append(entry);
    return list;
}

struct HestonLesson : ::testing::Test {
    void SetUp() override {
        reset_random_seed_for_tests(0);
        clear_recorded_errors();
    }
    void TearDown() override { HestonForm = nullptr; }
};

} // namespace

// Saved, then loaded into a new window (or one with a sweep of its own): the same tables, the
// same picture, every label and control; the program's random source is left where it was.
TEST_F(HestonLesson, ReopenedWindowShowsTheSameSweep) {
    const struct {
        const char* name;
        std::function<void(THestonForm&)> make;
        bool into_used_window; // the new window has run a sweep of its own first
        bool cancelled;
    } cases[] = {
        {"finished, smoothed, stale, mixed bins",
         [](THestonForm& f) {
             // Tables made in two views: a first sweep makes 3 x 2 of them, the second keeps
             // those bins and makes the other 13 x 4 - 6 in the zoomed view.
             set_grid(f, "-0.6", "-0.4", "0.1", "0", "0.2", "0.2", 50);
             f.Button1->press();
             f.set_view(60, 150, -10, 300);
             set_grid(f, "-0.6", "0.6", "0.1", "0", "0.6", "0.2", 400);
             f.Button1->press();
             f.Button2->press();
             f.Button2->press();
             f.set_view(50, 160, -20, 120);
             f.rhotrack->set_position(12); // beyond the bar's first limits, 0..10
             f.gammatrack->set_position(1);
             f.CheckBox1->set_checked(true);
             f.RadioGroup1->set_item_index(1);
             f.Kedit->set_text(QStringLiteral("98"));
             step_up(f, f.V0edit); // 0.05: the run's figures are now stale
         },
         false, false},
        {"cancelled",
         [](THestonForm& f) {
             set_grid(f, "0.2", "0.2", "0.1", "0.4", "0.4", "0.1", 5000000);
             cancel_soon();
             f.Button1->press();
         },
         false, true},
        {"no sweep",
         [](THestonForm& f) {
             set_grid(f, "-0.2", "0.3", "0.05", "0", "1", "0.1", 1000);
             f.rhotrack->set_position(7);
             f.Kedit->set_text(QStringLiteral("101"));
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_random_seed_for_tests(0);
        const auto first_windows = new_window();
        THestonForm* first = first_windows->form.get();
        c.make(*first);
        ASSERT_TRUE(recorded_errors().empty());
        const Shown saved = Shown::of(*first);
        ASSERT_EQ(saved.cancel_note.isEmpty(), !c.cancelled);

        const auto second_windows = new_window();
        THestonForm* second = second_windows->form.get();
        if (c.into_used_window) {
            set_grid(*second, "0", "0.1", "0.1", "0.3", "0.3", "1", 30);
            second->Button1->press();
        }
        set_random_seed(777);
        EXPECT_EQ(window_state(*second)->load(saved.controls), QString());
        apply_view(*second, saved.view);
        const Shown loaded = Shown::of(*second);
        EXPECT_TRUE(recorded_errors().empty());
        EXPECT_EQ(random_seed(), 777u);

        EXPECT_EQ(loaded.controls, saved.controls);
        EXPECT_EQ(loaded.view, saved.view);
        EXPECT_EQ(loaded.labels, saved.labels);
        EXPECT_EQ(loaded.theory, saved.theory);
        EXPECT_EQ(loaded.cancel_note, saved.cancel_note);
        EXPECT_TRUE(loaded.picture == saved.picture);
        expect_same_tables(*first, *second);
        HestonForm = nullptr;
    }
}

// A saved sweep the window could not have made, or not in a form it reads, is refused with its
// problem named, and nothing in the window changes.
TEST_F(HestonLesson, BadSweepValuesAreRefusedAndChangeNothing) {
    const auto windows = new_window();
    THestonForm* form = windows->form.get();
    set_grid(*form, "-0.1", "0.1", "0.1", "0.2", "0.4", "0.2", 60); // 3 x 2 points
    form->Button1->press();
    form->Button2->press();
    const Shown before = Shown::of(*form);
    const QJsonObject good = before.controls[QStringLiteral("sweep")].toObject();
    ASSERT_FALSE(good.isEmpty());

    // Replaces one field of the saved sweep, or one inside its object or list.
    const auto with = [&](const QString& field, const QJsonValue& value) {
        QJsonObject sweep = good;
        sweep.insert(field, value);
        return QJsonValue(sweep);
    };
    const auto with_in = [&](const QString& field, const QString& inner, const QJsonValue& value) {
        QJsonObject o = good[field].toObject();
        if (value.isUndefined())
            o.remove(inner);
        else
            o.insert(inner, value);
        return with(field, o);
    };
    const QJsonArray bins = good[QStringLiteral("bins")].toArray();
    ASSERT_EQ(bins.size(), 1); // every table in the view the window opens with
    const auto bins_with = [&](double lo, double hi, double width, int tables) {
        return with(QStringLiteral("bins"), list_of({lo, hi, width, tables}));
    };
    const double lo = bins[0][0].toDouble(), hi = bins[0][1].toDouble();
    const double width = bins[0][2].toDouble();

    const struct {
        const char* name;
        QJsonValue sweep;
        const char* problem;
    } cases[] = {
        {"not an object", QStringLiteral("yes"), "an object or null is expected"},
        {"seed below 0", with(QStringLiteral("seed"), -1), "\"seed\" is not a whole number"},
        {"seed past 32 bits", with(QStringLiteral("seed"), 4294967296.0),
         "\"seed\" is not a whole number"},
        {"seed not whole", with(QStringLiteral("seed"), 1.5), "\"seed\" is not a whole number"},
        {"read without n", with_in(QStringLiteral("read"), QStringLiteral("n"), QJsonValue()),
         "read: \"n\" is not a whole number"},
        {"model as text", with_in(QStringLiteral("model"), QStringLiteral("kappa"), "1.5"),
         "model: \"kappa\" is not a number"},
        // tau / h = 0.25 / 1e-5 = 25000 steps, past the window's 10001.
        {"too many steps", with_in(QStringLiteral("model"), QStringLiteral("h"), 1e-5),
         "model: more than 10001 steps per run"},
        {"grid past 101 points", with_in(QStringLiteral("grid"), QStringLiteral("last_rho"), 101),
         "grid: \"last_rho\" is not a whole number from -1 to 100"},
        {"runs past int", with(QStringLiteral("runs"), 2147483648.0),
         "\"runs\" is not a whole number"},
        {"more completed than runs", with(QStringLiteral("completed"), 61),
         "\"completed\" is not a whole number from 0 to the runs"},
        {"a table short", bins_with(lo, hi, width, 5), "one table per grid point"},
        {"a table too many", bins_with(lo, hi, width, 7), "one table per grid point"},
        {"bins as numbers", with(QStringLiteral("bins"), QJsonArray{lo, hi, width, 6}),
         "one table per grid point"},
        {"zero width", bins_with(lo, hi, 0, 6), "holds bins that no table has"},
        // (hi - lo) / 2001: a table widens its bins to (hi - lo) / 2000.
        {"more than 2001 bins", bins_with(lo, hi, (hi - lo) / 2001, 6),
         "holds bins that no table has"},
        {"ends swapped", bins_with(hi, lo, width, 6), "holds bins that no table has"},
        {"smoothed past the grid", with(QStringLiteral("smooth"), list_of({101, 1, 1})),
         "\"smooth\" is not a list"},
        {"smoothed too often",
         with(QStringLiteral("smooth"), QJsonArray{QJsonArray{2, 1, 600}, QJsonArray{1, 1, 401}}),
         "of at most 1000 passes"},
        {"track bar past 100", with(QStringLiteral("track_max"), QJsonArray{101, 1}),
         "\"track_max\" is not two whole numbers from 0 to 100"},
        {"one track bar", with(QStringLiteral("track_max"), QJsonArray{2}),
         "\"track_max\" is not two whole numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject controls = before.controls;
        controls.insert(QStringLiteral("sweep"), c.sweep);
        const QString problem = window_state(*form)->load(controls);
        EXPECT_TRUE(problem.startsWith(QStringLiteral("sweep: ")) &&
                    problem.contains(QString::fromUtf8(c.problem)))
            << problem.toStdString();
        const Shown after = Shown::of(*form);
        EXPECT_EQ(after.controls, before.controls);
        EXPECT_TRUE(after.picture == before.picture);
        EXPECT_EQ(after.labels, before.labels);
    }

    // A track bar's position is checked against the widest grid, not the bar's limits now.
    QJsonObject controls = before.controls;
    controls.insert(QStringLiteral("rho"), 101);
    EXPECT_EQ(window_state(*form)->load(controls),
              QStringLiteral("rho: a whole number from 0 to 100 is expected"));
    EXPECT_TRUE(recorded_errors().empty());
}
