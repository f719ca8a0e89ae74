#include "models/binomial/model/binomial_convergence.h"

#include "numeric/black_scholes.h"
#include "numeric/convergence_order.h"
#include "numeric/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

int checked_convergence_steps(long long N) {
    if (N < 1 || N > max_convergence_steps)
        throw Exception("N must be a whole number from 1 to " +
                        std::to_string(max_convergence_steps));
    return static_cast<int>(N);
}

namespace {
// The payoffs of the lattice's options (option_payoff), inlined into the inner loops.
struct Payoff {
    OptionType type;
    double K;
    double L;
    double operator()(double S) const {
        switch (type) {
        case OptionType::call:
            return std::max(0.0, S - K);
        case OptionType::put:
            return std::max(0.0, K - S);
        case OptionType::binary_above:
            return S >= K ? 1 : 0;
        case OptionType::binary_band:
            return (K <= S && S <= L) ? 1 : 0;
        case OptionType::none:
            break;
        }
        return 0;
    }
};

// 1 / k for k = 1 .. max_convergence_steps + 1, so that the inner loops multiply.
const std::vector<double>& reciprocals() {
    static const std::vector<double> table = [] {
        std::vector<double> t(max_convergence_steps + 2, 0.0);
        for (int k = 1; k < static_cast<int>(t.size()); ++k)
            t[k] = 1.0 / k;
        return t;
    }();
    return table;
}

// A weight this far below the likeliest node's (which is 1) adds nothing a double can hold.
constexpr double negligible_weight = std::numeric_limits<double>::min();

// sum_j w_j f(S_j) / sum_j w_j over the terminal nodes j = 0..k of a k-step tree, with
// w_j = C(k, j) q^(k-j) (1-q)^j, 0 < q < 1, and S_j = top (d/u)^j. Starting at the likeliest j
// with weight 1, the ratios
//   w_(j+1) / w_j = (k - j) / (j + 1) (1 - q) / q
// walk outwards until the weights vanish; dividing by their sum removes the unknown scale.
// Sums are held in doubles: the result lies a few units of a double's last place from the
// lattice's backward induction in extended precision.
template <class F> double weighted_mean(int k, double q, double top, double down, F f) {
    const std::vector<double>& inverse = reciprocals();
    const double down_odds = (1 - q) / q;
    const double up_odds = q / (1 - q);
    const int mode = std::clamp(static_cast<int>(std::floor((k + 1) * (1 - q))), 0, k);
    const double S_mode = top * std::pow(down, mode);
    double sum = f(S_mode);
    double total = 1;
    double w = 1;
    double S = S_mode;
    for (int j = mode; j < k; ++j) {
        w *= (k - j) * inverse[j + 1] * down_odds;
        if (w < negligible_weight)
            break;
        S *= down;
        sum += w * f(S);
        total += w;
    }
    const double up = 1 / down;
    w = 1;
    S = S_mode;
    for (int j = mode; j > 0; --j) {
        w *= j * inverse[k - j + 1] * up_odds;
        if (w < negligible_weight)
            break;
        S *= up;
        sum += w * f(S);
        total += w;
    }
    return sum / total;
}

// The same sum when q lies outside (0, 1): the weights are no probabilities and change sign,
// so they are taken as they stand, C(k, j) q^(k-j) (1-q)^j, summing to 1 without division.
template <class F> double signed_weighted_sum(int k, double q, double top, double down, F f) {
    double sum = 0;
    double coefficient = 1;
    double S = top;
    for (int j = 0; j <= k; ++j) {
        if (j > 0) {
            coefficient = coefficient * (k - j + 1) / j;
            S *= down;
        }
        sum += coefficient * std::pow(q, k - j) * std::pow(1 - q, j) * f(S);
    }
    return sum;
}

template <class F> double expectation(int k, double q, double top, double down, F f) {
    return q > 0 && q < 1 ? weighted_mean(k, q, top, down, f)
                          : signed_weighted_sum(k, q, top, down, f);
}

extended one_step_q(const LatticeParameters& p) {
    const extended dt = p.T / p.n;
    return (std::exp(p.r * dt) - p.d) / (static_cast<extended>(p.u) - p.d);
}

// The spread of the first step's two prices, as the lattice stores them.
extended first_step_spread(const LatticeParameters& p) {
    const double up = static_cast<double>(static_cast<extended>(p.S0) * p.u);
    const double down = static_cast<double>(static_cast<extended>(p.d) * p.S0);
    return static_cast<extended>(up) - down;
}

std::optional<double> black_scholes_limit(const ConvergenceSetting& s, OptionType option) {
    BlackScholesInputs in;
    in.S = s.lattice.S0;
    in.K = s.lattice.K;
    in.L = s.lattice.L;
    in.T = s.lattice.T;
    in.r = s.lattice.r;
    in.sigma = s.s;
    try {
        const BlackScholesValue v = black_scholes(black_scholes_option(option), in);
        const double limit = static_cast<double>(s.hedge ? v.delta : v.value);
        return std::isfinite(limit) ? std::optional<double>(limit) : std::nullopt;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

LatticeParameters lattice_for(const ConvergenceSetting& s, OptionType option, int n) {
    LatticeParameters p = s.lattice;
    p.option = option;
    p.n = n;
    const UpDown f = calibrate_up_down(s.m, s.s, p.T, n);
    p.u = f.u;
    p.d = f.d;
    return p;
}
} // namespace

double european_root(const LatticeParameters& p, bool hedge) {
    const double dt = p.T / p.n;
    const double q = static_cast<double>(one_step_q(p));
    const double down = p.d / p.u;
    // The highest terminal price, after n up moves.
    const double top = static_cast<double>(p.S0 * std::pow(static_cast<extended>(p.u), p.n));
    const Payoff payoff{p.option, p.K, p.L};
    if (!hedge)
        return std::exp(-p.r * dt * p.n) * expectation(p.n, q, top, down, payoff);
    // Node j of the (n-1)-step tree below the up move at time dt ends at S(n, j), the same node
    // below the down move at S(n, j + 1): the two trees share their weights.
    const double mean_step = expectation(
        p.n - 1, q, top, down, [&payoff, down](double S) { return payoff(S) - payoff(S * down); });
    return static_cast<double>(std::exp(-p.r * dt * (p.n - 1)) * mean_step / first_step_spread(p));
}

double american_root(const LatticeParameters& p, bool hedge, std::vector<double>& work) {
    const int n = p.n;
    const double dt = p.T / n;
    const double q = static_cast<double>(one_step_q(p));
    const double discount = std::exp(-p.r * dt);
    const Payoff payoff{p.option, p.K, p.L};
    // S(i, j) = d^j (S0 u^(i-j)) from two tables of whole powers, each built in extended
    // precision and rounded once, so that a price is one product.
    std::vector<double> raised(static_cast<std::size_t>(n) + 1);  // S0 u^k
    std::vector<double> lowered(static_cast<std::size_t>(n) + 1); // d^k
    extended up = p.S0;
    extended down = 1;
    for (int k = 0; k <= n; ++k) {
        raised[k] = static_cast<double>(up);
        lowered[k] = static_cast<double>(down);
        up *= p.u;
        down *= p.d;
    }
    // One column of values, held as doubles as the lattice's tables hold them; column i
    // overwrites column i + 1 from the top, whose node j is read before it is replaced.
    work.resize(static_cast<std::size_t>(n) + 1);
    for (int j = 0; j <= n; ++j)
        work[j] = payoff(lowered[j] * raised[n - j]);
    const int last = hedge ? 1 : 0;
    for (int i = n - 1; i >= last; --i) {
        for (int j = 0; j <= i; ++j) {
            const double hold = discount * (q * work[j] + (1 - q) * work[j + 1]);
            const double S = lowered[j] * raised[i - j];
            const double now = payoff(S);
            work[j] = now > hold && exercise_pays_more(now, hold, S) ? now : hold;
        }
    }
    if (!hedge)
        return work[0];
    return (work[0] - work[1]) / static_cast<double>(first_step_spread(p));
}

ConvergenceResult binomial_convergence(const ConvergenceSetting& setting) {
    const int N = checked_convergence_steps(setting.N);
    const LatticeParameters& base = setting.lattice;
    if (!(base.T > 0))
        throw Exception("The term T must be greater than 0: a lattice needs time to step through");
    if (!(base.S0 > 0))
        throw Exception("S0 must be greater than 0");
    if (setting.s == 0)
        throw Exception("\u03c3 must not be 0: then u = d and no risk-neutral q exists");

    ConvergenceResult result;
    result.option = base.option == OptionType::none ? OptionType::call : base.option;
    const bool american =
        base.american && (result.option == OptionType::call || result.option == OptionType::put);

    for (int n = 1; n <= N; ++n) {
        const extended q = one_step_q(lattice_for(setting, result.option, n));
        if (!(q >= 0 && q <= 1)) {
            if (result.first_q_outside == 0)
                result.first_q_outside = n;
            result.last_q_outside = n;
        }
    }
    if (american) {
        // With r >= 0 and probabilities in [0, 1], holding a call is worth at least
        // S - K e^(-r tau) >= S - K at every node: it is never exercised early.
        const bool never =
            result.option == OptionType::call && base.r >= 0 && result.first_q_outside == 0;
        result.method =
            never ? ConvergenceMethod::never_exercised : ConvergenceMethod::whole_lattice;
    }
    result.steps = result.method == ConvergenceMethod::whole_lattice
                       ? std::min(N, max_american_convergence_steps)
                       : N;
    result.black_scholes = black_scholes_limit(setting, result.option);

    result.n.reserve(static_cast<std::size_t>(result.steps));
    result.value.reserve(static_cast<std::size_t>(result.steps));
    std::vector<double> work;
    for (int n = 1; n <= result.steps; ++n) {
        const LatticeParameters p = lattice_for(setting, result.option, n);
        result.n.push_back(n);
        result.value.push_back(result.method == ConvergenceMethod::whole_lattice
                                   ? american_root(p, setting.hedge, work)
                                   : european_root(p, setting.hedge));
    }

    std::vector<double> x;
    std::vector<double> error;
    if (result.method != ConvergenceMethod::whole_lattice) {
        if (result.black_scholes) {
            for (std::size_t k = 0; k < result.n.size(); ++k) {
                x.push_back(result.n[k]);
                error.push_back(result.value[k] - *result.black_scholes);
            }
        }
    } else {
        for (int n = 1; 2 * n <= result.steps; ++n) {
            x.push_back(n);
            error.push_back(result.value[2 * n - 1] - result.value[n - 1]);
        }
    }
    result.order = observed_order(x, error);
    return result;
}
