#include "platform/window_state.h"

#include "platform/controls.h"
#include "platform/form.h"
#include "test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <vector>

namespace {

// A window with one control of each kind; each live handler counts its runs and keeps the
// value it read.
struct StateWindow {
    StateWindow() : form(std::make_unique<Form>(QStringLiteral("State test"), 400, 200)) {
        QWidget* c = form->client();
        sigma = new EditBox(c, 10, 10, 60, QStringLiteral("0.2"));
        rho = new EditBox(c, 10, 40, 60, QStringLiteral("0.5"));
        name = new EditBox(c, 10, 70, 60, QStringLiteral("Lesson"));
        american = new CheckBox(c, 100, 10, QStringLiteral("American"));
        kind = new RadioGroup(c, 100, 40, 120, 60, QStringLiteral("Option"),
                              {QStringLiteral("Call"), QStringLiteral("Put")}, 0);
        n = new SpinEdit(c, 250, 10, 50, 10, 1, 100);
        bar = new TrackBar(c, 320, 10, 30, 100, 3, 0, 10);
        WindowState state;
        state
            .number(sigma, QStringLiteral("sigma"), NumberRange::positive(),
                    [this] { seen.push_back(sigma->text()); })
            .number(rho, QStringLiteral("rho"), NumberRange::between(-1, 1))
            .text(name, QStringLiteral("name"))
            .check(american, QStringLiteral("american"))
            .choice(kind, QStringLiteral("option_type"))
            .whole(n, QStringLiteral("n"), [this] { seen_n.push_back(n->value()); })
            .track(bar, QStringLiteral("rho_track"))
            .data(QStringLiteral("weights"),
                  {[this] {
                       QJsonArray a;
                       for (double x : weights)
                           a.append(x);
                       return QJsonValue(a);
                   },
                   [](const QJsonValue& v) {
                       if (!v.isArray())
                           return QStringLiteral("a list of numbers is expected");
                       for (const QJsonValue& x : v.toArray())
                           if (!x.isDouble())
                               return QStringLiteral("a list of numbers is expected");
                       return QString();
                   },
                   [this](const QJsonValue& v) {
                       weights.clear();
                       for (const QJsonValue& x : v.toArray())
                           weights.push_back(x.toDouble());
                   },
                   QJsonArray()})
            .after_load([this] { ++redraws; });
        set_window_state(*form, std::move(state));
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void focus(EditBox* box) {
        box->setFocus();
        box->end(false);
    }
    std::unique_ptr<Form> form;
    EditBox *sigma, *rho, *name;
    CheckBox* american;
    RadioGroup* kind;
    SpinEdit* n;
    TrackBar* bar;
    std::vector<QString> seen;
    std::vector<int> seen_n;
    std::vector<double> weights{0.25, 0.75};
    int redraws = 0;
};

void wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(5, 5);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

std::vector<QAccessible::Event> announced;
void record_announcement(QAccessibleEvent* event) {
    announced.push_back(event->type());
}

} // namespace

// Each kind of step changes the text at once and runs the live handler once, after the step,
// reading the new value; keys held with Ctrl are left alone.
TEST(WindowState, StepsRunTheLiveHandlerOncePerStep) {
    StateWindow w;
    w.focus(w.sigma);
    const struct {
        const char* what;
        std::function<void()> act;
        QString text;
    } steps[] = {
        {"Up", [&] { QTest::keyClick(w.sigma, Qt::Key_Up); }, "0.3"},
        {"Down", [&] { QTest::keyClick(w.sigma, Qt::Key_Down); }, "0.2"},
        {"Shift+Up", [&] { QTest::keyClick(w.sigma, Qt::Key_Up, Qt::ShiftModifier); }, "1.2"},
        {"Shift+Down", [&] { QTest::keyClick(w.sigma, Qt::Key_Down, Qt::ShiftModifier); }, "0.2"},
        {"wheel up", [&] { wheel(w.sigma, 120); }, "0.3"},
        {"two half notches down", [&] { wheel(w.sigma, -60), wheel(w.sigma, -60); }, "0.2"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        w.seen.clear();
        s.act();
        EXPECT_EQ(w.sigma->QLineEdit::text(), s.text);
        EXPECT_TRUE(w.seen.empty()) << "the handler runs from the posted call";
        QCoreApplication::processEvents();
        EXPECT_EQ(w.seen, std::vector<QString>{s.text});
    }
    w.seen.clear();
    QTest::keyClick(w.sigma, Qt::Key_Up, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.sigma->QLineEdit::text(), "0.2");
    EXPECT_TRUE(w.seen.empty());
}

// Fifty key repeats before the event loop runs make one run, of the last value; the same for a
// spin box changed from the keyboard.
TEST(WindowState, BurstsMergeIntoOneRunOfTheLatestValue) {
    StateWindow w;
    w.focus(w.sigma);
    for (int i = 0; i < 50; ++i)
        QTest::keyClick(w.sigma, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.sigma->QLineEdit::text(), "5.2");
    EXPECT_EQ(w.seen, std::vector<QString>{"5.2"});

    w.n->setFocus();
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(w.n, Qt::Key_Up);
    EXPECT_TRUE(w.seen_n.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.seen_n, std::vector<int>{30});
    // A change made from code while the spin box has no focus runs the handler at once.
    w.sigma->setFocus();
    w.n->set_value(12);
    EXPECT_EQ(w.seen_n, (std::vector<int>{30, 12}));
}

// A text that is not a number, or a step past the box's bounds, changes nothing, runs nothing
// and shows no error; the wheel over a box without the focus leaves it alone.
TEST(WindowState, WhatDoesNotStep) {
    StateWindow w;
    clear_recorded_errors();
    w.sigma->setText(QStringLiteral("abc"));
    w.focus(w.sigma);
    QTest::keyClick(w.sigma, Qt::Key_Up);
    w.sigma->setText(QStringLiteral("0.1"));
    w.focus(w.sigma);
    w.seen.clear();
    QTest::keyClick(w.sigma, Qt::Key_Down); // 0.0 is not > 0
    w.focus(w.rho);
    QTest::keyClick(w.rho, Qt::Key_Up, Qt::ShiftModifier); // 1.5 stops at 1.0
    QTest::keyClick(w.rho, Qt::Key_Up);
    wheel(w.sigma, 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.sigma->QLineEdit::text(), "0.1");
    EXPECT_EQ(w.rho->QLineEdit::text(), "1.0");
    EXPECT_TRUE(w.seen.empty());
    EXPECT_TRUE(recorded_errors().empty());
}

// The step is announced as a value change (where the platform has an accessibility bridge to
// hear it; the offscreen platform has none), and Ctrl+Z takes it back.
TEST(WindowState, StepIsAnnouncedAndUndone) {
    StateWindow w;
    announced.clear();
    QAccessible::installUpdateHandler(record_announcement);
    QAccessible::setActive(true);
    w.focus(w.sigma);
    QTest::keyClick(w.sigma, Qt::Key_Up);
    QAccessible::installUpdateHandler(nullptr);
    if (QAccessible::isActive()) {
        EXPECT_NE(std::find(announced.begin(), announced.end(), QAccessible::ValueChanged),
                  announced.end());
    }
    QTest::keyClick(w.sigma, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.sigma->QLineEdit::text(), "0.2");
}

// Saved values load back into every kind of control and the data, then the window redraws once;
// one bad or missing value refuses the whole load and names the key and the problem.
TEST(WindowState, SaveAndLoad) {
    StateWindow w;
    w.sigma->setText(QStringLiteral("0.35"));
    w.name->setText(QStringLiteral("Week 3"));
    w.american->set_checked(true);
    w.kind->set_item_index(1);
    w.n->set_value(42);
    w.bar->set_position(7);
    w.weights = {0.5, 0.5};
    const QJsonObject saved = window_state(*w.form)->save();

    StateWindow fresh;
    EXPECT_EQ(window_state(*fresh.form)->load(saved), QString());
    EXPECT_EQ(window_state(*fresh.form)->save(), saved);
    EXPECT_EQ(fresh.sigma->QLineEdit::text(), "0.35");
    EXPECT_EQ(fresh.kind->item_index(), 1);
    EXPECT_EQ(fresh.bar->position(), 7);
    EXPECT_EQ(fresh.weights, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(fresh.redraws, 1);

    const struct {
        const char* key;
        QJsonValue value;
        QString problem;
    } bad[] = {
        {"sigma", QStringLiteral("x"), "sigma: 'x' is not a number"},
        {"sigma", QStringLiteral("-0.1"), "sigma: '-0.1' is outside what the box accepts"},
        {"sigma", 0.3, "sigma: a number written as text is expected"},
        {"american", 1, "american: true or false is expected"},
        {"option_type", 2, "option_type: an item number from -1 (none) to 1 is expected"},
        {"n", 101, "n: a whole number from 1 to 100 is expected"},
        {"rho_track", 2.5, "rho_track: a whole number from 0 to 10 is expected"},
        {"name", QJsonValue(), "name: a text is expected"},
        {"weights", QJsonArray{1, QStringLiteral("x")}, "weights: a list of numbers is expected"},
    };
    StateWindow other;
    const QJsonObject before = window_state(*other.form)->save();
    for (const auto& b : bad) {
        SCOPED_TRACE(b.key);
        QJsonObject values = saved;
        values.insert(QString::fromLatin1(b.key), b.value);
        EXPECT_EQ(window_state(*other.form)->load(values), b.problem);
        EXPECT_EQ(window_state(*other.form)->save(), before);
    }
    QJsonObject without_n = saved;
    without_n.remove(QStringLiteral("n"));
    EXPECT_EQ(window_state(*other.form)->load(without_n), "n: missing");
    EXPECT_EQ(window_state(*other.form)->save(), before);
    EXPECT_EQ(other.redraws, 0);

    // A lesson saved before the window kept its weights loads with none.
    QJsonObject older = saved;
    older.remove(QStringLiteral("weights"));
    EXPECT_EQ(window_state(*other.form)->load(older), QString());
    EXPECT_TRUE(other.weights.empty());
    EXPECT_EQ(other.sigma->QLineEdit::text(), "0.35");
}
