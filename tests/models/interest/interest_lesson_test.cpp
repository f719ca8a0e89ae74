// The short-rate and bond price windows in a lesson: what the short-rate window saves makes, in
// new windows, the same stored paths to the last bit (drawn again from their seeds), the same
// pictures pixel for pixel, the same labels and buttons; a saved value that could not be loaded
// is refused and changes nothing; a lesson saved before the paths were kept opens empty windows.

#include "models/interest/model/rate_session.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"

#include "models/interest/model/stored_path.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/window_state.h"
#include "plot/theory_line.h"
#include "plot/view_state.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both windows as the program makes them, the price window shown under the short-rate window as
// "Price Form" puts it (so both have their places and sizes before anything is drawn).
struct Windows {
    RateSession session;
    std::unique_ptr<TInterestRateForm> rates;
    std::unique_ptr<TPriceForm> prices;

    Windows() {
        PriceForm = nullptr;
        InterestRateForm = nullptr;
        rates.reset(create_form<TInterestRateForm>(session));
        InterestRateForm = rates.get();
        prices.reset(create_form<TPriceForm>(session));
        PriceForm = prices.get();
        rates->show_form();
        rates->Button3->press();
        QCoreApplication::processEvents();
    }
    ~Windows() {
        prices.reset();
        rates.reset();
        PriceForm = nullptr;
        InterestRateForm = nullptr;
    }
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    // "Multiple simulations" of n paths, the count typed first.
    void simulate(int n) const {
        rates->Edit4->setText(QString::number(n));
        rates->Button2->press();
    }

    // A stroke of the pen at `level` from time t0 to time t1 (the pen button down).
    void stroke(double t0, double t1, double level) const {
        const int y = rates->integery(level);
        const int x0 = rates->integerx(t0);
        send_mouse_press(*rates, {x0, y});
        send_mouse_move(*rates, {x0 + 1, y}, Qt::LeftButton);
        send_mouse_move(*rates, {rates->integerx(t1), y}, Qt::LeftButton);
        send_mouse_release(*rates, {rates->integerx(t1), y});
    }

    // One Up in a box as a user presses it (the window active, the cursor at the end), then the
    // posted live run.
    void step_up(EditBox* box) const {
        rates->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(rates.get()));
        box->setFocus();
        box->end(false);
        QTest::keyClick(box, Qt::Key_Up);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // What a lesson keeps of the short-rate window, written out and read back as a file is.
    QJsonObject saved_controls() const {
        const QByteArray bytes = QJsonDocument(window_state(*rates)->save()).toJson();
        return QJsonDocument::fromJson(bytes).object();
    }

    QString load(const QJsonObject& controls, const QJsonObject& rate_view,
                 const QJsonObject& price_view) const {
        const QString problem = window_state(*rates)->load(controls);
        if (problem.isEmpty()) {
            apply_view(*rates, rate_view);
            apply_view(*prices, price_view);
        }
        return problem;
    }
};

// Everything a lesson must bring back, as both windows show it after a repaint.
struct Shown {
    QJsonObject controls;
    QJsonObject rate_view, price_view;
    QImage rate_picture, price_picture;
    std::vector<std::string> texts; // labels, buttons' captions and states
    std::string theory;

    static Shown of(const Windows& w) {
        w.rates->repaint_now();
        w.prices->repaint_now();
        Shown s;
        s.controls = w.saved_controls();
        s.rate_view = save_view(*w.rates);
        s.price_view = save_view(*w.prices);
        s.rate_picture = w.rates->canvas().image().copy();
        s.price_picture = w.prices->canvas().image().copy();
        for (const Label* label : w.rates->findChildren<Label*>())
            s.texts.push_back(label->caption().toStdString());
        for (const PushButton* b : w.rates->findChildren<PushButton*>())
            s.texts.push_back(b->caption().toStdString() + (b->isEnabled() ? " on" : ""));
        s.texts.push_back(std::string("pen ") + (w.rates->SpeedButton1->isEnabled() ? "on" : "") +
                          (w.rates->SpeedButton1->down() ? " down" : ""));
        s.theory = w.rates->theory_line().text().toStdString();
        return s;
    }
};

