// The portfolio windows in a lesson: what the mean-variance, weights and correlation windows save
// makes, in new windows, the same assets, portfolios and charts, pixel for pixel and label for
// label; a saved value they could not have made is refused and changes nothing; a lesson saved
// before these windows kept their tables opens them as a fresh program has them.

#include "models/portfolio/ui/portfolio_lesson_ui.h"
#include "numeric/random.h"
#include "platform/window_state.h"
#include "plot/theory_line.h"
#include "plot/view_state.h"
#include "portfolio_windows.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

// The three windows as the program makes them, in its order, shown.
struct Windows : PortfolioWindows {
    Windows() {
        mean_var->show_form();
        pie->show_form();
        corr->show_form();
    }
};

QStringList label_texts(const Form& form) {
    QStringList texts;
    for (const Label* label : form.findChildren<Label*>())
        texts << label->caption();
    return texts;
}

// Everything a lesson must bring back, as the windows show it after a repaint.
struct Shown {
    QJsonObject mean_var, pie, corr; // each window's saved controls and data
    QJsonObject view;
    QImage mean_var_picture, pie_picture, corr_picture;
    QStringList labels;
    QString theory;
    bool defining = false;
    bool evolving = false;

    static Shown of(Windows& w) {
        w.mean_var->repaint_now();
        w.pie->repaint_now();
        w.corr->repaint_now();
        Shown s;
        s.mean_var = window_state(*w.mean_var)->save();
        s.pie = window_state(*w.pie)->save();
        s.corr = window_state(*w.corr)->save();
        s.view = save_view(*w.mean_var);
        s.mean_var_picture = w.mean_var->canvas().image().copy();
        s.pie_picture = w.pie->canvas().image().copy();
        s.corr_picture = w.corr->canvas().image().copy();
        s.labels = label_texts(*w.mean_var) + label_texts(*w.pie) + label_texts(*w.corr);
        s.theory = w.mean_var->theory_line().text();
        s.defining = !w.pie->Button1->isEnabled();
        s.evolving = w.mean_var->Timer1->enabled();
        return s;
    }

    // Loads the saved values in the program's order of windows; the first problem, if any.
    QString load_into(Windows& w) const {
        QString problem = window_state(*w.mean_var)->load(mean_var);
        if (problem.isEmpty())
            apply_view(*w.mean_var, view);
        if (problem.isEmpty())
            problem = window_state(*w.pie)->load(pie);
        if (problem.isEmpty())
            problem = window_state(*w.corr)->load(corr);
        return problem;
    }
};

