#include "models/heston/model/heston_convergence.h"

#include "models/heston/engine/euler_kernel.h"
#include "models/heston/engine/gauss_stream.h"
#include "models/heston/model/freq_table.h"
#include "numeric/errors.h"
#include "numeric/extended.h"
#include "numeric/fp_checks.h"
#include "numeric/random.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// Runs stepped side by side (see euler_kernel.h).
constexpr int lanes = run_lanes;

// The most steps a run may take, as in the window.
constexpr int max_steps = 10001;

// What went wrong in a lane: nothing, a NaN (EInvalidOp) or an infinity (EOverflow).
enum class Fault { none, invalid, overflow };

Fault lane_fault(double S, double V, double V_min) {
    if (std::isnan(S) || std::isnan(V) || std::isnan(V_min))
        return Fault::invalid;
    if (std::isinf(S) || std::isinf(V) || std::isinf(V_min))
        return Fault::overflow;
    return Fault::none;
}

// Uniform draws of the generator per run: the sweep's m pairs of deviates, two uniforms each,
// and the 14 m extra deviates of the finer steps.
std::uint64_t sweep_draws(int m) {
    return 4 * static_cast<std::uint64_t>(m);
}
std::uint64_t extra_draws(int m) {
    return 28 * static_cast<std::uint64_t>(m);
}

// The runs [first, last) of every level, into prices[level][run - base].
Fault simulate_range(const HestonPoint& p, int m, int levels, int base, int first, int last,
                     std::vector<std::vector<double>>& prices) {
    std::vector<EulerConstants> constants(levels);
    for (int j = 0; j < levels; ++j) {
        HestonModel level = p.model;
        level.h_step = std::ldexp(p.model.h_step, -j);
        constants[j] = euler_constants(level);
    }
    const double g1 = p.gamma * p.rho;
    const double g2 = p.gamma * std::sqrt(1 - p.rho * p.rho);
    const std::size_t finest = static_cast<std::size_t>(m) << (levels - 1);

    GaussStream sweep_deviates(
        lcg_advance(p.seed, sweep_draws(m) * static_cast<std::uint64_t>(first)));
    GaussStream extra_deviates(
        lcg_advance(p.seed, sweep_draws(m) * static_cast<std::uint64_t>(p.runs) +
                                extra_draws(m) * static_cast<std::uint64_t>(first)));
    std::vector<double> deviates(2 * static_cast<std::size_t>(m) * lanes);
    std::vector<double> extra(levels > 1 ? 14 * static_cast<std::size_t>(m) * lanes : 0);
    // Increments of the current and the previous level, [step][lane].
    std::vector<double> a(finest * lanes), b(finest * lanes), a_prev(finest * lanes),
        b_prev(finest * lanes);
    const EulerRunsFn step = euler_runs_kernel();
    RunLaneResult out;

    for (int start = first; start < last; start += lanes) {
        const int count = std::min(lanes, last - start);
        // A private copy of the generator: drawing the deviates of a whole group past the last
        // run moves nothing the program sees.
        sweep_deviates.fill(deviates.data(), static_cast<int>(deviates.size()));
        for (int l = 0; l < lanes; ++l)
            for (int k = 0; k < m; ++k) {
                const double* pair = &deviates[(static_cast<std::size_t>(l) * m + k) * 2];
                a[static_cast<std::size_t>(k) * lanes + l] = constants[0].sqrt_h * pair[0];
                b[static_cast<std::size_t>(k) * lanes + l] = constants[0].sqrt_h * pair[1];
            }
        if (levels > 1)
            extra_deviates.fill(extra.data(), static_cast<int>(extra.size()));
        int steps = m;
        for (int j = 0; j < levels; ++j) {
            if (j > 0) {
                // Each increment of the step s = h / 2^(j-1) into two of s / 2 by the bridge.
                std::swap(a, a_prev);
                std::swap(b, b_prev);
                const double half_root = 0.5 * constants[j - 1].sqrt_h;
                // This level's deviates of lane l start at (2^j - 2) m within its 14 m.
                const std::size_t offset = ((std::size_t{1} << j) - 2) * m;
                for (int l = 0; l < lanes; ++l)
                    for (int k = 0; k < steps; ++k) {
                        const double* y = &extra[static_cast<std::size_t>(l) * 14 * m + offset +
                                                 2 * static_cast<std::size_t>(k)];
                        const std::size_t at = static_cast<std::size_t>(k) * lanes + l;
                        const std::size_t left = 2 * static_cast<std::size_t>(k) * lanes + l;
                        a[left] = 0.5 * a_prev[at] + half_root * y[0];
                        a[left + lanes] = 0.5 * a_prev[at] - half_root * y[0];
                        b[left] = 0.5 * b_prev[at] + half_root * y[1];
                        b[left + lanes] = 0.5 * b_prev[at] - half_root * y[1];
                    }
                steps *= 2;
            }
            step(a.data(), b.data(), steps, constants[j], g1, g2, p.model.initial_price,
                 p.model.initial_variance, out);
            for (int l = 0; l < count; ++l) {
                const Fault f = lane_fault(out.S[l], out.V[l], out.V_min[l]);
                if (f != Fault::none)
                    return f;
                prices[j][start + l - base] = out.S[l];
            }
        }
    }
    return Fault::none;
}

