// The portfolio windows under real key steps: a step of the risk-free rate repaints the
// mean-variance plane at once with the same portfolios (no new random numbers), only those
// holding the risk-free asset move, and the picture is the one a full repaint gives; what
// "Evolve 1" decided at another rate is marked; a step of the correlation box changes its text
// alone.

#include "numeric/random.h"
#include "platform/window_state.h"
#include "plot/theory_line.h"
#include "portfolio_windows.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts the mean-variance window's repaints.
class CountingMeanVarForm : public TMeanVarForm {
  public:
    using TMeanVarForm::TMeanVarForm;
    int paints = 0;
    void FormPaint() override {
        ++paints;
        TMeanVarForm::FormPaint();
    }
};

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class PortfolioLiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_recorded_errors();
        reset_random_seed_for_tests();
        windows = std::make_unique<PortfolioWindowsOf<CountingMeanVarForm>>();
        form = windows->mean_var.get();
        pie = windows->pie.get();
        corr = windows->corr.get();
        // Three assets: sd 10, 20, 30, means 6, 10, 14, correlation 0.3; the risk-free asset is
        // present, so the frontier starts at (0, r) and turns with the rate.
        AssetTable& t = session().assets();
        t.add_asset(10, 6);
        t.add_asset(20, 10);
        t.add_asset(30, 14);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                if (i != j)
                    t.asset_cov[i][j] = 0.3 * t.sd(i) * t.sd(j);
        form->CheckBox1->set_checked(true);
        form->show_form();
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form);
    }
    void TearDown() override { windows.reset(); }
    PortfolioSession& session() { return windows->session; }
    PortfolioList& portfolio_list() { return session().portfolios(); }
    // Portfolios with the given weights (w0 first), made afresh.
    void portfolios(const std::vector<std::vector<double>>& weights) {
        portfolio_list().clear();
        for (const auto& w : weights) {
            auto p = portfolio_list().append(150, 150, 150);
            p->n_assets = static_cast<int>(w.size()) - 1;
            std::copy(w.begin(), w.end(), p->weights);
        }
        form->repaint_now();
    }
    // A key pressed in the box with the cursor at the end of its text, and what it posts run.
    static void step(QWidget* box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        box->setFocus();
        if (auto* edit = dynamic_cast<EditBox*>(box))
            edit->end(false);
        QTest::keyClick(box, static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QString theory() const { return form->theory_line().text(); }
    // The same plane in a window of its own, on a session of its own, that draws every cross one
    // by one.
    QImage full_repaint() const {
        const auto own = std::make_unique<PortfolioSession>();
        auto* other = create_form<TMeanVarForm>(*own);
        const PortfolioSession& shared = windows->session;
        own->assets() = shared.assets();
        for (int i = 1; i <= shared.portfolio_count(); ++i)
            *own->portfolios().append(0, 0, 0) = shared.portfolios()[i];
        other->Edit1->set_text(form->Edit1->text());
        other->CheckBox1->set_checked(form->CheckBox1->checked());
        other->portfolio_cloud.use_layer = false;
        other->show_form();
        other->view_left = form->view_left;
        other->view_right = form->view_right;
        other->view_top = form->view_top;
        other->view_bottom = form->view_bottom;
        other->repaint_now();
        QImage image = other->canvas().image().copy();
        delete other;
        MeanVarForm = form;
        return image;
    }

    std::unique_ptr<PortfolioWindowsOf<CountingMeanVarForm>> windows;
    CountingMeanVarForm* form = nullptr;
    TPieForm* pie = nullptr;
    TCorrelationForm* corr = nullptr;
};

// Two fully invested portfolios and two with 40 % in the risk-free asset.
const std::vector<std::vector<double>> mixed = {
    {0, 0.2, 0.3, 0.5}, {0, 0.6, 0.4, 0}, {0.4, 0.2, 0.2, 0.2}, {0.4, 0, 0, 0.6}};

TEST_F(PortfolioLiveTest, RateStepRepaintsOnceAndMovesOnlyWhatHoldsTheRiskFreeAsset) {
    const struct {
        const char* text;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* stepped;
        double rate;
    } cases[] = {
        {"5", Qt::Key_Up, Qt::NoModifier, "6", 6},
        {"5", Qt::Key_Down, Qt::NoModifier, "4", 4},
        {"5", Qt::Key_Up, Qt::ShiftModifier, "15", 15},
        {"5.0", Qt::Key_Up, Qt::NoModifier, "5.1", 5.1},
        {"0", Qt::Key_Down, Qt::NoModifier, "-1", -1}, // a rate may be negative
    };
    for (const auto& c : cases) {
        form->Edit1->set_text(QString::fromLatin1(c.text));
        portfolios(mixed);
        std::vector<double> sd_before;
        for (int i = 1; i <= 4; ++i)
            sd_before.push_back(portfolio_list()[i].sd);
        const auto seed = random_seed();
        form->paints = 0;
        step(form->Edit1, c.key, c.modifiers);
        EXPECT_EQ(form->Edit1->text().toStdString(), c.stepped);
        EXPECT_EQ(form->paints, 1) << c.stepped;
        EXPECT_EQ(session().risk_free_rate(), c.rate);
        // The same portfolios, no number drawn: mean = w0 r + sum w_i mu_i, sd unchanged.
        EXPECT_EQ(random_seed(), seed);
        ASSERT_EQ(form->portfolio_count(), 4);
        for (int i = 1; i <= 4; ++i) {
            const auto& w = mixed[static_cast<std::size_t>(i - 1)];
            const double mean = w[0] * c.rate + w[1] * 6 + w[2] * 10 + w[3] * 14;
            EXPECT_NEAR(portfolio_list()[i].mean, mean, 1e-12) << c.stepped << " portfolio " << i;
            EXPECT_TRUE(same_bits(portfolio_list()[i].sd, sd_before[i - 1])) << i;
        }
        // The frontier with the risk-free asset starts at the asset itself, (0, r).
        const auto& points = form->frontier_curve.frontier().points;
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.front().sd, 0);
        EXPECT_NEAR(points.front().mean, c.rate, 1e-12);
        EXPECT_TRUE(theory().contains(QStringLiteral("risk-free asset at ") +
                                      theory_number(c.rate) + QStringLiteral(" %")))
            << theory().toStdString();
    }
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(PortfolioLiveTest, HeldKeyEndsOnTheLastRateWithFewRepaints) {
    portfolios(mixed);
    form->Edit1->setFocus();
    form->Edit1->end(false);
    form->paints = 0;
    for (int k = 0; k < 50; ++k)
        QTest::keyClick(form->Edit1, Qt::Key_Up);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Edit1->text().toStdString(), "55");
    EXPECT_LE(form->paints, 3);
    EXPECT_EQ(session().risk_free_rate(), 55);
    EXPECT_NEAR(portfolio_list()[3].mean, 0.4 * 55 + 0.2 * 30, 1e-12);
}