void expect_same(const Shown& a, const Shown& b) {
    EXPECT_EQ(a.mean_var, b.mean_var);
    EXPECT_EQ(a.pie, b.pie);
    EXPECT_EQ(a.corr, b.corr);
    EXPECT_EQ(a.view, b.view);
    EXPECT_EQ(a.labels.join(QLatin1Char('|')).toStdString(),
              b.labels.join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(a.theory.toStdString(), b.theory.toStdString());
    EXPECT_EQ(a.defining, b.defining);
    EXPECT_EQ(a.evolving, b.evolving);
    EXPECT_TRUE(a.mean_var_picture == b.mean_var_picture);
    EXPECT_TRUE(a.pie_picture == b.pie_picture);
    EXPECT_TRUE(a.corr_picture == b.corr_picture);
}

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every number of the two lists, bit for bit: what the pictures are drawn from.
void expect_same_tables(const PortfolioSession& a, const PortfolioSession& b) {
    ASSERT_EQ(a.asset_count(), b.asset_count());
    for (int i = 1; i <= AssetTable::max_assets; ++i) {
        EXPECT_TRUE(same_bits(a.assets().asset_mean[i], b.assets().asset_mean[i])) << i;
        for (int j = 1; j <= AssetTable::max_assets; ++j)
            EXPECT_TRUE(same_bits(a.assets().asset_cov[i][j], b.assets().asset_cov[i][j]))
                << i << ", " << j;
    }
    ASSERT_EQ(a.portfolio_count(), b.portfolio_count());
    for (int k = 1; k <= a.portfolio_count(); ++k) {
        const Tportfolio& p = a.portfolios()[k];
        const Tportfolio& q = b.portfolios()[k];
        ASSERT_EQ(p.n_assets, q.n_assets) << k;
        EXPECT_EQ(p.colour, q.colour) << k;
        EXPECT_TRUE(same_bits(p.mean, q.mean) && same_bits(p.sd, q.sd)) << k;
        for (int i = 0; i <= p.n_assets; ++i)
            EXPECT_TRUE(same_bits(p.weights[i], q.weights[i])) << k << ", " << i;
    }
}

// A press at a point of the plane (sd, mean), in the window's current view.
void press_at(TMeanVarForm& f, double sd, double mean) {
    const QPoint at{f.integerx(sd), f.integery(mean)};
    send_mouse_press(f, at);
    send_mouse_release(f, at);
}

void enter_assets(TMeanVarForm& f, std::initializer_list<std::pair<double, double>> points) {
    f.RadioGroup1->set_item_index(TMeanVarForm::EnterAsset);
    for (const auto& [sd, mean] : points)
        press_at(f, sd, mean);
}

// A press in the correlation table's cell of column c, row r, `across` of the way along it.
void press_cell(TCorrelationForm& f, int c, int r, double across) {
    f.repaint_now();
    send_mouse_press(f, {c * f.column_width + static_cast<int>(across * f.column_width),
                         f.TopPanel->height() + r * f.row_height + f.row_height / 2});
}

// One Up in the rate box as a user presses it, then the posted live run.
void step_rate_up(TMeanVarForm& f) {
    f.activateWindow();
    (void)QTest::qWaitForWindowActive(&f);
    f.Edit1->setFocus();
    f.Edit1->end(false);
    QTest::keyClick(f.Edit1, Qt::Key_Up);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Starts a portfolio of one's own in the weights window and places `boundaries` of its band
// boundaries, at these fractions of the chart's height.
void define(TPieForm& f, int risk_free_percent, std::initializer_list<double> boundaries) {
    f.SpinEdit1->set_value(risk_free_percent);
    f.Button1->press();
    const int top = f.TopPanel->height() + 20;
    const int height = f.client_height() - f.TopPanel->height() - 40;
    for (double b : boundaries) {
        const QPoint at{100, top + static_cast<int>(b * height)};
        send_mouse_move(f, at);
        send_mouse_press(f, at);
    }
}

class PortfolioLesson : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_random_seed_for_tests(0);
        clear_recorded_errors();
    }
};

} // namespace