void expect_same_paths(const TInterestRateForm& a, const TInterestRateForm& b) {
    ASSERT_EQ(a.sim_count(), b.sim_count());
    const RateStore& s = a.store();
    const RateStore& t = b.store();
    for (int k = 1; k <= a.sim_count(); ++k) {
        SCOPED_TRACE(testing::Message() << "path " << k);
        const ColumnRange columns = s.grid(k).columns;
        EXPECT_TRUE(s.grid(k).same_axis(t.grid(k)));
        EXPECT_EQ(columns.first, t.grid(k).columns.first);
        EXPECT_EQ(columns.last, t.grid(k).columns.last);
        EXPECT_EQ(s.seed(k), t.seed(k));
        EXPECT_TRUE(s.curve(k) == t.curve(k));
        const PathModel& m = s.model(k);
        const PathModel& n = t.model(k);
        EXPECT_EQ(m.model, n.model);
        EXPECT_EQ(m.r0, n.r0);
        EXPECT_EQ(m.a, n.a);
        EXPECT_EQ(m.b, n.b);
        EXPECT_EQ(m.sigma, n.sigma);
        if (uses_tendency(m.model)) {
            EXPECT_EQ(m.tendency_revision, n.tendency_revision);
        }
        int unlike = 0;
        for (int c = columns.first; c <= columns.last; ++c)
            unlike += s.rates(k)[c] != t.rates(k)[c] || s.prices(k)[c] != t.prices(k)[c] ||
                      s.normals(k)[c] != t.normals(k)[c];
        EXPECT_EQ(unlike, 0);
    }
}

// The keys whose values differ, for a message that names them.
std::string unlike_keys(const QJsonObject& a, const QJsonObject& b) {
    std::string keys;
    QStringList all = a.keys() + b.keys();
    all.removeDuplicates();
    for (const QString& key : all)
        if (a.value(key) != b.value(key))
            keys += key.toStdString() + " ";
    return keys;
}

void expect_same_shown(const Shown& loaded, const Shown& saved) {
    EXPECT_EQ(unlike_keys(loaded.controls, saved.controls), "");
    EXPECT_EQ(unlike_keys(loaded.rate_view, saved.rate_view), "");
    EXPECT_EQ(unlike_keys(loaded.price_view, saved.price_view), "");
    EXPECT_EQ(loaded.texts, saved.texts);
    EXPECT_EQ(loaded.theory, saved.theory);
    EXPECT_TRUE(loaded.rate_picture == saved.rate_picture);
    EXPECT_TRUE(loaded.price_picture == saved.price_picture);
}

struct InterestLesson : ::testing::Test {
    void SetUp() override {
        reset_random_seed_for_tests(0);
        clear_recorded_errors();
    }
};

QJsonArray saved_runs(const Shown& s) {
    return s.controls[QStringLiteral("paths")].toArray();
}

} // namespace

