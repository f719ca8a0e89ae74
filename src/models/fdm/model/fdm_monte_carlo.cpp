#include "models/fdm/model/fdm_monte_carlo.h"

#include "numeric/fp_checks.h"
#include "numeric/random.h"

#include <cmath>

ERunsRange::ERunsRange()
    : Exception("runs must be a whole number from " + std::to_string(fdm_min_runs) + " to " +
                std::to_string(fdm_max_runs)) {}

namespace {

// The program's generator s -> a s + c on a private seed; a and c are read off the program's
// source so that the step is defined in one place only.
class Stream {
  public:
    explicit Stream(std::uint32_t seed) : seed_(seed) {}

    // The program's Box-Muller deviate (cosine branch), in double precision. u1 is never 0: the
    // seed 0 comes back only after 2^32 draws, far more than an evaluation makes.
    double gauss() {
        const double u1 = next() / two_to_32;
        const double u2 = next() / two_to_32;
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * pi_ten_digits * u2);
    }

  private:
    static constexpr double two_to_32 = 4294967296.0;
    static constexpr double pi_ten_digits = 3.141592654;
    struct Step {
        std::uint32_t a;
        std::uint32_t c;
    };
    static Step step() {
        static const Step s = [] {
            const std::uint32_t c = lcg_advance(0, 1);
            return Step{lcg_advance(1, 1) - c, c};
        }();
        return s;
    }
    double next() {
        const Step s = step();
        seed_ = s.a * seed_ + s.c;
        return seed_;
    }
    std::uint32_t seed_;
};

// Uniforms a column draws.
std::uint64_t draws_per_column(int runs) {
    return 2 * static_cast<std::uint64_t>(runs);
}

void check_runs(int runs) {
    if (runs < fdm_min_runs || runs > fdm_max_runs)
        throw ERunsRange();
}

// The law of the price factor G over tau years: ln G = drift + vol Z.
struct Law {
    double drift;
    double vol;
    extended discount; // e^(-r tau)

    Law(extended r, extended sigma, extended tau)
        : drift(checked_double((r - sigma * sigma / 2) * tau)),
          vol(checked_double(sigma * checked_sqrt(tau))), discount(checked_exp(-r * tau)) {}

    double factor(double z) const {
        const double G = std::exp(drift + vol * z);
        if (!std::isfinite(G))
            throw EOverflow();
        return G;
    }
};

// A column's prices S0 + j dS for j = -(k + 1)..k + 1, in increasing order: the nodes and their
// neighbours above and below.
constexpr int max_prices = 2 * fdm_max_steps + 3;

struct Column {
    int count = 0;
    double price[max_prices];
    // Per interval q = 0..count: the samples whose payoff first switches on at price q
    // (count: never within the column), with their sums of G and G^2.
    long long first_above_K[max_prices + 1];
    double sum_G[max_prices + 1];
    double sum_G2[max_prices + 1];
    long long first_above_L[max_prices + 1];
    double value[max_prices];
    double error[max_prices];

    // The first price index q with price[q] G >= K (> K when `strict`), count when none. The
    // product is monotone in q because G > 0, so a guess from the straight line is corrected by
    // a few exact comparisons.
    int first_index(double G, double K, bool strict) const {
        auto above = [&](int q) {
            const double x = price[q] * G;
            return strict ? x > K : x >= K;
        };
        const double step = price[count - 1] - price[0];
        const double guess = step > 0 ? (K / G - price[0]) / step * (count - 1) : 0;
        int q = !(guess > 0) ? 0 : guess >= count ? count : static_cast<int>(std::ceil(guess));
        while (q > 0 && above(q - 1))
            --q;
        while (q < count && !above(q))
            ++q;
        return q;
    }
};

// The column's estimates at every price from `runs` samples of G drawn from `stream`.
void estimate_column(const FdmParameters& p, const Law& law, Stream& stream, Column& c) {
    for (int q = 0; q <= c.count; ++q) {
        c.first_above_K[q] = 0;
        c.sum_G[q] = 0;
        c.sum_G2[q] = 0;
        c.first_above_L[q] = 0;
    }
    const bool range = p.type == FdmOptionType::BinaryRange;
    for (int n = 0; n < p.runs; ++n) {
        const double G = law.factor(stream.gauss());
        const int qK = c.first_index(G, p.K, false);
        ++c.first_above_K[qK];
        c.sum_G[qK] += G;
        c.sum_G2[qK] += G * G;
        if (range)
            ++c.first_above_L[c.first_index(G, p.L, true)];
    }
    extended total_G = 0;
    extended total_G2 = 0;
    for (int q = 0; q <= c.count; ++q) {
        total_G += c.sum_G[q];
        total_G2 += c.sum_G2[q];
    }

    // Prefix sums: the samples with S G >= K at price q (and with S G > L).
    const extended n = p.runs;
    const extended K = p.K;
    long long above = 0;
    long long above_L = 0;
    extended G_above = 0;
    extended G2_above = 0;
    for (int q = 0; q < c.count; ++q) {
        above += c.first_above_K[q];
        above_L += c.first_above_L[q];
        G_above += c.sum_G[q];
        G2_above += c.sum_G2[q];
        const extended S = c.price[q];
        extended sum = 0;    // of the payoffs
        extended sum_sq = 0; // of their squares
        switch (p.type) {
        case FdmOptionType::Call: // S G - K where S G >= K
            sum = S * G_above - K * above;
            sum_sq = S * S * G2_above - 2 * S * K * G_above + K * K * above;
            break;
        case FdmOptionType::Put: { // K - S G where S G < K
            const extended below = n - above;
            const extended G_below = total_G - G_above;
            const extended G2_below = total_G2 - G2_above;
            sum = K * below - S * G_below;
            sum_sq = K * K * below - 2 * K * S * G_below + S * S * G2_below;
            break;
        }
        case FdmOptionType::BinaryAbove:
            sum = sum_sq = above;
            break;
        case FdmOptionType::BinaryRange:
            // K <= S G <= L: those at or above K less those above L (none when L < K).
            sum = sum_sq = p.L < p.K ? 0 : above - above_L;
            break;
        }
        const extended mean = sum / n;
        extended variance = (sum_sq - sum * mean) / (n - 1);
        if (!(variance > 0))
            variance = 0; // rounding when every sample pays alike
        c.value[q] = checked_double(law.discount * mean);
        c.error[q] = checked_double(law.discount * std::sqrt(variance / n));
    }
}