// Saved, then loaded into new windows: the same tables bit for bit, the same pictures, labels
// and controls; the program's random source is left where the lesson puts it.
TEST_F(PortfolioLesson, ReopenedWindowsShowTheSameAssetsAndPortfolios) {
    const struct {
        const char* name;
        std::function<void(Windows&)> make;
        bool pruned_note; // the theory line marks a pruning at another rate
        bool detached;    // the weights chart shows a portfolio that left the list
        bool defining;    // a portfolio of one's own under way
        bool both_kinds;  // portfolios kept as their draws and as weights a search moved
    } cases[] = {
        {"assets entered and deleted, correlations, portfolios drawn, evolved, pruned and "
         "defined, a stale pruning",
         [](Windows& w) {
             TMeanVarForm& f = *w.mean_var;
             f.theory_line().set_shown(true);
             f.CheckBox1->set_checked(true);
             enter_assets(f, {{8, 4}, {14, 7}, {22, 11}, {30, 15}});
             w.corr->Edit1->set_text(QStringLiteral("0.25"));
             w.corr->Button2->press();
             press_cell(*w.corr, 3, 3, 0.2); // rho_13 = -0.6 (row j + 2)
             f.SpinEdit1->set_value(40);
             f.SpinEdit2->set_value(200);
             f.Button2->press();
             for (int k = 0; k < 5; ++k)
                 f.Timer1->tick();
             f.SpinEdit4->set_value(40);
             f.Button1->press();
             // Asset 2 goes: the portfolios of four weights read position 4 where no asset is.
             f.RadioGroup1->set_item_index(TMeanVarForm::DeleteAsset);
             press_at(f, 14, 7);
             f.RadioGroup1->set_item_index(TMeanVarForm::MoveAsset);
             send_mouse_press(f, {f.integerx(22), f.integery(11)});
             send_mouse_release(f, {f.integerx(18), f.integery(12)});
             define(*w.pie, 30, {0.25, 0.6}); // three assets now: two boundaries
             f.Button4->press();
             step_rate_up(f); // 6 %: what was pruned at 5 % is marked
             w.pie->SpinEdit1->set_value(12);
         },
         true, false, false, true},
        {"the weights chart keeps a portfolio that left the list; a definition under way; the "
         "search running",
         [](Windows& w) {
             TMeanVarForm& f = *w.mean_var;
             enter_assets(f, {{5, 3}, {12, 9}, {25, 10}});
             // Started over the three assets, one boundary placed, the mouse moved on.
             define(*w.pie, 0, {0.4});
             send_mouse_move(*w.pie, {100, 300});
             f.Button3->press(); // cleared: the weights chart keeps its portfolio
             f.SpinEdit1->set_value(7);
             f.Button2->press();
             f.Edit1->set_text(QStringLiteral("-2.5"));
             f.view_right = 40;
             f.repaint_now();
             f.Button5->press();
         },
         false, true, true, false},
        {"controls alone",
         [](Windows& w) {
             w.mean_var->RadioGroup1->set_item_index(TMeanVarForm::SelectAsset);
             w.mean_var->SpinEdit3->set_value(99);
             w.corr->Edit1->set_text(QStringLiteral("-0.3"));
         },
         false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_random_seed_for_tests(0);
        auto first = std::make_unique<Windows>();
        c.make(*first);
        ASSERT_TRUE(recorded_errors().empty()) << recorded_errors().front();
        const Shown saved = Shown::of(*first);
        first->mean_var->Timer1->set_enabled(false);
        const PortfolioSession& source = first->session;
        ASSERT_EQ(saved.theory.startsWith(QStringLiteral("pruned at r = 5 %")), c.pruned_note)
            << saved.theory.toStdString();
        ASSERT_EQ(saved.pie[QStringLiteral("shown")][QStringLiteral("portfolio")].isObject(),
                  c.detached);
        ASSERT_EQ(saved.defining, c.defining);
        const QByteArray kinds =
            QByteArray::fromBase64(saved
                                       .mean_var[QStringLiteral("portfolios")]
                                                [QStringLiteral("list")][QStringLiteral("kinds")]
                                       .toString()
                                       .toLatin1());
        ASSERT_EQ(kinds.contains('\0') && (kinds.contains('\1') || kinds.contains('\2')),
                  c.both_kinds);

        auto second = std::make_unique<Windows>();
        set_random_seed(777);
        EXPECT_EQ(saved.load_into(*second), QString());
        const Shown loaded = Shown::of(*second);
        second->mean_var->Timer1->set_enabled(false);
        EXPECT_TRUE(recorded_errors().empty());
        EXPECT_EQ(random_seed(), 777u);
        expect_same(loaded, saved);
        expect_same_tables(source, second->session);
        // The weights chart's portfolio: the list's own, or a copy of the one that left it.
        const auto& shown_before = first->session.shown();
        const auto& shown_after = second->session.shown();
        ASSERT_EQ(shown_before == nullptr, shown_after == nullptr);
        if (shown_before) {
            bool in_list = false;
            for (int i = 1; i <= second->session.portfolio_count(); ++i)
                in_list = in_list || second->session.portfolios().ref(i) == shown_after;
            bool was_in_list = false;
            for (int i = 1; i <= source.portfolio_count(); ++i)
                was_in_list = was_in_list || source.portfolios().ref(i) == shown_before;
            EXPECT_EQ(in_list, was_in_list);
            EXPECT_EQ(shown_after->n_assets, shown_before->n_assets);
            EXPECT_TRUE(same_bits(shown_after->mean, shown_before->mean));
            EXPECT_TRUE(same_bits(shown_after->sd, shown_before->sd));
            EXPECT_EQ(second->session.entry_asset(), first->session.entry_asset());
            EXPECT_TRUE(
                same_bits(second->session.entry_fraction(), first->session.entry_fraction()));
        }
        second.reset();
        first.reset();
    }
}

// A saved value the windows could not have made, or not in a form they read, is refused with
// its problem named, and nothing in any of the three windows changes.
TEST_F(PortfolioLesson, BadTablesAreRefusedAndChangeNothing) {
    Windows w;
    enter_assets(*w.mean_var, {{6, 3}, {15, 8}});
    w.corr->Button2->press();
    w.mean_var->Button2->press();
    define(*w.pie, 20, {0.4});    // kept as its weights: the others are kept as their draws
    w.mean_var->Button1->press(); // shown in the weights chart
    const Shown before = Shown::of(w);
    ASSERT_EQ(w.mean_var->portfolio_count(), 102);

    using portfolio_lesson::number_text;
    const auto b64 = [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); };
    const auto doubles = [&](std::initializer_list<double> values) {
        QByteArray bytes;
        for (double v : values) {
            quint64 bits = 0;
            std::memcpy(&bits, &v, 8);
            for (int k = 0; k < 8; ++k)
                bytes.append(static_cast<char>((bits >> (8 * k)) & 0xff));
        }
        return b64(bytes);
    };
    const QJsonObject assets = before.mean_var[QStringLiteral("assets")].toObject();
    const QJsonObject portfolios = before.mean_var[QStringLiteral("portfolios")].toObject();
    const QJsonObject list = portfolios[QStringLiteral("list")].toObject();
    const QJsonObject shown = before.pie[QStringLiteral("shown")].toObject();
    const auto with = [](QJsonObject o, const char* key, const QJsonValue& v) {
        o.insert(QLatin1String(key), v);
        return o;
    };
    const auto with_list = [&](const char* key, const QJsonValue& v) {
        return with(portfolios, "list", with(list, key, v));
    };
    // A list of one portfolio over two assets with weights w0, w1, w2.
    const auto one = [&](const QString& weights, const QString& marks) {
        return QJsonObject{{QStringLiteral("count"), 1},
                           {QStringLiteral("sizes"), b64(QByteArray(1, 2))},
                           {QStringLiteral("colours"), b64(QByteArray(4, 0))},
                           {QStringLiteral("kinds"), b64(QByteArray(1, 0))},
                           {QStringLiteral("seeds"), QString()},
                           {QStringLiteral("weights"), weights},
                           {QStringLiteral("marks"), marks}};
    };
    // The one portfolio kept as weights (20 % risk-free, then two assets), and its bytes.
    const QByteArray kept =
        QByteArray::fromBase64(list[QStringLiteral("weights")].toString().toLatin1());
    ASSERT_EQ(kept.size(), 3 * 8);
    QByteArray not_finite = kept;
    not_finite.replace(8, 8, QByteArray(8, static_cast<char>(0xff)));
    QByteArray kinds(102, 1);
    kinds[101] = 3;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    const struct {
        const char* name;
        const char* window; // "mean_var" or "pie"
        const char* key;
        QJsonValue value;
        const char* problem;
    } cases[] = {
        {"assets not an object", "mean_var", "assets", QJsonArray{1, 2},
         "an object {count, means, covariances} is expected"},
        {"101 assets", "mean_var", "assets", with(assets, "count", 101),
         "\"count\" is not a whole number from 0 to 100"},
        {"count as text", "mean_var", "assets", with(assets, "count", "2"),
         "\"count\" is not a whole number"},
        {"means not base64", "mean_var", "assets", with(assets, "means", "#!"),
         "\"means\" is not a base64 list of numbers"},
        {"fewer means than assets", "mean_var", "assets", with(assets, "means", doubles({3})),
         "\"means\" does not hold from count to 100 positions"},
        {"a mean not finite", "mean_var", "assets",
         with(with(assets, "means", doubles({3, nan})), "covariances", doubles({36, 9, 225})),
         "a mean is not a number within ±1e100"},
        {"a mean too large", "mean_var", "assets", with(assets, "means", doubles({3, 2e100})),
         "a mean is not a number within ±1e100"},
        // Two positions: three numbers in the lower triangle, not four.
        {"a full matrix", "mean_var", "assets",
         with(assets, "covariances", doubles({36, 9, 9, 225})),
         "\"covariances\" is not the lower triangle"},
        {"a negative variance", "mean_var", "assets",
         with(assets, "covariances", doubles({36, 9, -225})), "a variance is negative"},
        {"an infinite covariance", "mean_var", "assets",
         with(assets, "covariances", doubles({36, inf, 225})),
         "a covariance is not a number within ±1e200"},
        {"portfolios not an object", "mean_var", "portfolios", 3,
         "an object {list, rate, pruned_at, evolving} is expected"},
        {"60001 portfolios", "mean_var", "portfolios", with_list("count", 60001),
         "list: \"count\" is not a whole number from 0 to 60000"},
        {"a size short", "mean_var", "portfolios", with_list("sizes", b64(QByteArray(101, 2))),
         "list: \"sizes\" is not one byte per portfolio"},
        {"a portfolio of 101 assets", "mean_var", "portfolios",
         with_list("sizes", b64(QByteArray(102, 101))),
         "list: a portfolio has more than 100 assets"},
        {"a kind short", "mean_var", "portfolios", with_list("kinds", b64(QByteArray(101, 1))),
         "list: \"kinds\" is not one byte per portfolio"},
        {"kind 3", "mean_var", "portfolios", with_list("kinds", b64(kinds)),
         "list: a kind is not 0 (weights kept), 1 or 2 (drawn)"},
        {"a colour short", "mean_var", "portfolios", with_list("colours", b64(QByteArray(407, 0))),
         "list: \"colours\" is not one 32-bit colour per portfolio"},
        // 101 portfolios drawn: 101 seeds of 4 bytes.
        {"a seed short", "mean_var", "portfolios", with_list("seeds", b64(QByteArray(400, 0))),
         "list: \"seeds\" is not one 32-bit seed per drawn portfolio"},
        {"seeds not base64", "mean_var", "portfolios", with_list("seeds", "AAA=A"),
         "list: \"seeds\" is not one 32-bit seed"},
        {"a weight short", "mean_var", "portfolios", with_list("weights", b64(kept.left(16))),
         "list: \"weights\" does not hold the weights of each portfolio not drawn"},
        {"a weight not finite", "mean_var", "portfolios", with_list("weights", b64(not_finite)),
         "list: a weight is not a number within ±1e9"},
        {"a weight too large", "mean_var", "portfolios",
         with_list("weights", doubles({0.2, 2e9, 0.4})),
         "list: a weight is not a number within ±1e9"},
        {"rate as a number", "mean_var", "portfolios", with(portfolios, "rate", 5),
         "\"rate\" is not a finite number"},
        {"rate infinite", "mean_var", "portfolios", with(portfolios, "rate", doubles({inf})),
         "\"rate\" is not a finite number"},
        {"pruned at no number", "mean_var", "portfolios", with(portfolios, "pruned_at", true),
         "\"pruned_at\" is not null or a finite number"},
        {"evolving as text", "mean_var", "portfolios", with(portfolios, "evolving", "yes"),
         "\"evolving\" is not true or false"},
        {"shown not an object", "pie", "shown", QJsonValue(), "an object {portfolio,"},
        {"position 0", "pie", "shown", with(shown, "portfolio", 0),
         "\"portfolio\" is not null, a position from 1 to 60000 or a portfolio"},
        {"position 1.5", "pie", "shown", with(shown, "portfolio", 1.5),
         "\"portfolio\" is not null, a position"},
        {"two portfolios", "pie", "shown",
         with(shown, "portfolio",
              with(with(with(with(one(doubles({0, 0.5, 0.5, 0, 0.5, 0.5}), doubles({1, 2, 3, 4})),
                                  "count", 2),
                             "sizes", b64(QByteArray(2, 2))),
                        "kinds", b64(QByteArray(2, 0))),
                   "colours", b64(QByteArray(8, 0)))),
         "portfolio: one portfolio is expected"},
        {"a negative sd", "pie", "shown",
         with(shown, "portfolio", one(doubles({0, 0.5, 0.5}), doubles({4, -1}))),
         "portfolio: a mark is not a finite mean and an sd of at least 0"},
        {"no marks", "pie", "shown",
         with(shown, "portfolio", one(doubles({0, 0.5, 0.5}), QString())),
         "portfolio: \"marks\" is not a mean and an sd per portfolio"},
        {"asset 101", "pie", "shown", with(shown, "asset", 101),
         "\"asset\" is not a whole number from 0 to 100"},
        {"fraction as a number", "pie", "shown", with(shown, "fraction", 0.5),
         "\"fraction\" is not a number within ±1e6"},
        {"fraction too far", "pie", "shown", with(shown, "fraction", number_text(2e6)),
         "\"fraction\" is not a number within ±1e6"},
        {"defining as 1", "pie", "shown", with(shown, "defining", 1),
         "\"defining\" is not true or false"},
        {"defining nothing", "pie", "shown",
         with(with(shown, "defining", true), "portfolio", QJsonValue()),
         "a definition under way has no portfolio or no asset from 1"},
        {"defining before asset 1", "pie", "shown", with(with(shown, "defining", true), "asset", 0),
         "a definition under way has no portfolio or no asset from 1"},
        {"one label", "pie", "shown", with(shown, "labels", QJsonArray{QStringLiteral("a")}),
         "\"labels\" is not two texts of at most 100 characters"},
        {"a label too long", "pie", "shown",
         with(shown, "labels", QJsonArray{QString(101, QLatin1Char('x')), QString()}),
         "\"labels\" is not two texts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool pie = std::strcmp(c.window, "pie") == 0;
        QJsonObject controls = pie ? before.pie : before.mean_var;
        controls.insert(QLatin1String(c.key), c.value);
        const QString problem =
            window_state(pie ? static_cast<Form&>(*w.pie) : *w.mean_var)->load(controls);
        EXPECT_TRUE(problem.startsWith(QLatin1String(c.key) + QStringLiteral(": ")) &&
                    problem.contains(QString::fromUtf8(c.problem)))
            << problem.toStdString();
        expect_same(Shown::of(w), before);
    }
    EXPECT_TRUE(recorded_errors().empty());
}

// A lesson saved before these windows kept their tables has their controls alone: the windows
// open with no assets, no portfolios and an empty weights chart, as a fresh program has them.
TEST_F(PortfolioLesson, OlderLessonOpensWithFreshTables) {
    Windows fresh;
    fresh.mean_var->Edit1->set_text(QStringLiteral("3"));
    fresh.corr->Edit1->set_text(QStringLiteral("0.1"));
    const Shown expected = Shown::of(fresh);
    Shown older = expected;
    older.mean_var.remove(QStringLiteral("assets"));
    older.mean_var.remove(QStringLiteral("portfolios"));
    older.pie.remove(QStringLiteral("shown"));

    Windows used;
    enter_assets(*used.mean_var, {{6, 3}, {15, 8}, {20, 12}});
    used.corr->Button2->press();
    used.mean_var->Button1->press();
    used.mean_var->Button4->press();
    define(*used.pie, 10, {0.3});
    used.mean_var->Button5->press();
    EXPECT_EQ(older.load_into(used), QString());
    expect_same(Shown::of(used), expected);
    EXPECT_EQ(used.mean_var->asset_count(), 0);
    EXPECT_EQ(used.mean_var->portfolio_count(), 0);
    EXPECT_EQ(used.session.shown(), nullptr);
    EXPECT_TRUE(recorded_errors().empty());
}