// The estimate of the option over the final prices added so far, in the order they come.
// With the sweep's table, prices go into a table of its range (so that the result is the
// table's all-run estimate to the last bit); beside it, the payoffs at the prices themselves.
class RunningEstimate {
  public:
    explicit RunningEstimate(const HestonPoint& p) : p_(p) {
        if (p.binned && p.strike >= p.lo && p.strike <= p.hi)
            table_ = std::make_unique<Tfreq>(p.lo, p.hi, p.bin_width);
    }

    void add(double S) {
        if (table_) {
            table_->add(S);
            return;
        }
        const extended payoff = p_.type == HestonOption::call
                                    ? S - static_cast<extended>(p_.strike)
                                    : p_.strike - static_cast<extended>(S);
        ++n_;
        if (payoff > 0) {
            sum_ += payoff;
            sum_sq_ += payoff * payoff;
            ++in_money_;
        }
    }

    McEstimate estimate() const {
        McEstimate out;
        if (table_) {
            mc_all_runs_estimate(*table_, p_.strike, p_.model.rate, p_.model.tau, p_.type, out);
            return out;
        }
        const extended n = n_;
        if (n < 2)
            throw EInvalidOp();
        const extended mean = sum_ / n;
        const extended var = std::max<extended>((sum_sq_ - n * mean * mean) / (n - 1), 0);
        const extended p = in_money_ / n;
        const extended discount = checked_exp(-static_cast<extended>(p_.model.rate) * p_.model.tau);
        out.value = checked_double(discount * mean);
        out.prob_itm = static_cast<double>(p);
        out.errors.value = checked_double(discount * std::sqrt(var / n));
        out.errors.prob_itm = static_cast<double>(std::sqrt(p * (1 - p) / (n - 1)));
        out.errors.samples = n_;
        return out;
    }

  private:
    const HestonPoint& p_;
    std::unique_ptr<Tfreq> table_;
    int n_ = 0;
    extended sum_ = 0, sum_sq_ = 0, in_money_ = 0;
};

int thread_count(int requested, int runs) {
    const int cores = requested > 0
                          ? requested
                          : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // A thread is worth starting for a few thousand runs at least.
    return std::clamp((runs + 2047) / 2048, 1, cores);
}
} // namespace

void check_heston_point(const HestonPoint& p) {
    const HestonModel& m = p.model;
    const auto finite = [](double x) { return std::isfinite(x); };
    if (!finite(m.initial_variance) || m.initial_variance < 0)
        throw Exception("V_0 must be a number >= 0");
    if (!finite(m.initial_price) || m.initial_price <= 0)
        throw Exception("S_0 must be a number > 0");
    if (!finite(m.rate) || !finite(m.lambda) || !finite(m.kappa) || !finite(m.theta))
        throw Exception("r, Lambda, kappa and Theta must be numbers");
    if (!finite(m.h_step) || m.h_step <= 0)
        throw Exception("h must be a number > 0");
    if (!finite(m.tau) || m.tau < m.h_step)
        throw Exception("Tau must be at least one step h");
    if (std::trunc(static_cast<extended>(m.tau) / m.h_step) > max_steps)
        throw Exception("At most 10001 steps per run");
    if (!finite(p.rho) || std::abs(p.rho) > 1)
        throw Exception("rho must lie in [-1, 1] at the chosen grid point");
    if (!finite(p.gamma))
        throw Exception("gamma must be a number at the chosen grid point");
    if (!finite(p.strike) || p.strike <= 0)
        throw Exception("Strike must be a number > 0");
    if (p.runs < 2)
        throw Exception("n must be at least 2 runs");
    // kappa + lambda = 0 raises the sweep's own error.
    euler_constants(m);
}

std::vector<int> runs_checkpoints(int n) {
    std::vector<int> k;
    if (n < 2)
        return k;
    const int first = std::max(2, std::min(1000, n / 10));
    for (int i = 0;; ++i) {
        const int next = static_cast<int>(std::lround(first * std::pow(10.0, i / 8.0)));
        if (next >= n)
            break;
        if (k.empty() || next > k.back())
            k.push_back(next);
    }
    k.push_back(n);
    return k;
}

