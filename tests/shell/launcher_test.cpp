/*
 * Checks the launcher window and the model windows it opens, using the program's real windows. The
 * fixture builds all windows before each test and destroys them after it, so no test sees what
 * another did to them. The tests press the launcher's buttons, move or close windows as a user
 * would, and then read visibility, text, place and size back through the global window pointers.
 * Together they cover the windows as first created, what each button brings up, and what a window
 * keeps when it is closed and shown again.
 */
#include "test_support.h"

#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "models/brownian/ui/brownian_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/heston/ui/heston_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "platform/controls.h"
#include "plot/abstract_form.h"
#include "shell/app.h"
#include "shell/start_form.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include <gtest/gtest.h>

class Launcher : public ::testing::Test {
  protected:
    // The global pointers such as StartForm and HestonForm are usable only between this call and
    // the one in TearDown.
    void SetUp() override { create_all_windows(); }
    void TearDown() override { destroy_all_windows(); }
};

TEST_F(Launcher, CreatesEveryWindowHiddenWithItsCaptionAndSize) {
    struct Case {
        Form* form;
        const char* caption;
        int outer_width, outer_height;
    };
    // Sizes are those of the whole window, frame included.
    const Case cases[] = {
        // The launcher is 171 high under a menu bar that adds its 20 pixels.
        {StartForm, "StartForm", 438, 171 + 20},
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
        // This has to be an ASSERT: the lines after it use the pointer.
        ASSERT_NE(c.form, nullptr) << c.caption;
        EXPECT_FALSE(c.form->isVisible()) << c.caption;
        EXPECT_EQ(c.form->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(c.form->outer_width(), c.outer_width) << c.caption;
        EXPECT_EQ(c.form->outer_height(), c.outer_height) << c.caption;
    }
    // The menu bar takes no room from the launcher's buttons: the client area is as designed
    // (171 less 34 for the frame) and the first button stands where it was placed.
    EXPECT_EQ(StartForm->client_height(), 171 - 34);
    // Of the 191 outer pixels, 34 go to the frame and 20 to the menu bar, which leaves the 137
    // checked above. A top of 8 shows that the bar has not pushed the button down.
    EXPECT_EQ(StartForm->Button1->geometry(), QRect(8, 8, 137, 33));
    const QStringList menus = [] {
        QStringList titles;
        // An action's text keeps the & that marks its shortcut letter, so the expected titles
        // carry it too.
        for (QAction* a : StartForm->menuBar()->actions())
            titles << a->text();
        return titles;
    }();
    EXPECT_EQ(menus, (QStringList{"&File", "&Tools", "&Help"}));
}

TEST_F(Launcher, EachButtonShowsItsWindowsInOrderLastInFront) {
    StartForm->show_form();
    struct Case {
        PushButton* button;
        // In the order in which they are shown: the last one is expected to be the active window.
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
    // Nothing is closed between rows, so the windows of earlier buttons are still open when the
    // next button is clicked. The check for the active window therefore also shows that a click
    // brings its own window in front of those.
    for (const Case& c : cases) {
        c.button->click();
        // Showing and activating a window leave events in the queue; they are handled here, before
        // the state is read.
        QApplication::processEvents();
        for (Form* f : c.shown)
            EXPECT_TRUE(f->isVisible()) << c.button->text().toStdString();
        EXPECT_EQ(QApplication::activeWindow(), c.shown.back()) << c.button->text().toStdString();
    }
    // All six buttons have been clicked by now, and none of them may have opened these two.
    EXPECT_FALSE(AbstractForm->isVisible());
    EXPECT_FALSE(PriceForm->isVisible());
}

TEST_F(Launcher, ClosingAModelWindowOnlyHidesIt) {
    StartForm->Button5->click();
    // The pointer, a box's text and a plain member are compared after the second click: together
    // they show that the same window came back, with its contents not reset.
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

// At every showing from the launcher a window keeps the place the user left it in where it fits
// the screen there, and is moved just inside the screen's area where it was left partly off it,
// whether it was closed meanwhile or left open.
TEST_F(Launcher, AWindowShownAgainComesBackWhollyOnTheScreen) {
    StartForm->show_form();
    Form& heston = *HestonForm; // 1204 x 434 outside
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // One past the last pixel, which QRect::right() would not give. On an area starting at 0 and
    // 1920 wide, right is 1920, and a window 1204 wide that ends exactly at the edge starts at
    // 1920 - 1204 = 716.
    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    struct Case {
        const char* what;
        QPoint left_at;
        bool closed;
        QPoint expected;
    };
    // The rows left inside must really fit: the first one needs an area of at least 100 + 1204 =
    // 1304 by 200 + 434 = 634 pixels.
    const Case cases[] = {
        {"inside, closed",
         {area.left() + 100, area.top() + 200},
         true,
         {area.left() + 100, area.top() + 200}},
        {"inside, open",
         {area.left() + 30, area.top() + 40},
         false,
         {area.left() + 30, area.top() + 40}},
        {"past the right edge, closed",
         {right - 300, area.top() + 200},
         true,
         {right - 1204, area.top() + 200}},
        {"below the bottom, open",
         {area.left() + 50, bottom - 100},
         false,
         {area.left() + 50, bottom - 434}},
        {"above and left of the screen, closed",
         {area.left() - 500, area.top() - 100},
         true,
         {area.left(), area.top()}},
        {"past the bottom-right corner, open",
         {right - 10, bottom - 10},
         false,
         {right - 1204, bottom - 434}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The first click makes sure that the window is open before it is moved; the second,
        // below, is the showing under test. With closed false, that one acts on a window that is
        // still visible.
        StartForm->Button6->click();
        heston.set_position(k.left_at.x(), k.left_at.y());
        if (k.closed) {
            heston.close();
            ASSERT_FALSE(heston.isVisible());
        }
        StartForm->Button6->click();
        QApplication::processEvents();
        EXPECT_TRUE(heston.isVisible());
        EXPECT_EQ(heston.frameGeometry().topLeft(), k.expected);
        // The window must be moved to fit, not made smaller.
        EXPECT_EQ(heston.outer_width(), 1204);
        EXPECT_EQ(heston.outer_height(), 434);
    }
}
