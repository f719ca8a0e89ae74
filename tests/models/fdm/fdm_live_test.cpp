// A step of a number box of the finite-difference window (Up and Down, Shift for ten units)
// solves and draws the grid again at once, exactly as "Refresh" does, r = ln(1 + i) included.

#include "models/fdm/model/fdm_session.h"
#include "models/fdm/ui/fdm_form.h"

#include "platform/controls.h"
#include "plot/theory_line.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class CountingFdmForm : public TFDMform {
  public:
    using TFDMform::TFDMform;
    int paints = 0;
    void FormPaint() override {
        ++paints;
        TFDMform::FormPaint();
    }
};

class FdmLive : public ::testing::Test {
  protected:
    // The window's session, as the program makes it for the window.
    FdmSession session;
    void SetUp() override {
        clear_recorded_errors();
        form.reset(create_form<CountingFdmForm>(session));
        form->show_form();
        settle();
    }

    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        form->paints = 0;
    }

    void step(EditBox* box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        form->activateWindow();
        box->setFocus();
        // A step in the focused box is the user's: its redraw is posted and runs merged.
        EXPECT_TRUE(box->hasFocus());
        box->end(false);
        QTest::keyClick(box, static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QImage picture() { return form->canvas().image().copy(); }

    std::unique_ptr<CountingFdmForm> form;
};

// Each number box, with the method and option type that read it: the stepped text, one repaint,
// a picture other than before, and the very picture "Refresh" then draws; "r = " follows i.
TEST_F(FdmLive, AStepOfEachNumberBoxRedrawsAsRefresh) {
    struct Case {
        const char* name;
        std::function<EditBox*(TFDMform&)> box;
        int method; // 0 explicit, 1 theta-scheme, 2 Monte Carlo
        int option; // 0 call, 3 binary band [K, L]
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* stepped;
        const char* rate; // "r = " ln(1 + i)
    };
    const auto Up = Qt::Key_Up;
    const auto Down = Qt::Key_Down;
    const auto none = Qt::NoModifier;
    const auto shift = Qt::ShiftModifier;
    // ln 1.05 = 0.04879, ln 1.06 = 0.05827.
    const std::vector<Case> cases = {
        {"T", [](TFDMform& f) { return f.Edit1; }, 0, 0, Up, shift, "0.35", "r = 0.04879"},
        {"dt", [](TFDMform& f) { return f.Edit8; }, 0, 0, Down, none, "0.024", "r = 0.04879"},
        {"S0", [](TFDMform& f) { return f.Edit4; }, 0, 0, Up, none, "101", "r = 0.04879"},
        {"dS", [](TFDMform& f) { return f.Edit2; }, 0, 0, Up, none, "6", "r = 0.04879"},
        {"i", [](TFDMform& f) { return f.Edit6; }, 0, 0, Up, none, "0.06", "r = 0.05827"},
        {"sigma", [](TFDMform& f) { return f.Edit3; }, 0, 0, Up, none, "0.3", "r = 0.04879"},
        {"K", [](TFDMform& f) { return f.Edit5; }, 0, 0, Up, none, "101", "r = 0.04879"},
        // [100, 111] takes in the expiry prices 105 and 110 besides 100.
        {"L", [](TFDMform& f) { return f.Edit7; }, 0, 3, Up, shift, "111", "r = 0.04879"},
        {"theta", [](TFDMform& f) { return f.Edit9; }, 1, 0, Down, none, "0", "r = 0.04879"},
        {"runs", [](TFDMform& f) { return f.Edit10; }, 2, 0, Down, shift, "9990", "r = 0.04879"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        form->RadioGroup4->set_item_index(c.method);
        form->RadioGroup2->set_item_index(c.option);
        settle();
        const QImage before = picture();
        EditBox* box = c.box(*form);
        step(box, c.key, c.modifiers);
        EXPECT_EQ(box->text().toStdString(), c.stepped);
        EXPECT_EQ(form->paints, 1);
        EXPECT_EQ(form->Label8->caption().toStdString(), c.rate);
        const QImage live = picture();
        const QString live_theory = form->theory_line().text();
        EXPECT_NE(live, before);
        form->Button1->press();
        EXPECT_EQ(picture(), live);
        EXPECT_EQ(form->theory_line().text(), live_theory);
        EXPECT_TRUE(recorded_errors().empty());
    }
}

// Monte Carlo draws the same samples at every redraw: a step of sigma and the step back show the
// very picture and theory line of before, so a step shows only the effect of the number changed.
TEST_F(FdmLive, MonteCarloStepsBackToTheSamePicture) {
    form->RadioGroup4->set_item_index(2); // "Monte carlo"
    settle();
    const QImage before = picture();
    const QString theory = form->theory_line().text();
    step(form->Edit3, Qt::Key_Up);
    EXPECT_NE(picture(), before);
    step(form->Edit3, Qt::Key_Down);
    EXPECT_EQ(form->Edit3->text(), "0.2");
    EXPECT_EQ(form->paints, 2);
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(form->theory_line().text(), theory);
    EXPECT_TRUE(recorded_errors().empty());
}

// A step of dt that would take the grid past its 100 time steps (T / dt = 0.25 / 0.002 = 125)
// gets the grid's own refusal, once, as "Refresh" would with that text.
TEST_F(FdmLive, AStepPastTheGridsLimitIsRefusedAsRefreshRefusesIt) {
    form->Edit8->set_text(QStringLiteral("0.003")); // 83 steps
    form->Button1->press();
    settle();
    step(form->Edit8, Qt::Key_Down);
    EXPECT_EQ(form->Edit8->text(), "0.002");
    EXPECT_EQ(form->paints, 1);
    const std::vector<std::string> refused = {"At most 100 time steps: T / dt gives 125"};
    EXPECT_EQ(recorded_errors(), refused);
    const QImage live = picture();
    clear_recorded_errors();
    form->Button1->press();
    EXPECT_EQ(recorded_errors(), refused);
    EXPECT_EQ(picture(), live);
}

} // namespace