namespace {
// Runs [first, last) of every level on worker threads, prices[level][run - first]; m the
// steps of a run at step h.
void simulate(const HestonPoint& p, int m, int levels, int first, int last, int threads,
              std::vector<std::vector<double>>& prices) {
    for (std::vector<double>& level : prices)
        level.resize(static_cast<std::size_t>(last - first));
    // Whole groups of runs to each thread, in order.
    const int groups = (last - first + lanes - 1) / lanes;
    const int count = std::min(thread_count(threads, last - first), std::max(groups, 1));
    std::vector<Fault> faults(count, Fault::none);
    std::vector<std::exception_ptr> errors(count);
    std::vector<std::thread> workers;
    for (int t = 0; t < count; ++t) {
        const int from = std::min(
            last, first + static_cast<int>(static_cast<std::int64_t>(groups) * t / count * lanes));
        const int to = std::min(last, first + static_cast<int>(static_cast<std::int64_t>(groups) *
                                                               (t + 1) / count * lanes));
        const auto work = [&, t, from, to] {
            try {
                faults[t] = simulate_range(p, m, levels, first, from, to, prices);
            } catch (...) {
                errors[t] = std::current_exception();
            }
        };
        if (t + 1 == count)
            work(); // the calling thread takes the last share
        else
            workers.emplace_back(work);
    }
    for (std::thread& w : workers)
        w.join();
    for (int t = 0; t < count; ++t) {
        if (errors[t])
            std::rethrow_exception(errors[t]);
        if (faults[t] == Fault::invalid)
            throw EInvalidOp();
        if (faults[t] == Fault::overflow)
            throw EOverflow();
    }
}

// Runs are simulated this many at a time, so that memory stays bounded for any n.
constexpr int batch_runs = 1 << 16;
} // namespace

std::vector<std::vector<double>> heston_point_prices(const HestonPoint& p, int runs, int levels,
                                                     int threads) {
    check_heston_point(p);
    std::vector<std::vector<double>> prices(levels);
    simulate(p, steps_per_run(p.model), levels, 0, std::clamp(runs, 0, p.runs), threads, prices);
    return prices;
}

RunsConvergence heston_runs_convergence(const HestonPoint& p, int threads) {
    check_heston_point(p);
    const int m = steps_per_run(p.model);
    RunsConvergence out;
    out.runs = runs_checkpoints(p.runs);
    RunningEstimate running(p);
    std::size_t next = 0;
    std::vector<std::vector<double>> prices(1);
    for (int first = 0; first < p.runs; first += batch_runs) {
        const int last = std::min(p.runs, first + batch_runs);
        simulate(p, m, 1, first, last, threads, prices);
        // In the order of the runs, as the sweep adds them.
        for (int r = first; r < last; ++r) {
            running.add(prices[0][r - first]);
            if (next < out.runs.size() && r + 1 == out.runs[next]) {
                out.estimates.push_back(running.estimate());
                ++next;
            }
        }
    }
    return out;
}

RunsConvergence runs_convergence_of(const HestonPoint& p, const std::vector<double>& prices) {
    RunsConvergence out;
    out.runs = runs_checkpoints(static_cast<int>(prices.size()));
    RunningEstimate running(p);
    std::size_t next = 0;
    for (std::size_t r = 0; r < prices.size(); ++r) {
        running.add(prices[r]);
        if (next < out.runs.size() && static_cast<int>(r) + 1 == out.runs[next]) {
            out.estimates.push_back(running.estimate());
            ++next;
        }
    }
    return out;
}

bool same_paths(const HestonPoint& a, const HestonPoint& b) {
    return a.model == b.model && a.rho == b.rho && a.gamma == b.gamma && a.runs == b.runs &&
           a.seed == b.seed;
}

StepConvergence heston_step_convergence(const HestonPoint& p, int runs, int threads) {
    check_heston_point(p);
    return step_convergence_of(
        p, heston_point_prices(p, std::clamp(runs, 2, p.runs), step_levels, threads));
}

StepConvergence step_convergence_of(const HestonPoint& p,
                                    const std::vector<std::vector<double>>& prices) {
    check_heston_point(p);
    const int runs = prices.empty() ? 0 : static_cast<int>(prices[0].size());
    if (runs < 2 || prices.size() != static_cast<std::size_t>(step_levels))
        throw EInvalidOp();
    StepConvergence out;
    out.runs = runs;
    for (int j = 0; j < step_levels; ++j) {
        out.h.push_back(std::ldexp(p.model.h_step, -j));
        RunningEstimate running(p);
        for (double S : prices[j])
            running.add(S);
        out.estimates.push_back(running.estimate());
    }
    // Paired differences of the payoffs at their own prices, run by run.
    const extended discount = checked_exp(-static_cast<extended>(p.model.rate) * p.model.tau);
    const auto payoff = [&p](double S) {
        const extended x = p.type == HestonOption::call ? S - static_cast<extended>(p.strike)
                                                        : p.strike - static_cast<extended>(S);
        return std::max<extended>(x, 0);
    };
    for (int j = 0; j + 1 < step_levels; ++j) {
        extended sum = 0, sum_sq = 0;
        for (int r = 0; r < runs; ++r) {
            const extended d = payoff(prices[j][r]) - payoff(prices[j + 1][r]);
            sum += d;
            sum_sq += d * d;
        }
        const extended n = runs;
        const extended mean = sum / n;
        const extended var = std::max<extended>((sum_sq - n * mean * mean) / (n - 1), 0);
        out.difference.push_back(
            static_cast<double>(out.estimates[j].value - out.estimates[j + 1].value));
        out.difference_error.push_back(checked_double(discount * std::sqrt(var / n)));
    }
    return out;
}