TEST_F(PortfolioLiveTest, AStepPaintsWhatAFullRepaintPaints) {
    const struct {
        const char* name;
        std::vector<std::vector<double>> weights;
        bool kept_crosses; // no portfolio holds the risk-free asset: its crosses stay put
    } cases[] = {
        {"the frontier turns under crosses that stay",
         {{0, 0.2, 0.3, 0.5}, {0, 0.6, 0.4, 0}},
         true},
        {"crosses move", mixed, false},
    };
    for (const auto& c : cases) {
        form->Edit1->set_text(QStringLiteral("5"));
        portfolios(c.weights);
        QImage before = form->canvas().image().copy();
        // The first step makes the layer of crosses that stay, the second sets it again.
        for (int k = 1; k <= 2; ++k) {
            step(form->Edit1, Qt::Key_Up);
            const QImage stepped = form->canvas().image().copy();
            EXPECT_FALSE(stepped == before) << c.name << ", step " << k;
            EXPECT_EQ(form->portfolio_cloud.last_from_layer(), c.kept_crosses) << c.name;
            EXPECT_TRUE(stepped == full_repaint()) << c.name << ", step " << k;
            before = stepped;
        }
    }
}

TEST_F(PortfolioLiveTest, PruningAtAnotherRateIsMarkedUntilDoneAgain) {
    // Two fully invested portfolios and two with 40 % at the rate: how they compare by mean
    // depends on the rate, so what "Evolve 1" kept at one rate is marked at another.
    portfolios({{0, 0.6, 0.4, 0}, {0, 0.2, 0.3, 0.5}, {0.4, 0.2, 0.2, 0.2}, {0.4, 0, 0, 0.6}});
    const QString note = QStringLiteral("pruned at r = 5 %, press Evolve 1");
    form->Button4Click();
    EXPECT_FALSE(theory().startsWith(QStringLiteral("pruned")));
    step(form->Edit1, Qt::Key_Up);
    EXPECT_TRUE(theory().startsWith(note)) << theory().toStdString();
    step(form->Edit1, Qt::Key_Down); // back at the rate it pruned at
    EXPECT_FALSE(theory().startsWith(QStringLiteral("pruned")));
    step(form->Edit1, Qt::Key_Up);
    EXPECT_TRUE(theory().startsWith(note));
    form->Button4Click(); // pruned at 6 now
    EXPECT_FALSE(theory().startsWith(QStringLiteral("pruned")));
    step(form->Edit1, Qt::Key_Up);
    EXPECT_TRUE(theory().startsWith(QStringLiteral("pruned at r = 6 %")));
    form->Button1Click(); // a new portfolio: the list is no longer what pruning left
    form->repaint_now();
    EXPECT_FALSE(theory().startsWith(QStringLiteral("pruned")));

    // With one risk-free share for all, the order by mean does not depend on the rate.
    form->Edit1->set_text(QStringLiteral("5"));
    portfolios({{0, 0.6, 0.4, 0}, {0, 0.2, 0.3, 0.5}});
    form->Button4Click();
    step(form->Edit1, Qt::Key_Up);
    EXPECT_FALSE(theory().startsWith(QStringLiteral("pruned")));
}

