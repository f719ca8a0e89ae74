#include "models/portfolio/ui/portfolio_window_state_ui.h"

#include "models/portfolio/model/portfolio_session.h"
#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "models/portfolio/ui/portfolio_lesson_ui.h"
#include "platform/controls.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// ---- The plane's portfolios ----

// What a lesson keeps of the list beside the portfolios themselves: the rate their means were
// last computed with, the rate of the last pruning and whether the search runs.
QJsonValue save_portfolios(const PortfolioSession::LessonState& state, bool evolving) {
    std::vector<const Tportfolio*> list;
    list.reserve(state.portfolios.size());
    for (const std::shared_ptr<Tportfolio>& p : state.portfolios)
        list.push_back(p.get());
    return QJsonObject{
        {QStringLiteral("list"), portfolio_lesson::save_portfolios(list, false)},
        {QStringLiteral("rate"), portfolio_lesson::number_text(state.rate)},
        {QStringLiteral("pruned_at"),
         state.pruned_at ? portfolio_lesson::number_text(*state.pruned_at) : QJsonValue()},
        {QStringLiteral("evolving"), evolving}};
}

QJsonValue no_portfolios() {
    return QJsonObject{{QStringLiteral("list"), portfolio_lesson::save_portfolios({}, false)},
                       {QStringLiteral("rate"), portfolio_lesson::number_text(0)},
                       {QStringLiteral("pruned_at"), QJsonValue()},
                       {QStringLiteral("evolving"), false}};
}

QString portfolios_problem(const QJsonValue& value) {
    if (!value.isObject())
        return QStringLiteral("an object {list, rate, pruned_at, evolving} is expected");
    const QJsonObject o = value.toObject();
    if (QString p = portfolio_lesson::portfolios_problem(o.value(QLatin1String("list")), false);
        !p.isEmpty())
        return QStringLiteral("list: ") + p;
    double x = 0;
    if (!portfolio_lesson::number_of(o.value(QLatin1String("rate")), x) || !std::isfinite(x))
        return QStringLiteral("\"rate\" is not a finite number");
    const QJsonValue pruned = o.value(QLatin1String("pruned_at"));
    if (!pruned.isNull() && (!portfolio_lesson::number_of(pruned, x) || !std::isfinite(x)))
        return QStringLiteral("\"pruned_at\" is not null or a finite number");
    if (!o.value(QLatin1String("evolving")).isBool())
        return QStringLiteral("\"evolving\" is not true or false");
    return {};
}

// A checked value into the session; whether the search runs.
bool load_portfolios(PortfolioSession& session, const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    double rate = 0;
    portfolio_lesson::number_of(o.value(QLatin1String("rate")), rate);
    double at = 0;
    std::optional<double> pruned;
    if (portfolio_lesson::number_of(o.value(QLatin1String("pruned_at")), at))
        pruned = at;
    session.load_portfolios(
        portfolio_lesson::load_portfolios(o.value(QLatin1String("list")).toObject(), false), rate,
        pruned);
    return o.value(QLatin1String("evolving")).toBool();
}

// ---- The weights chart's portfolio ----

// The two labels hold "Asset k" and a share; anything longer is not theirs.
constexpr int longest_caption = 100;

// The portfolio shown (a position of the list, or one of its own), a definition under way and
// the two labels that follow it.
QJsonValue save_shown(const TPieForm& f) {
    const PortfolioSession::LessonState state = f.session.lesson_state();
    // The portfolio shown is the list's own when it is still there, so that the two windows go
    // on sharing it; one that left the list (cleared, pruned) is kept whole.
    QJsonValue portfolio;
    if (state.shown) {
        const auto at = std::find(state.portfolios.begin(), state.portfolios.end(), state.shown);
        portfolio = at != state.portfolios.end()
                        ? QJsonValue(static_cast<int>(at - state.portfolios.begin()) + 1)
                        : QJsonValue(portfolio_lesson::save_portfolios({state.shown.get()}, true));
    }
    return QJsonObject{
        {QStringLiteral("portfolio"), portfolio},
        {QStringLiteral("defining"), state.defining},
        {QStringLiteral("asset"), state.entry_asset},
        {QStringLiteral("fraction"), portfolio_lesson::number_text(state.entry_fraction)},
        {QStringLiteral("labels"), QJsonArray{f.Label3->caption(), f.Label2->caption()}}};
}

