#include "models/binomial/ui/binomial_theory_ui.h"

#include "numeric/black_scholes.h"
#include "numeric/errors.h"
#include "platform/convert.h"
#include "plot/theory_line.h"

#include <cmath>

namespace {
const QString dot = QStringLiteral(" \u00b7 ");

// The volatility the lattice's own factors stand for when up and down are equally likely:
// ln S moves by ln(u / d) / 2 each way per step, so sigma = ln(u / d) / (2 sqrt dt).
std::optional<double> lattice_sigma(const LatticeParameters& p) {
    if (!(p.u > 0 && p.d > 0 && p.T > 0))
        return std::nullopt;
    const double s = std::log(p.u / p.d) / (2 * std::sqrt(p.T / p.n));
    return std::isfinite(s) ? std::optional<double>(std::fabs(s)) : std::nullopt;
}
} // namespace

QString binomial_theory_text(const LatticeParameters& p, const QString& sigma_text, bool hedge,
                             const std::optional<LatticeNode>& root) {
    if (p.option == OptionType::none)
        return QStringLiteral("Black\u2013Scholes value: choose an option type");
    // Black-Scholes values only the European option: an American one is set beside it.
    const QString head = p.american ? QStringLiteral("Black\u2013Scholes European ")
                                    : QStringLiteral("Black\u2013Scholes ");
    const QString name = QString::fromUtf8(option_name(black_scholes_option(p.option))) +
                         (hedge ? QStringLiteral(" \u0394") : QString());
    double sigma = 0;
    try {
        sigma = str_to_float(sigma_text);
    } catch (const Exception& e) {
        return head + name + QStringLiteral(": no \u03c3 (") + QString::fromStdString(e.what()) +
               QStringLiteral(")");
    }
    BlackScholesInputs in;
    in.S = p.S0;
    in.K = p.K;
    in.L = p.L;
    in.T = p.T;
    // The lattice grows money by e^(r dt) per step and discounts by e^(-r dt): r is compounded
    // continuously, as Black-Scholes takes it.
    in.r = p.r;
    in.sigma = sigma;
    double theory = 0;
    try {
        const BlackScholesValue v = black_scholes(black_scholes_option(p.option), in);
        theory = static_cast<double>(hedge ? v.delta : v.value);
    } catch (const Exception& e) {
        return head + name + QStringLiteral(": no value (") + QString::fromStdString(e.what()) +
               QStringLiteral(")");
    }
    QString text = head + name + QStringLiteral(" = ") + theory_number(theory) +
                   QStringLiteral(" with \u03c3 = ") + theory_number(sigma) +
                   QStringLiteral(" (\u03c3 box");
    // Without "Auto adjust" the factors may stand for another volatility: say which.
    const std::optional<double> own = lattice_sigma(p);
    if (own && std::fabs(*own - std::fabs(sigma)) > 1e-3 * std::fabs(sigma))
        text += QStringLiteral("; u, d imply ") + theory_number(*own, 4);
    text += QStringLiteral(")");
    if (!root)
        return text + dot + QStringLiteral("no lattice");
    const double estimate = hedge ? root->H : root->V;
    text += dot + QStringLiteral("lattice ") +
            (p.american ? QStringLiteral("American ") : QString()) +
            (hedge ? QStringLiteral("\u0394 = ") : QString()) + theory_number(estimate);
    // What the right to exercise early adds to the lattice's own European value.
    if (p.american)
        return text + dot + QStringLiteral("early-exercise premium ") +
               theory_number(root->V - root->european);
    return text + dot + QStringLiteral("difference ") + theory_number(estimate - theory, 4);
}
