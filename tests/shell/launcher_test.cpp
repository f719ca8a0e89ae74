#include "test_support.h"

#include "models/binomial/binomial_form.h"
#include "models/binomial/distribution_form.h"
#include "models/brownian/brownian_form.h"
#include "models/fdm/fdm_form.h"
#include "models/heston/heston_form.h"
#include "models/interest/interest_rate_form.h"
#include "models/interest/price_form.h"
#include "models/portfolio/correlation_form.h"
#include "models/portfolio/mean_var_form.h"
#include "models/portfolio/pie_form.h"
#include "platform/controls.h"
#include "plot/abstract_form.h"
#include "shell/app.h"
#include "shell/start_form.h"

#include <QApplication>

#include <gtest/gtest.h>

class Launcher : public ::testing::Test {
  protected:
    void SetUp() override { create_all_windows(); }
    void TearDown() override { destroy_all_windows(); }
};

TEST_F(Launcher, CreatesEveryWindowHiddenWithItsCaptionAndSize) {
    struct Case {
        Form* form;
        const char* caption;
        int outer_width, outer_height;
    };
    const Case cases[] = {
        {StartForm, "StartForm", 438, 171},
        {InterestRateForm, "InterestRateForm", 900, 675},
        {AbstractForm, "AbstractForm", 321, 257},
        {PriceForm, "PriceForm", 757, 460},
        {BinomialForm, "BinomialForm", 844, 479},
        {FDMform, "FDMform", 854, 625},
        {DistributionForm, "DistributionForm", 737, 486},
        {MeanVarForm, "MeanVarForm", 894, 594},
        {PieForm, "PieForm", 483, 431},
        {CorrelationForm, "CorrelationForm", 665, 419},
        {BrownianForm, "BrownianForm", 767, 422},
        {HestonForm, "HestonForm", 1204, 434},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.form, nullptr) << c.caption;
        EXPECT_FALSE(c.form->isVisible()) << c.caption;
        EXPECT_EQ(c.form->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(c.form->outer_width(), c.outer_width) << c.caption;
        EXPECT_EQ(c.form->outer_height(), c.outer_height) << c.caption;
    }
}

TEST_F(Launcher, EachButtonShowsItsWindowsInOrderLastInFront) {
    StartForm->show_form();
    struct Case {
        PushButton* button;
        std::vector<Form*> shown;
    };
    const Case cases[] = {
        {StartForm->Button1, {InterestRateForm}},
        {StartForm->Button2, {BinomialForm, DistributionForm}},
        {StartForm->Button3, {FDMform}},
        {StartForm->Button4, {MeanVarForm, PieForm, CorrelationForm}},
        {StartForm->Button5, {BrownianForm}},
        {StartForm->Button6, {HestonForm}},
    };
    for (const Case& c : cases) {
        c.button->click();
        QApplication::processEvents();
        for (Form* f : c.shown)
            EXPECT_TRUE(f->isVisible()) << c.button->text().toStdString();
        EXPECT_EQ(QApplication::activeWindow(), c.shown.back()) << c.button->text().toStdString();
    }
    EXPECT_FALSE(AbstractForm->isVisible());
    EXPECT_FALSE(PriceForm->isVisible());
}

TEST_F(Launcher, ClosingAModelWindowOnlyHidesIt) {
    StartForm->Button5->click();
    TBrownianForm* before = BrownianForm;
    BrownianForm->Edit1->setText(QStringLiteral("0.25"));
    BrownianForm->view_right = 80;
    BrownianForm->close();
    EXPECT_FALSE(BrownianForm->isVisible());
    StartForm->Button5->click();
    EXPECT_TRUE(BrownianForm->isVisible());
    EXPECT_EQ(BrownianForm, before);
    EXPECT_EQ(BrownianForm->Edit1->text(), QStringLiteral("0.25"));
    EXPECT_EQ(BrownianForm->view_right, 80);
}