TEST_F(PortfolioLiveTest, CorrelationStepChangesTheTextAloneUntilSetAllIsPressed) {
    const struct {
        const char* text;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* stepped;
    } cases[] = {
        {"0.5", Qt::Key_Up, Qt::NoModifier, "0.6"},
        {"0.95", Qt::Key_Up, Qt::ShiftModifier, "1.00"}, // stops at 1
        {"-1", Qt::Key_Down, Qt::NoModifier, "-1"},      // never below -1
    };
    AssetTable& t = session().assets();
    for (const auto& c : cases) {
        // A correlation the user set by a press: 0.1 between assets 1 and 2.
        t.asset_cov[1][2] = t.asset_cov[2][1] = 0.1 * 10 * 20;
        corr->Edit1->set_text(QString::fromLatin1(c.text));
        corr->repaint_now();
        const QImage table = corr->canvas().image().copy();
        AssetTable before = t;
        form->paints = 0;
        corr->activateWindow();
        step(corr->Edit1, c.key, c.modifiers);
        EXPECT_EQ(corr->Edit1->text().toStdString(), c.stepped);
        EXPECT_EQ(std::memcmp(before.asset_cov, t.asset_cov, sizeof t.asset_cov), 0) << c.stepped;
        EXPECT_TRUE(corr->canvas().image() == table) << c.stepped;
        EXPECT_EQ(form->paints, 0);
        corr->Button2->press();
        const double rho = corr->Edit1->text().toDouble();
        EXPECT_NEAR(t.asset_cov[1][2], rho * 10 * 20, 1e-9) << c.stepped;
        EXPECT_NEAR(t.asset_cov[2][3], rho * 20 * 30, 1e-9) << c.stepped;
    }
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(PortfolioLiveTest, EveryControlAUserChangesIsDeclared) {
    for (Form* window : std::vector<Form*>{form, pie, corr}) {
        const WindowState* state = window_state(*window);
        ASSERT_NE(state, nullptr) << window->windowTitle().toStdString();
        std::vector<QWidget*> declared;
        for (const auto& e : state->entries())
            declared.push_back(e.control);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const bool changeable = dynamic_cast<EditBox*>(w) || dynamic_cast<CheckBox*>(w) ||
                                    dynamic_cast<RadioGroup*>(w) || dynamic_cast<SpinEdit*>(w) ||
                                    dynamic_cast<TrackBar*>(w);
            if (!changeable)
                continue;
            EXPECT_NE(std::find(declared.begin(), declared.end(), w), declared.end())
                << window->windowTitle().toStdString() << ": " << w->metaObject()->className();
        }
    }
}

} // namespace