QJsonValue nothing_shown() {
    return QJsonObject{
        {QStringLiteral("portfolio"), QJsonValue()},
        {QStringLiteral("defining"), false},
        {QStringLiteral("asset"), 0},
        {QStringLiteral("fraction"), portfolio_lesson::number_text(0)},
        {QStringLiteral("labels"), QJsonArray{QStringLiteral("Label3"), QStringLiteral("Label2")}}};
}

QString shown_problem(const QJsonValue& value) {
    if (!value.isObject())
        return QStringLiteral(
            "an object {portfolio, defining, asset, fraction, labels} is expected");
    const QJsonObject o = value.toObject();
    const QJsonValue portfolio = o.value(QLatin1String("portfolio"));
    if (portfolio.isObject()) {
        if (QString p = portfolio_lesson::portfolios_problem(portfolio, true); !p.isEmpty())
            return QStringLiteral("portfolio: ") + p;
        if (portfolio.toObject().value(QLatin1String("count")).toInt() != 1)
            return QStringLiteral("portfolio: one portfolio is expected");
    } else if (!portfolio.isNull()) {
        const double i = portfolio.toDouble(0);
        if (!portfolio.isDouble() || i != std::floor(i) || i < 1 ||
            i > PortfolioList::max_portfolios)
            return QStringLiteral("\"portfolio\" is not null, a position from 1 to 60000 or a "
                                  "portfolio");
    }
    if (!o.value(QLatin1String("defining")).isBool())
        return QStringLiteral("\"defining\" is not true or false");
    const QJsonValue asset = o.value(QLatin1String("asset"));
    const double a = asset.toDouble(-1);
    if (!asset.isDouble() || a != std::floor(a) || a < 0 || a > AssetTable::max_assets)
        return QStringLiteral("\"asset\" is not a whole number from 0 to 100");
    // A definition under way places the boundary below asset 1 first, into a portfolio shown.
    if (o.value(QLatin1String("defining")).toBool() && (a < 1 || portfolio.isNull()))
        return QStringLiteral("a definition under way has no portfolio or no asset from 1");
    double f = 0;
    if (!portfolio_lesson::number_of(o.value(QLatin1String("fraction")), f) ||
        !(std::fabs(f) <= 1e6))
        return QStringLiteral("\"fraction\" is not a number within ±1e6");
    const QJsonArray labels = o.value(QLatin1String("labels")).toArray();
    if (!o.value(QLatin1String("labels")).isArray() || labels.size() != 2 ||
        !labels[0].isString() || !labels[1].isString() ||
        labels[0].toString().size() > longest_caption ||
        labels[1].toString().size() > longest_caption)
        return QStringLiteral("\"labels\" is not two texts of at most 100 characters");
    return {};
}

void load_shown(TPieForm& f, const QJsonValue& value) {
    PortfolioSession& session = f.session;
    const QJsonObject o = value.toObject();
    const QJsonValue portfolio = o.value(QLatin1String("portfolio"));
    std::shared_ptr<Tportfolio> shown;
    if (portfolio.isObject()) {
        shown = portfolio_lesson::load_portfolios(portfolio.toObject(), true).front();
    } else if (portfolio.isDouble()) {
        // A position of the list, loaded before.
        const int i = portfolio.toInt();
        if (i <= session.portfolio_count())
            shown = session.portfolios().ref(i);
    }
    double fraction = 0;
    portfolio_lesson::number_of(o.value(QLatin1String("fraction")), fraction);
    // A position the list does not reach shows nothing, and nothing is then being defined.
    session.load_shown(std::move(shown), o.value(QLatin1String("defining")).toBool(),
                       o.value(QLatin1String("asset")).toInt(), fraction);
    f.Button1->setEnabled(!session.defining());
    const QJsonArray labels = o.value(QLatin1String("labels")).toArray();
    f.Label3->set_caption(labels[0].toString());
    f.Label2->set_caption(labels[1].toString());
}

} // namespace