// Saved, then loaded into new windows (or windows with paths of their own): the same paths to the
// last bit, the same pictures, every label, button and control, and the random source left where
// it was.
TEST_F(InterestLesson, ReopenedWindowsShowTheSamePaths) {
    const struct {
        const char* name;
        std::function<void(const Windows&)> make;
        // The counts of the runs the paths are saved as, and the earlier drawings of the level
        // that paths followed.
        std::vector<int> run_counts;
        int earlier_drawings;
        bool into_used_windows;
    } cases[] = {
        {"several processes, a live step, stale paths and curves, two drawings",
         [](const Windows& w) {
             TInterestRateForm& f = *w.rates;
             w.simulate(30); // Vasicek at the panel's values
             f.RadioGroup1->click_item(2);
             f.Edit1->setText(QStringLiteral("0.5"));
             f.Button1->press();             // Cox-Ingersoll-Ross, a = 0.5, drawn on from there
             skip_random(3);                 // another window draws in between
             f.Button1->press();             // the same process, its own run
             f.RadioGroup1->click_item(3);   // Hull-White
             f.SpeedButton1->set_down(true); // "Draw central tendency"
             w.stroke(2, 4, 0.1);
             w.simulate(10);
             w.step_up(f.Edit1);                       // a = 0.6: every path follows
             f.Edit3->setText(QStringLiteral("0.03")); // typed: the paths keep sigma 0.02
             f.RadioGroup1->click_item(4);             // Merton
             w.simulate(5);
             f.Button4->press();   // "calc mean": every curve discounted with sigma 0.03
             w.stroke(6, 8, 0.15); // the Hull-White paths followed the first drawing only
             f.Edit6->setText(QStringLiteral("90")); // typed: the curves keep 100
             f.Edit3->setText(QStringLiteral("0.025"));
             f.Button1->press(); // at the panel's values
             f.set_view(-1, 11, -0.05, 0.25);
             w.prices->set_view(-1, 11, 40, 140);
         },
         {30, 1, 1, 10, 5, 1},
         1,
         false},
        {"rolled up, cleared after the mean, count at the limit",
         [](const Windows& w) {
             TInterestRateForm& f = *w.rates;
             w.simulate(20);
             f.Button4->press(); // the mean of 20 paths, left on the label by "Clear"
             f.Button7->press();
             f.RadioGroup2->click_item(0); // "Price roll up"
             f.Edit7->setText(QStringLiteral("60"));
             f.Edit4->setText(QStringLiteral("1999"));
             f.Button1->press(); // 1999 + 1 paths: "Multiple simulations" is disabled
             f.Edit7->setText(QStringLiteral("70"));
         },
         {1},
         0,
         false},
        {"no path, a drawing and a box no curve could follow",
         [](const Windows& w) {
             TInterestRateForm& f = *w.rates;
             f.RadioGroup1->click_item(3);
             f.SpeedButton1->set_down(true);
             w.stroke(1, 9, 0.2);
             f.SpeedButton1->set_down(false);
             // Curves with these would divide by sigma = 0; no curve is made with them.
             f.Edit3->setText(QStringLiteral("0"));
             f.Edit8->setText(QStringLiteral("1"));
         },
         {},
         0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_random_seed_for_tests(0);
        Shown saved;
        {
            Windows first;
            c.make(first);
            ASSERT_TRUE(recorded_errors().empty()) << recorded_errors()[0];
            saved = Shown::of(first);
            const QJsonArray runs = saved_runs(saved);
            ASSERT_EQ(runs.size(), static_cast<qsizetype>(c.run_counts.size()));
            for (qsizetype i = 0; i < runs.size(); ++i) {
                EXPECT_EQ(runs[i][QStringLiteral("count")].toInt(), c.run_counts[i]) << i;
                EXPECT_FALSE(runs[i].toObject().contains(QStringLiteral("rates"))) << i;
            }
            const QJsonObject tendency = saved.controls[QStringLiteral("tendency")].toObject();
            EXPECT_EQ(tendency[QStringLiteral("earlier")].toArray().size(), c.earlier_drawings);

            Windows second;
            if (c.into_used_windows) {
                second.simulate(7);
                second.rates->Button4->press(); // "Discount back" chosen, the mean shown
                second.rates->SpeedButton1->set_down(true);
            }
            set_random_seed(777);
            EXPECT_EQ(second.load(saved.controls, saved.rate_view, saved.price_view), QString());
            const Shown loaded = Shown::of(second);
            EXPECT_TRUE(recorded_errors().empty());
            EXPECT_EQ(random_seed(), 777u);
            expect_same_shown(loaded, saved);
            expect_same_paths(*first.rates, *second.rates);
            EXPECT_EQ(first.session.tendency(), second.session.tendency());
        }
    }
}

// The runs of the first case, as saved: a run names only what differs from the panel.
TEST_F(InterestLesson, RunsNameWhatDiffersFromThePanel) {
    Windows w;
    TInterestRateForm& f = *w.rates;
    w.simulate(4);
    f.Edit3->setText(QStringLiteral("0.03")); // typed, not stepped: the paths keep 0.02
    f.RadioGroup1->click_item(4);
    f.Button1->press();
    const QJsonArray runs = w.saved_controls()[QStringLiteral("paths")].toArray();
    ASSERT_EQ(runs.size(), 2);
    const QJsonObject vasicek = runs[0].toObject();
    const QJsonObject merton = runs[1].toObject();
    EXPECT_EQ(vasicek[QStringLiteral("seed")].toDouble(), 0); // drawn from the start
    EXPECT_EQ(vasicek[QStringLiteral("count")].toInt(), 4);
    EXPECT_EQ(vasicek[QStringLiteral("model")].toInt(), 1);
    // 892 client pixels for time -1..11: time 0 at column 74, time 10 at column 818.
    EXPECT_EQ(vasicek[QStringLiteral("grid")].toArray(), (QJsonArray{0, 892, -1, 11, 74, 818}));
    EXPECT_EQ(vasicek[QStringLiteral("sigma")].toDouble(), 0.02);
    EXPECT_FALSE(vasicek.contains(QStringLiteral("a")));
    EXPECT_EQ(vasicek[QStringLiteral("curve")].toObject(),
              (QJsonObject{{QStringLiteral("form"), 1},
                           {QStringLiteral("lambda"), 0},
                           {QStringLiteral("sigma"), 0.02},
                           {QStringLiteral("start"), 100}}));
    // The Merton path goes on from where the four Vasicek paths left the source: 4 x 745
    // deviates of two uniforms each.
    EXPECT_EQ(merton[QStringLiteral("seed")].toDouble(),
              static_cast<double>(lcg_advance(0, 4 * 745 * 2)));
    EXPECT_FALSE(merton.contains(QStringLiteral("sigma")));
    EXPECT_FALSE(merton.contains(QStringLiteral("curve")));
    // What the seed names is the path's own deviates: drawn again, the same numbers.
    RateRow normals{};
    draw_path_normals(f.store().seed(5), f.store().grid(5).columns, normals);
    for (int c = 74; c <= 818; ++c)
        ASSERT_EQ(normals[c], f.store().normals(5)[c]) << c;
    EXPECT_EQ(random_seed(), seed_after_path(f.store().seed(5), f.store().grid(5).columns));
}

// A lesson saved before the paths were kept opens with no paths, the level the window starts
// with, "Mean" and the buttons as they start, and no error: the same windows as new ones given
// that lesson.
TEST_F(InterestLesson, AnOlderLessonOpensEmptyWindows) {
    QJsonObject older;
    QJsonObject rate_view, price_view;
    Shown used;
    {
        Windows w;
        w.rates->RadioGroup1->click_item(3);
        w.rates->SpeedButton1->set_down(true);
        w.stroke(2, 5, 0.2);
        w.simulate(12);
        w.rates->Button4->press();
        older = w.saved_controls();
        rate_view = save_view(*w.rates);
        price_view = save_view(*w.prices);
        for (const char* key : {"tendency", "paths", "mean", "buttons"})
            older.remove(QLatin1String(key));

        EXPECT_EQ(w.load(older, rate_view, price_view), QString());
        EXPECT_EQ(w.rates->sim_count(), 0);
        EXPECT_EQ(w.rates->Label8->caption(), QStringLiteral("Mean"));
        EXPECT_FALSE(w.rates->SpeedButton1->down());
        for (double level : w.session.tendency())
            ASSERT_EQ(level, 0.02);
        used = Shown::of(w);
    }
    Windows fresh;
    EXPECT_EQ(fresh.load(older, rate_view, price_view), QString());
    expect_same_shown(used, Shown::of(fresh));
    EXPECT_TRUE(recorded_errors().empty());
}

// A lesson whose boxes were edited moves the paths that follow the panel as a step would; a path
// the edited values cannot make (it overflows) is left out without an error, and the paths that
// keep their own values are made as they were.
TEST_F(InterestLesson, EditedBoxesMoveTheFollowingPathsOrLeaveThemOut) {
    Windows w;
    TInterestRateForm& f = *w.rates;
    f.RadioGroup1->click_item(4);
    w.simulate(2);                            // Merton
    f.Edit1->setText(QStringLiteral("0.02")); // typed: the Merton paths keep a = 0.01 as theirs
    f.RadioGroup1->click_item(1);
    w.simulate(3); // Vasicek, following the panel
    const RateRow merton = f.store().rates(1);
    QJsonObject controls = w.saved_controls();
    controls[QStringLiteral("a")] = QStringLiteral("1e300");
    EXPECT_EQ(window_state(f)->load(controls), QString());
    EXPECT_TRUE(recorded_errors().empty());
    // a (b - r) dt with a = 1e300 leaves the double range within three steps.
    ASSERT_EQ(f.sim_count(), 2);
    EXPECT_EQ(f.store().model(1).model, RateModel::Merton);
    EXPECT_EQ(f.store().model(1).a, 0.01);
    EXPECT_EQ(f.store().rates(1), merton);
}

// A saved value the window could not have made, or not in a form it reads, is refused with its
// problem named, and nothing in either window changes.
TEST_F(InterestLesson, BadValuesAreRefusedAndChangeNothing) {
    Windows w;
    TInterestRateForm& f = *w.rates;
    f.RadioGroup1->click_item(3);
    f.SpeedButton1->set_down(true);
    w.stroke(2, 4, 0.1);
    w.simulate(2);
    w.stroke(3, 5, 0.15); // the two Hull-White paths followed the drawing before this one
    f.RadioGroup1->click_item(1);
    w.simulate(3);
    f.Button4->press();
    const Shown before = Shown::of(w);
    const QJsonArray runs = saved_runs(before);
    ASSERT_EQ(runs.size(), 2);
    QJsonObject hull_white = runs[0].toObject();
    ASSERT_TRUE(hull_white.contains(QStringLiteral("revision")));
    const QJsonObject vasicek = runs[1].toObject();
    const QJsonObject tendency = before.controls[QStringLiteral("tendency")].toObject();
    const QJsonArray earlier = tendency[QStringLiteral("earlier")].toArray();
    ASSERT_EQ(earlier.size(), 1);

    // A Hull-White run may keep its rates: loaded as they are, the same windows.
    QJsonArray kept_rates;
    for (int k = 1; k <= 2; ++k) {
        QJsonArray rates;
        for (int c = 74; c <= 818; ++c)
            rates.append(f.store().rates(k)[c]);
        kept_rates.append(rates);
    }
    hull_white.insert(QStringLiteral("rates"), kept_rates);
    {
        QJsonObject controls = before.controls;
        controls.insert(QStringLiteral("paths"), QJsonArray{hull_white, vasicek});
        QJsonObject no_earlier = tendency;
        no_earlier.remove(QStringLiteral("earlier"));
        controls.insert(QStringLiteral("tendency"), no_earlier);
        EXPECT_EQ(w.load(controls, before.rate_view, before.price_view), QString());
        const Shown loaded = Shown::of(w);
        EXPECT_TRUE(loaded.rate_picture == before.rate_picture);
        EXPECT_TRUE(loaded.price_picture == before.price_picture);
        EXPECT_EQ(loaded.texts, before.texts);
        // Without the earlier drawing the run keeps its rates when saved again.
        EXPECT_EQ(saved_runs(loaded)[0].toObject(), hull_white);
        EXPECT_EQ(w.load(before.controls, before.rate_view, before.price_view), QString());
        expect_same_shown(Shown::of(w), before);
    }

    // The runs with one field of the first (Hull-White) or the second (Vasicek) run replaced
    // (an undefined value removes it).
    const auto with = [&](const QJsonObject& run, const QString& field, const QJsonValue& v) {
        QJsonObject o = run;
        if (v.isUndefined())
            o.remove(field);
        else
            o.insert(field, v);
        return o;
    };
    const auto first = [&](const QString& field, const QJsonValue& v) {
        return QJsonValue(QJsonArray{with(hull_white, field, v), vasicek});
    };
    const auto second = [&](const QString& field, const QJsonValue& v) {
        return QJsonValue(QJsonArray{hull_white, with(vasicek, field, v)});
    };
    const auto grid = [&](double fl, double fr, double vl, double vr, double c0, double c1) {
        return second(QStringLiteral("grid"), QJsonArray{fl, fr, vl, vr, c0, c1});
    };
    const auto curve = [&](const QString& field, const QJsonValue& v) {
        return second(QStringLiteral("curve"),
                      with(vasicek[QStringLiteral("curve")].toObject(), field, v));
    };
    QJsonArray short_rows = hull_white[QStringLiteral("rates")].toArray();
    QJsonArray row = short_rows[1].toArray();
    row.removeLast();
    short_rows[1] = row;
    QJsonArray text_in_rows = hull_white[QStringLiteral("rates")].toArray();
    row = text_in_rows[0].toArray();
    row[10] = QStringLiteral("0.05");
    text_in_rows[0] = row;
    QJsonArray levels = tendency[QStringLiteral("levels")].toArray();
    levels.removeLast();
    QJsonArray text_level = tendency[QStringLiteral("levels")].toArray();
    text_level[7] = true;

    const struct {
        const char* name;
        const char* key;
        QJsonValue value;
        const char* problem;
    } cases[] = {
        {"paths not a list", "paths", QStringLiteral("runs"), "a list of runs is expected"},
        {"run not an object", "paths", QJsonArray{hull_white, 5}, "run 2: an object is expected"},
        {"seed below 0", "paths", second(QStringLiteral("seed"), -1),
         "run 2: \"seed\" is not a whole number from 0 to 4294967295"},
        {"seed past 32 bits", "paths", second(QStringLiteral("seed"), 4294967296.0),
         "\"seed\" is not a whole number"},
        {"seed not whole", "paths", second(QStringLiteral("seed"), 1.5),
         "\"seed\" is not a whole number"},
        {"no seed", "paths", second(QStringLiteral("seed"), QJsonValue(QJsonValue::Undefined)),
         "\"seed\" is not a whole number"},
        {"count 0", "paths", second(QStringLiteral("count"), 0),
         "\"count\" is not a whole number from 1 to 2000"},
        {"count as text", "paths", second(QStringLiteral("count"), QStringLiteral("3")),
         "\"count\" is not a whole number"},
        // 2 + 1999 paths, past the 2000 the window keeps.
        {"more paths than kept", "paths", second(QStringLiteral("count"), 1999),
         "run 2: more than 2000 paths in all"},
        {"model past the list", "paths", second(QStringLiteral("model"), 5),
         "\"model\" is not an item number from 0 to 4"},
        {"grid of five", "paths", second(QStringLiteral("grid"), QJsonArray{0, 892, -1, 11, 74}),
         "\"grid\" is not"},
        {"frames reversed", "paths", grid(892, 0, -1, 11, 74, 818), "\"grid\" is not"},
        {"frame beyond any screen", "paths", grid(0, 1e6, -1, 11, 74, 818), "\"grid\" is not"},
        {"view reversed", "paths", grid(0, 892, 11, -1, 74, 818), "\"grid\" is not"},
        // Times beyond 1e15 years: 892 times -1e308 is beyond the double range.
        {"view beyond any time", "paths", grid(0, 892, -1e308, 11, 74, 818), "\"grid\" is not"},
        {"view span too small", "paths", grid(0, 892, 1, 1 + 1e-300, 74, 818), "\"grid\" is not"},
        {"columns past the table", "paths", grid(0, 892, -1, 11, 74, 2001), "\"grid\" is not"},
        {"columns reversed", "paths", grid(0, 892, -1, 11, 818, 74), "\"grid\" is not"},
        {"sigma as text", "paths", second(QStringLiteral("sigma"), QStringLiteral("0.02")),
         "\"sigma\" is not a number"},
        {"sigma below 0", "paths", second(QStringLiteral("sigma"), -0.01), "\"sigma\" is below 0"},
        {"r0 null", "paths", second(QStringLiteral("r0"), QJsonValue()), "\"r0\" is not a number"},
        {"revision not whole", "paths", first(QStringLiteral("revision"), 2.5),
         "\"revision\" is not a whole number"},
        {"curve form 2", "paths", curve(QStringLiteral("form"), 2), "\"curve\" is not"},
        {"curve start 0", "paths", curve(QStringLiteral("start"), 0), "\"curve\" is not"},
        {"curve sigma below 0", "paths", curve(QStringLiteral("sigma"), -1), "\"curve\" is not"},
        {"curve without lambda", "paths",
         curve(QStringLiteral("lambda"), QJsonValue(QJsonValue::Undefined)), "\"curve\" is not"},
        {"rates of a Vasicek run", "paths",
         second(QStringLiteral("rates"), QJsonArray{QJsonArray{0.02}}),
         "run 2: only Hull-White runs keep their \"rates\""},
        {"a row of rates short", "paths", first(QStringLiteral("rates"), short_rows),
         "run 1: \"rates\" is not 2 rows of 745 numbers"},
        {"a row of rates too few", "paths",
         first(QStringLiteral("rates"), QJsonArray{short_rows[0]}), "\"rates\" is not 2 rows"},
        {"a rate as text", "paths", first(QStringLiteral("rates"), text_in_rows),
         "\"rates\" is not 2 rows"},
        {"tendency as text", "tendency", QStringLiteral("flat"), "an object or null is expected"},
        {"tendency a level short", "tendency", with(tendency, QStringLiteral("levels"), levels),
         "\"levels\" is not 2001 numbers"},
        {"tendency a level not a number", "tendency",
         with(tendency, QStringLiteral("levels"), text_level), "\"levels\" is not 2001 numbers"},
        {"tendency revision below 0", "tendency", with(tendency, QStringLiteral("revision"), -1),
         "\"revision\" is not a whole number"},
        {"earlier not a list", "tendency", with(tendency, QStringLiteral("earlier"), 3),
         "\"earlier\" is not a list of at most 2000 drawings"},
        {"earlier a level short", "tendency",
         with(tendency, QStringLiteral("earlier"),
              QJsonArray{with(earlier[0].toObject(), QStringLiteral("levels"), levels)}),
         "earlier drawing 1: \"levels\" is not 2001 numbers"},
        {"tendency grid reversed", "tendency",
         with(tendency, QStringLiteral("grid"), QJsonArray{892, 0, -1, 11, 74, 818}),
         "\"grid\" is not"},
        {"mean as text", "mean", QStringLiteral("81.9"), "a number or null is expected"},
        {"buttons as a list", "buttons", QJsonArray{true}, "an object is expected"},
        {"a button state as a number", "buttons", QJsonObject{{QStringLiteral("pen_down"), 1}},
         "\"pen_down\" is not true or false"},
        {"price form past the list", "price_form", 2,
         "an item number from -1 (none) to 1 is expected"},
        {"price form as text", "price_form", QStringLiteral("1"),
         "an item number from -1 (none) to 1 is expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject controls = before.controls;
        controls.insert(QLatin1String(c.key), c.value);
        const QString problem = w.load(controls, before.rate_view, before.price_view);
        EXPECT_TRUE(problem.startsWith(QLatin1String(c.key) + QStringLiteral(": ")) &&
                    problem.contains(QString::fromUtf8(c.problem)))
            << problem.toStdString();
        expect_same_shown(Shown::of(w), before);
    }
    EXPECT_TRUE(recorded_errors().empty());
}

// Values at the edges of what the check lets through load without an error box, also while
// both windows paint them: a run that cannot be made is left out, what can be is drawn.
TEST_F(InterestLesson, EdgeValuesTheCheckPassesLoadWithoutAnError) {
    Windows w;
    TInterestRateForm& f = *w.rates;
    f.RadioGroup1->click_item(3);
    w.simulate(2);
    const QJsonObject controls = w.saved_controls();
    const QJsonObject run = saved_runs(Shown::of(w))[0].toObject();
    const auto with = [&](const QString& field, const QJsonValue& v) {
        QJsonObject o = run;
        o.insert(field, v);
        return o;
    };
    QJsonArray huge_levels;
    for (int c = 0; c <= max_column; ++c)
        huge_levels.append(c % 2 ? 1e300 : -1e300);
    // Rates at the ends of the double range, whose curves overflow at once, and rates far off
    // the plot whose discount factors e^(-+134) take turns, so their curves stay finite.
    const auto rates_of = [](double r) {
        QJsonArray rows;
        for (int k = 0; k < 2; ++k) {
            QJsonArray row;
            for (int c = 74; c <= 818; ++c)
                row.append(c % 2 ? r : -r);
            rows.append(row);
        }
        return rows;
    };

    const struct {
        const char* name;
        const char* key;
        QJsonValue value;
        int paths; // the paths the windows then hold
    } cases[] = {
        // dt = 1e15 years: the rates leave the double range at once.
        {"a year of 1e15 per column", "paths",
         QJsonArray{with(QStringLiteral("grid"), QJsonArray{0, 1, 0, 1e15, 0, 2000})}, 0},
        {"a step of 1e-300 years", "paths",
         QJsonArray{with(QStringLiteral("grid"), QJsonArray{0, 2, 0, 2e-300, 0, 2000})}, 2},
        {"the widest plot, far off", "paths",
         QJsonArray{
             with(QStringLiteral("grid"), QJsonArray{-100000, 100000, -1e15, 1e15, 0, 2000})},
         0},
        {"no columns", "paths",
         QJsonArray{with(QStringLiteral("grid"), QJsonArray{0, 892, -1, 11, 0, -1})}, 2},
        {"rates at the ends of the double range", "paths",
         QJsonArray{with(QStringLiteral("rates"), rates_of(1.7e308))}, 0},
        {"rates far off the plot", "paths",
         QJsonArray{with(QStringLiteral("rates"), rates_of(1e4))}, 2},
        {"a shift with sigma 0", "paths",
         QJsonArray{with(QStringLiteral("curve"), QJsonObject{{QStringLiteral("form"), 0},
                                                              {QStringLiteral("lambda"), 1e300},
                                                              {QStringLiteral("sigma"), 0},
                                                              {QStringLiteral("start"), 1e300}})},
         0},
        {"levels of 1e300", "tendency",
         QJsonObject{{QStringLiteral("revision"), 0},
                     {QStringLiteral("grid"), QJsonArray{0, 892, -1, 11, 74, 818}},
                     {QStringLiteral("levels"), huge_levels}},
         0},
        {"a mean of 1e308", "mean", 1e308, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject edited = controls;
        edited.insert(QLatin1String(c.key), c.value);
        EXPECT_EQ(window_state(f)->load(edited), QString());
        Shown::of(w);
        EXPECT_TRUE(recorded_errors().empty()) << recorded_errors()[0];
        EXPECT_EQ(f.sim_count(), c.paths);
        clear_recorded_errors();
    }
}