void check_inputs(const FdmParameters& p) {
    check_runs(p.runs);
    check_american(p);
}

} // namespace

void solve_monte_carlo(const FdmParameters& p, const FdmVisitor& visit) {
    check_inputs(p);
    const extended r = continuous_rate(p.i);
    const int N = grid_step_count(p);
    if (N < 0)
        return;
    const extended dt = p.dt;
    const extended dS = p.dS;

    const double expiry_t = checked_double(N * dt);
    for (int j = N; j >= -N; --j) {
        const extended S = j * dS + p.S0;
        FdmNode node{
            N,     j, expiry_t, checked_double(S), checked_double(fdm_payoff(p.type, S, p.K, p.L)),
            false, 0, 0};
        node.has_std_error = true;
        visit(node);
    }

    Stream stream(fdm_monte_carlo_seed);
    Column column;
    for (int k = N - 1; k >= 0; --k) {
        // Prices in increasing order; j(q) runs down instead when dS < 0.
        const int reach = k + 1;
        column.count = 2 * reach + 1;
        const bool rising = dS >= 0;
        auto index_of = [&](int j) { return rising ? j + reach : reach - j; };
        for (int j = -reach; j <= reach; ++j)
            column.price[index_of(j)] = checked_double(j * dS + p.S0);
        const Law law(r, p.sigma, (N - k) * dt);
        estimate_column(p, law, stream, column);

        const double t = checked_double(k * dt);
        for (int j = k; j >= -k; --j) {
            const extended up = column.value[index_of(j + 1)];
            const extended mid = column.value[index_of(j)];
            const extended down = column.value[index_of(j - 1)];
            const extended D = checked_div(up - down, 2 * dS);
            const extended G = checked_div(up - 2 * mid + down, dS * dS);
            FdmNode node{k,
                         j,
                         t,
                         column.price[index_of(j)],
                         column.value[index_of(j)],
                         true,
                         checked_double(D),
                         checked_double(G)};
            node.has_std_error = true;
            node.std_error = column.error[index_of(j)];
            visit(node);
        }
    }
}

FdmMonteCarloRoot monte_carlo_root(const FdmParameters& p) {
    check_inputs(p);
    const extended r = continuous_rate(p.i);
    const int N = grid_step_count(p);
    FdmMonteCarloRoot root;
    if (N < 0)
        return root;
    const extended dS = p.dS;
    const extended S0 = p.S0;
    if (N == 0) {
        root.value = checked_double(fdm_payoff(p.type, S0, p.K, p.L));
        return root;
    }
    // The root's column is the last of the N drawn.
    Stream stream(lcg_advance(fdm_monte_carlo_seed, draws_per_column(p.runs) * (N - 1)));
    const Law law(r, p.sigma, N * static_cast<extended>(p.dt));
    const double S_down = checked_double(-1 * dS + S0);
    const double S_up = checked_double(1 * dS + S0);
    extended sums[3] = {0, 0, 0}; // value, delta, gamma per sample, undiscounted
    extended squares[3] = {0, 0, 0};
    for (int n = 0; n < p.runs; ++n) {
        const double G = law.factor(stream.gauss());
        const extended down = fdm_payoff(p.type, S_down * G, p.K, p.L);
        const extended mid = fdm_payoff(p.type, p.S0 * G, p.K, p.L);
        const extended up = fdm_payoff(p.type, S_up * G, p.K, p.L);
        const extended x[3] = {mid, checked_div(up - down, 2 * dS),
                               checked_div(up - 2 * mid + down, dS * dS)};
        for (int m = 0; m < 3; ++m) {
            sums[m] += x[m];
            squares[m] += x[m] * x[m];
        }
    }
    const extended n = p.runs;
    double mean[3];
    double error[3];
    for (int m = 0; m < 3; ++m) {
        const extended average = sums[m] / n;
        extended variance = (squares[m] - sums[m] * average) / (n - 1);
        if (!(variance > 0))
            variance = 0;
        mean[m] = checked_double(law.discount * average);
        error[m] = checked_double(law.discount * std::sqrt(variance / n));
    }
    root.value = mean[0];
    root.value_error = error[0];
    root.has_greeks = true;
    root.delta = mean[1];
    root.delta_error = error[1];
    root.gamma = mean[2];
    root.gamma_error = error[2];
    return root;
}
