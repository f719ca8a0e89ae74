#include "platform/control_help.h"

#include "platform/controls.h"
#include "platform/form.h"

#include <QApplication>
#include <QFocusEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {
struct HelpWindow {
    HelpWindow() : form(std::make_unique<Form>(QStringLiteral("Help test"), 400, 200)) {
        QWidget* c = form->client();
        sigma = new EditBox(c, 10, 10, 60, QStringLiteral("0.2"));
        american = new CheckBox(c, 10, 40, QStringLiteral("American"));
        kind = new RadioGroup(c, 10, 70, 120, 60, QStringLiteral("Option"),
                              {QStringLiteral("Call"), QStringLiteral("Put")}, 1);
        rho = new TrackBar(c, 200, 10, 30, 100, 3, 0, 10);
        refresh = new PushButton(c, 250, 10, 80, 25, QStringLiteral("Refresh"));
        hidden = new EditBox(c, 10, 150, 60, QStringLiteral("7"));
        hidden->hide();
        set_control_help(
            *form,
            {{sigma, QStringLiteral("\u03c3"), QStringLiteral("volatility σ, per √year, > 0")},
             {american, QStringLiteral("American"), QStringLiteral("early exercise")},
             {kind,
              QStringLiteral("option"),
              QStringLiteral("the payoff"),
              {QStringLiteral("call: max(S − K, 0)"), QStringLiteral("put: max(K − S, 0)")}},
             {rho,
              QStringLiteral("\u03c1"),
              QStringLiteral("correlation ρ"),
              {},
              [] { return QStringLiteral("-0.4"); }},
             {refresh, QStringLiteral("Refresh"), QStringLiteral("draws again"), {}, {}, false},
             {hidden, QStringLiteral("h"), QStringLiteral("hidden box")}});
    }
    std::unique_ptr<Form> form;
    EditBox* sigma;
    CheckBox* american;
    RadioGroup* kind;
    TrackBar* rho;
    PushButton* refresh;
    EditBox* hidden;
};
} // namespace

// Each control gets its text as tooltip and accessible description, each radio item its own; the
// caption's "name = value" list holds the visible parameters in the table's order, each value as
// the control shows it (or as the table's own function gives it), and no button.
TEST(ControlHelp, TooltipsDescriptionsAndCaptionValues) {
    HelpWindow w;
    EXPECT_EQ(w.sigma->toolTip(), "volatility σ, per √year, > 0");
    EXPECT_EQ(w.sigma->accessibleDescription(), w.sigma->toolTip());
    EXPECT_EQ(w.kind->toolTip(), "the payoff");
    EXPECT_EQ(w.kind->item_button(0)->toolTip(), "call: max(S − K, 0)");
    EXPECT_EQ(w.kind->item_button(1)->accessibleDescription(), "put: max(K − S, 0)");
    EXPECT_EQ(w.refresh->toolTip(), "draws again");
    EXPECT_EQ(control_help(*w.form).size(), 6U);

    w.american->setChecked(true);
    EXPECT_EQ(parameter_values(*w.form),
              QStringList({"σ = 0.2", "American = on", "option = Put", "ρ = -0.4"}));
    w.hidden->show();
    w.kind->set_item_index(0);
    w.sigma->setText(QStringLiteral(" 0.35 "));
    EXPECT_EQ(parameter_values(*w.form),
              QStringList({"σ = 0.35", "American = on", "option = Call", "ρ = -0.4", "h = 7"}));
}

// The keyboard bringing the focus to a control shows its tooltip, as hovering does.
TEST(ControlHelp, TooltipShowsForKeyboardFocus) {
    HelpWindow w;
    w.form->show();
    const auto focus = [](QWidget* target, QEvent::Type type, Qt::FocusReason reason) {
        QFocusEvent event(type, reason);
        QApplication::sendEvent(target, &event);
    };
    focus(w.sigma, QEvent::FocusIn, Qt::TabFocusReason);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), w.sigma->toolTip());
    focus(w.sigma, QEvent::FocusOut, Qt::TabFocusReason);
    EXPECT_FALSE(QToolTip::isVisible());
    focus(w.kind->item_button(0), QEvent::FocusIn, Qt::BacktabFocusReason);
    EXPECT_EQ(QToolTip::text(), "call: max(S − K, 0)");
    focus(w.kind->item_button(0), QEvent::FocusOut, Qt::MouseFocusReason);
    // A click gives the focus without the tooltip: the pointer shows it when it rests.
    focus(w.american, QEvent::FocusIn, Qt::MouseFocusReason);
    EXPECT_FALSE(QToolTip::isVisible());
}