WindowState mean_var_window_state(TMeanVarForm& f) {
    PortfolioSession& session = f.session;
    // A step of the rate repaints: the paint reads the box, moves the portfolios that hold the
    // risk-free asset and brings the frontier and the theory line to the new rate. The
    // portfolios' weights stay as they are: nothing is drawn at random.
    WindowState state;
    state.choice(f.RadioGroup1, QStringLiteral("mode"))
        .check(f.CheckBox1, QStringLiteral("risk_free"))
        .number(f.Edit1, QStringLiteral("r"), NumberRange::any(), [&f] { f.repaint_now(); })
        .whole(f.SpinEdit1, QStringLiteral("count"))
        .whole(f.SpinEdit2, QStringLiteral("red"))
        .whole(f.SpinEdit4, QStringLiteral("green"))
        .whole(f.SpinEdit3, QStringLiteral("blue"));
    // The assets are kept number for number. A portfolio still as drawn is kept as its seed and
    // drawn again; one that "Evolve 2" moved, or one defined by hand, can be had again only
    // from its weights, which are kept.
    state
        .data(QStringLiteral("assets"),
              {[&session] {
                   const PortfolioSession::LessonState state = session.lesson_state();
                   return portfolio_lesson::save_assets(state.assets, state.positions);
               },
               [](const QJsonValue& v) { return portfolio_lesson::assets_problem(v); },
               [&session](const QJsonValue& v) {
                   AssetTable table;
                   portfolio_lesson::load_assets(table, v);
                   session.load_assets(table);
               },
               portfolio_lesson::no_assets()})
        .data(QStringLiteral("portfolios"),
              {[&f] { return save_portfolios(f.session.lesson_state(), f.Timer1->enabled()); },
               [](const QJsonValue& v) { return portfolios_problem(v); },
               [&f](const QJsonValue& v) { f.Timer1->set_enabled(load_portfolios(f.session, v)); },
               no_portfolios()})
        .after_load([&f] {
            // The portfolios' means and sds, as a repaint computes them: the weights chart and
            // "Save numbers" read them even while this window is hidden.
            PortfolioSession& s = f.session;
            if (s.portfolio_count() > 0)
                f.mean_var_cache.update(s.portfolios(), s.assets(), s.read_rate());
            if (f.isVisible())
                f.repaint_now();
        });
    return state;
}

WindowState pie_window_state(TPieForm& f) {
    // The share is read when "User defn portfolio" starts a portfolio; a change of it redraws
    // nothing.
    WindowState state;
    state.whole(f.SpinEdit1, QStringLiteral("risk_free_percent"))
        .data(QStringLiteral("shown"),
              {[&f] { return save_shown(f); }, [](const QJsonValue& v) { return shown_problem(v); },
               [&f](const QJsonValue& v) { load_shown(f, v); }, nothing_shown()})
        .after_load([&f] {
            if (f.isVisible())
                f.repaint_now();
        });
    return state;
}

WindowState correlation_window_state(TCorrelationForm& f) {
    // The box only feeds "Set all corr", which overwrites every correlation: a step changes the
    // text alone, so the correlations set cell by cell stay until the button is pressed.
    WindowState state;
    // The table is the session's, loaded with the plane: drawn again once both are in.
    state.number(f.Edit1, QStringLiteral("rho"), NumberRange::between(-1, 1)).after_load([&f] {
        if (f.isVisible())
            f.repaint_now();
    });
    return state;
}
