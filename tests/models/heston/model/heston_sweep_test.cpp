#include "models/heston/engine/euler_kernel.h"
#include "models/heston/engine/euler_kernel_paths.h"
#include "models/heston/engine/gauss_batch.h"
#include "models/heston/engine/gauss_batch_lanes.h"
#include "models/heston/engine/gauss_stream.h"
#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_defaults.h"
#include "models/heston/model/heston_model.h"
#include "models/heston/model/heston_sweep.h"

#include "numeric/errors.h"
#include "numeric/extended.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {
// The window's starting values with h = 1/64: 16 steps a run, so that sweeps stay quick.
HestonModel quick_model() {
    HestonModel m = default_model();
    m.h_step = 0.015625;
    return m;
}

HestonGrid make_grid(double rho_from, double rho_step, int last_rho, double gamma_from,
                     double gamma_step, int last_gamma) {
    HestonGrid g;
    g.rho_from = rho_from;
    g.rho_step = rho_step;
    g.last_rho = last_rho;
    g.gamma_from = gamma_from;
    g.gamma_step = gamma_step;
    g.last_gamma = last_gamma;
    return g;
}

// One table per grid point, all with the same range and narrow bins so that a difference in
// the last bits of a price shows as a different count.
struct Tables {
    Tables(const HestonGrid& grid, double lo = 80, double hi = 130, double width = 0.005) {
        for (int p = 0; p < grid.points(); ++p) {
            owned.push_back(std::make_unique<Tfreq>(lo, hi, width));
            refs.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<Tfreq>> owned;
    SweepTables refs;
};

void expect_same_tables(const Tables& a, const Tables& b) {
    ASSERT_EQ(a.owned.size(), b.owned.size());
    for (std::size_t p = 0; p < a.owned.size(); ++p) {
        const Tfreq& x = *a.owned[p];
        const Tfreq& y = *b.owned[p];
        EXPECT_EQ(x.total, y.total) << "point " << p;
        EXPECT_EQ(x.below, y.below) << "point " << p;
        EXPECT_EQ(x.above, y.above) << "point " << p;
        int differing = 0;
        for (int i = 0; i < Tfreq::bins; ++i)
            differing += x.counts[i] != y.counts[i];
        EXPECT_EQ(differing, 0) << "point " << p;
    }
}

// Every instruction set this build and processor can step the lanes with; each test that
// compares the optimised sweep with the reference runs once per path, forced.
std::vector<KernelPath> available_paths() {
    std::vector<KernelPath> paths;
    for (KernelPath p : {KernelPath::portable, KernelPath::avx2, KernelPath::avx512})
        if (kernel_path_available(p))
            paths.push_back(p);
    return paths;
}

struct ForcedPath {
    explicit ForcedPath(KernelPath p) { force_kernel_path_for_tests(p); }
    ~ForcedPath() { reset_kernel_path_for_tests(); }
};

// Runs the sweep one way, catching the fault it reports; returns the message (empty if none)
// and the seed it leaves.
template <class F> std::pair<std::string, std::uint32_t> run_from_zero(F sweep) {
    reset_random_seed_for_tests(0);
    std::string message;
    try {
        sweep();
    } catch (const Exception& e) {
        message = e.what();
    }
    return {message, random_seed()};
}
} // namespace

TEST(GaussStream, EqualsTheProgramsDeviatesBitForBit) {
    // Two stretches of the sequence: its start and one far into it.
    for (std::uint32_t start : {0U, 3141592653U}) {
        reset_random_seed_for_tests(start);
        GaussStream stream(start);
        int differing = 0;
        for (int n = 0; n < 200000; ++n)
            differing += stream.next() != gauss_random();
        EXPECT_EQ(differing, 0) << "from seed " << start;
        EXPECT_EQ(stream.seed(), random_seed());
    }
}

TEST(GaussStream, BatchesEqualTheProgramsDeviatesBitForBit) {
    // Batches of every length up to two full ones, far into the sequence; then seed pairs at
    // the edges: u1 = 2^-32 (the largest radius), u1 just below 1 and just below 3/4 (where
    // the logarithm changes its table point and exponent), angles 0 and near pi/2, pi, 3 pi/2
    // and 2 pi (the cosine's zeros and its ends).
    for (const KernelPath path : available_paths()) {
        const ForcedPath forced(path);
        SCOPED_TRACE(kernel_path_name(path));
        std::uint32_t start = 2718281828U;
        for (int n = 1; n <= 2 * gauss_batch_size + 1; ++n) {
            reset_random_seed_for_tests(start);
            GaussStream stream(start);
            std::vector<double> batch(n);
            stream.fill(batch.data(), n);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(batch[i], gauss_random()) << "batch of " << n << ", deviate " << i;
            EXPECT_EQ(stream.seed(), random_seed());
            start = stream.seed();
        }
        reset_random_seed_for_tests(0);
        GaussStream long_run(0);
        std::vector<double> many(400000);
        long_run.fill(many.data(), static_cast<int>(many.size()));
        int differing = 0;
        for (double z : many)
            differing += z != gauss_random();
        EXPECT_EQ(differing, 0);

        const std::uint32_t quarter = 1073741824U; // 2^30, u2 = 1/4: theta near pi/2
        const std::uint32_t edges_u1[] = {0, 1, 2, 3221225471U, 3221225472U, 4294967295U};
        const std::uint32_t edges_u2[] = {0,           1,           quarter - 1, quarter,
                                          quarter + 1, 2 * quarter, 3 * quarter, 4294967295U};
        std::vector<std::uint32_t> s1, s2;
        for (std::uint32_t a : edges_u1)
            for (std::uint32_t b : edges_u2) {
                s1.push_back(a);
                s2.push_back(b);
            }
        for (std::size_t i = 0; i < s1.size(); i += gauss_batch_size) {
            const int n = static_cast<int>(std::min<std::size_t>(gauss_batch_size, s1.size() - i));
            double out[gauss_batch_size];
            gauss_batch(&s1[i], &s2[i], n, out);
            for (int l = 0; l < n; ++l) {
                const double expected = gauss_from_seeds(s1[i + l], s2[i + l]);
                if (std::isnan(expected)) {
                    EXPECT_TRUE(std::isnan(out[l]));
                } else {
                    EXPECT_EQ(out[l], expected) << "seeds " << s1[i + l] << ", " << s2[i + l];
                }
            }
        }
    }
}

TEST(HestonSweep, OptimisedSweepEqualsTheReferenceCountForCount) {
    struct Case {
        const char* name;
        HestonModel model;
        HestonGrid grid;
        int runs, threads, chunk;
    };
    const HestonModel window_default = default_model(); // 91 steps
    // Variances that reach 0 often (gamma far above the Feller bound 2 kappa theta), and a
    // starting variance of 0.
    HestonModel from_zero = quick_model();
    from_zero.initial_variance = 0;
    // Variances below 2^-960 (about 1e-289), where the refined square root hands over to the
    // hardware one.
    HestonModel tiny_variance = quick_model();
    tiny_variance.initial_variance = 0;
    tiny_variance.theta = 1e-295;
    const Case cases[] = {
        // 231 points: the gamma = 0 column shares one path; blocks of 56, 56, 56 and 48
        // lanes.
        {"window's grid", window_default, make_grid(-0.5, 0.05, 20, 0, 0.2, 10), 12, 2, 5},
        // 42 points in a block of 48 lanes; chunks of a few runs over two or three threads
        // make every thread jump ahead in the random sequence.
        {"42 points, 2 threads", quick_model(), make_grid(-0.9, 0.3, 6, 0, 0.4, 5), 150, 2, 7},
        {"1 point, 3 threads", quick_model(), make_grid(0.3, 0.1, 0, 1, 0.2, 0), 200, 3, 1},
        // Blocks of 32, 24 and 16 lanes (30, 20 and 15 points); one point takes 8.
        {"30 points", quick_model(), make_grid(-0.9, 0.2, 9, 0.5, 0.5, 2), 80, 2, 6},
        {"20 points", quick_model(), make_grid(-0.9, 0.2, 9, 0.5, 0.5, 1), 80, 2, 6},
        {"15 points", quick_model(), make_grid(-0.5, 0.25, 4, 0.5, 0.5, 2), 80, 2, 6},
        {"36 points in one block of 40 lanes", quick_model(), make_grid(-0.5, 0.2, 5, 0, 0.3, 5),
         60, 2, 5},
        {"V0 = 0, gamma up to 5", from_zero, make_grid(-1, 0.25, 8, 1, 1, 4), 100, 2, 9},
        {"variances near 1e-295", tiny_variance, make_grid(-1, 0.25, 8, 0, 1, 4), 50, 2, 9},
    };
    for (const KernelPath path : available_paths()) {
        const ForcedPath forced(path);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + kernel_path_name(path));
            Tables reference(c.grid), optimised(c.grid);
            const auto r =
                run_from_zero([&] { reference_sweep(c.model, c.grid, c.runs, reference.refs); });
            SweepOutcome outcome;
            const auto o = run_from_zero([&] {
                outcome =
                    parallel_sweep(c.model, c.grid, c.runs, optimised.refs, c.threads, c.chunk);
            });
            EXPECT_EQ(outcome.completed, c.runs);
            EXPECT_FALSE(outcome.cancelled);
            EXPECT_EQ(r, o); // no fault, same seed afterwards
            // The seed moved 4 m draws per run: m pairs of deviates of two uniforms each.
            const int m = steps_per_run(c.model);
            EXPECT_EQ(o.second, lcg_advance(0, 4 * static_cast<std::uint64_t>(m) * c.runs));
            expect_same_tables(reference, optimised);
        }
    }
}

TEST(HestonSweep, DispatchPicksTheWidestAvailablePath) {
    EXPECT_TRUE(kernel_path_available(KernelPath::portable));
    const KernelPath best = kernel_path_available(KernelPath::avx512) ? KernelPath::avx512
                            : kernel_path_available(KernelPath::avx2) ? KernelPath::avx2
                                                                      : KernelPath::portable;
    EXPECT_EQ(kernel_path(), best);
    {
        const ForcedPath forced(KernelPath::portable);
        EXPECT_EQ(kernel_path(), KernelPath::portable);
    }
    EXPECT_EQ(kernel_path(), best);
}

#if QUILLON_X86_KERNELS
TEST(GaussStream, VectorPreparationEqualsTheExtendedOne) {
    if (!kernel_path_available(KernelPath::avx512) || !extended_is_wider)
        GTEST_SKIP() << "no AVX-512 on this processor, or no wider extended format";
    // Every quantity of every lane that the vector preparation does not hand to the exact
    // evaluation, over a million seed pairs and the edges of both uniforms: s1 at powers of
    // two and where m crosses 1.5, s2 at 0, 1 and powers of two.
    const GaussTables& t = gauss_tables();
    std::vector<std::uint32_t> s1, s2;
    for (int k = 0; k < 32; ++k)
        for (std::uint32_t d : {0U, 1U, 3U}) {
            s1.push_back((1U << k) + d);
            s1.push_back(std::max(1U, static_cast<std::uint32_t>((3ULL << k) / 2) - 1 + d));
            s2.push_back((1U << k) - 1 + d);
            s2.push_back(static_cast<std::uint32_t>(0xffffffffULL >> k) - d);
        }
    std::uint32_t state = 2463534242U;
    while (s1.size() < 1000000) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        s1.push_back(state == 0 ? 1 : state);
        s2.push_back(state * 2654435761U);
    }
    s2.resize(s1.size());
    int differing = 0, exact = 0;
    for (std::size_t i = 0; i + gauss_batch_size <= s1.size(); i += gauss_batch_size) {
        GaussLanes scalar{}, vector{};
        prepare_gauss_lanes(&s1[i], &s2[i], t, scalar);
        prepare_gauss_lanes_avx512(&s1[i], &s2[i], t, vector);
        for (int l = 0; l < gauss_batch_size; ++l) {
            if (vector.exact[l]) {
                ++exact;
                continue;
            }
            const double a[] = {scalar.m[l],       scalar.g[l],     scalar.base_hi[l],
                                scalar.base_lo[l], scalar.th_hi[l], scalar.th_lo[l],
                                scalar.a[l],       scalar.ca_hi[l], scalar.ca_lo[l],
                                scalar.sa_hi[l],   scalar.sa_lo[l]};
            const double b[] = {vector.m[l],       vector.g[l],     vector.base_hi[l],
                                vector.base_lo[l], vector.th_hi[l], vector.th_lo[l],
                                vector.a[l],       vector.ca_hi[l], vector.ca_lo[l],
                                vector.sa_hi[l],   vector.sa_lo[l]};
            if (std::memcmp(a, b, sizeof a) != 0 && differing++ < 5)
                ADD_FAILURE() << "seeds " << s1[i + l] << ", " << s2[i + l];
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_LT(exact, 100); // s2 = 0 and the rare angles next to a power of two
}

TEST(ExactSqrt, RefinedRootEqualsTheCorrectlyRoundedOne) {
    if (!kernel_path_available(KernelPath::avx512))
        GTEST_SKIP() << "no AVX-512 on this processor";
    // IEEE square root (std::sqrt, correctly rounded) is the reference. The hard cases lie
    // next to squares and next to midpoints between doubles: x = t^2 and x = (t + u/2)^2
    // rounded, with their neighbours; then zero, the subnormals, the range below 2^-960 where
    // the refinement may hand over to the hardware, the largest double, and values spread over
    // every binade.
    std::vector<double> x = {0,
                             -0.0,
                             0x1p-960,
                             std::nextafter(0x1p-960, 0.0),
                             0x1p-1000,
                             0x1.8p-1000,
                             0x1.fffffffffffffp-1001,
                             0x1p-1074,
                             0x3p-1074,
                             0x1.23456789abcdep-1030,
                             0x1p-1022,
                             1,
                             2,
                             4,
                             0x1p1000,
                             std::nextafter(0x1p1000, 1e308),
                             std::numeric_limits<double>::max()};
    std::uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state;
    };
    for (int n = 0; n < 20000; ++n) {
        // t with a random mantissa and exponent in [-537, 511]: x = t^2 from the subnormals
        // to the largest doubles
        const double t = std::ldexp(1 + static_cast<double>(next() >> 12) * 0x1p-52,
                                    static_cast<int>(next() % 1049) - 537);
        const double u = std::nextafter(t, 2 * t) - t;
        for (double y : {t * t, (t + u / 2) * (t + u / 2), (t - u / 2) * (t - u / 2)})
            for (double z : {std::nextafter(y, 0.0), y, std::nextafter(y, 2 * y)})
                x.push_back(z);
        double random_bits = 0;
        const std::uint64_t bits = next() & 0x7fffffffffffffffULL; // any positive double
        std::memcpy(&random_bits, &bits, sizeof bits);
        if (std::isfinite(random_bits))
            x.push_back(random_bits);
    }
    // Every root correctly rounded (bit for bit, so -0 stays -0), and only values below
    // 2^-960 hand over: at the Euler step's usual sizes the refinement serves alone.
    int differing = 0, handed_over_above = 0;
    for (const double v : x) {
        double root = 0;
        const int handed_over = exact_sqrt_avx512(&v, &root, 1);
        if (std::bit_cast<std::uint64_t>(root) != std::bit_cast<std::uint64_t>(std::sqrt(v)) &&
            differing++ < 5)
            ADD_FAILURE() << "sqrt(" << v << ") gave " << root;
        handed_over_above += handed_over > 0 && v >= 0x1p-960;
    }
    EXPECT_EQ(differing, 0) << "of " << x.size();
    EXPECT_EQ(handed_over_above, 0);
}
#endif

TEST(HestonSweep, FaultsSurfaceAsInTheReference) {
    struct Case {
        const char* name;
        HestonModel model;
        HestonGrid grid;
        const char* message;
    };
    HestonModel negative_variance = quick_model();
    negative_variance.initial_variance = -0.01;
    HestonModel overflow = quick_model();
    overflow.rate = 1e300;
    // Prices of about 104 x prod |1 + 1730 B|: most runs stay finite, some overflow.
    HestonModel late_overflow = quick_model();
    late_overflow.initial_variance = 3e6;
    late_overflow.theta = 3e6;
    late_overflow.h_step = 1;
    late_overflow.tau = 100;
    const Case cases[] = {
        // rho = 0.5, 1, 1.5: the third point takes the square root of 1 - 2.25.
        {"|rho| > 1", quick_model(), make_grid(0.5, 0.5, 2, 0, 1, 1),
         "Invalid floating point operation"},
        // gamma = 0 with rho = -1.5: its path would be shared with the other rho but for the
        // fault.
        {"|rho| > 1 at gamma = 0", quick_model(), make_grid(-1.5, 0.5, 3, 0, 1, 1),
         "Invalid floating point operation"},
        // 30 points: a block of 32 lanes, whose roots must all come from the hardware.
        {"V0 < 0", negative_variance, make_grid(0, 0.1, 9, 0, 0.5, 2),
         "Invalid floating point operation"},
        {"overflow", overflow, make_grid(0, 0.5, 1, 0, 1, 1), "Floating point overflow"},
        {"overflow in a later run", late_overflow, make_grid(0, 0.5, 1, 0, 0.5, 1), nullptr},
    };
    for (const KernelPath path : available_paths()) {
        const ForcedPath forced(path);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + kernel_path_name(path));
            Tables reference(c.grid, 0, 1e6, 1e3), optimised(c.grid, 0, 1e6, 1e3);
            const auto r =
                run_from_zero([&] { reference_sweep(c.model, c.grid, 400, reference.refs); });
            const auto o =
                run_from_zero([&] { parallel_sweep(c.model, c.grid, 400, optimised.refs, 2, 3); });
            EXPECT_FALSE(r.first.empty());
            if (c.message) {
                EXPECT_EQ(r.first, c.message);
            }
            EXPECT_EQ(r, o);
            expect_same_tables(reference, optimised);
        }
    }
    // The later fault really came after complete runs: the first point holds several.
    Tables probe(make_grid(0, 0.5, 1, 0, 0.5, 1), 0, 1e6, 1e3);
    run_from_zero([&] { reference_sweep(cases[4].model, cases[4].grid, 400, probe.refs); });
    EXPECT_GT(probe.owned[0]->total, 1);
    EXPECT_LT(probe.owned[0]->total, 400);
}

TEST(HestonSweep, TablesCountEveryRunInsideOrOutsideTheirRange) {
    const HestonGrid grid = make_grid(-0.5, 0.5, 2, 0, 1, 2);
    Tables tables(grid, 100, 108, 0.1); // narrow: many prices fall outside
    reset_random_seed_for_tests(0);
    parallel_sweep(quick_model(), grid, 500, tables.refs);
    for (const auto& t : tables.owned) {
        int inside = 0;
        for (int c : t->counts)
            inside += c;
        EXPECT_EQ(t->total, 500);
        EXPECT_EQ(inside + t->below + t->above, 500);
        EXPECT_GT(t->below, 0);
        EXPECT_GT(t->above, 0);
    }
}

TEST(HestonSweep, SumsOutsideTheRangeEqualTheReferenceWhateverTheThreads) {
    // Tables of 100..108 leave about half the prices outside. The sums of a table are rounded
    // in the order the prices come, so they match the reference's to the last bit only if every
    // chunk's prices go in after those of the chunks before it.
    const HestonGrid grid = make_grid(-0.9, 0.3, 6, 0, 0.4, 5);
    const HestonModel model = quick_model();
    const int runs = 300;
    Tables reference(grid, 100, 108, 0.1);
    reset_random_seed_for_tests(0);
    reference_sweep(model, grid, runs, reference.refs);
    struct Split {
        int threads, chunk;
    };
    for (const Split split : {Split{2, 7}, Split{3, 1}, Split{2, 0}, Split{1, 300}}) {
        SCOPED_TRACE(std::to_string(split.threads) + " threads, chunks of " +
                     std::to_string(split.chunk));
        Tables optimised(grid, 100, 108, 0.1);
        reset_random_seed_for_tests(0);
        parallel_sweep(model, grid, runs, optimised.refs, split.threads, split.chunk);
        expect_same_tables(reference, optimised);
        for (std::size_t p = 0; p < reference.owned.size(); ++p) {
            const Tfreq& r = *reference.owned[p];
            const Tfreq& o = *optimised.owned[p];
            ASSERT_GT(r.below, 0);
            ASSERT_GT(r.above, 0);
            EXPECT_EQ(o.below_sum, r.below_sum) << "point " << p;
            EXPECT_EQ(o.below_sum_sq, r.below_sum_sq) << "point " << p;
            EXPECT_EQ(o.above_sum, r.above_sum) << "point " << p;
            EXPECT_EQ(o.above_sum_sq, r.above_sum_sq) << "point " << p;
        }
    }
    // The sums are those of the prices: every one below 100 and above 108, so the means of
    // the tails lie beyond the bounds.
    for (const auto& t : reference.owned) {
        EXPECT_LT(t->below_sum / t->below, 100);
        EXPECT_GT(t->above_sum / t->above, 108);
        EXPECT_GE(t->below_sum_sq * t->below, t->below_sum * t->below_sum); // Cauchy-Schwarz
    }
}

TEST(HestonSweep, ZeroGammaGivesTheSameTableForEveryRho) {
    // With gamma = 0 the variance follows a deterministic path, whatever rho is.
    const HestonGrid grid = make_grid(-1, 0.5, 4, 0, 0.5, 1);
    Tables tables(grid);
    reset_random_seed_for_tests(0);
    parallel_sweep(quick_model(), grid, 400, tables.refs);
    for (int i = 1; i <= grid.last_rho; ++i) {
        const Tfreq& first = *tables.owned[grid.index(0, 0)];
        const Tfreq& other = *tables.owned[grid.index(i, 0)];
        EXPECT_EQ(other.below, first.below);
        EXPECT_EQ(other.above, first.above);
        EXPECT_TRUE(
            std::equal(std::begin(first.counts), std::end(first.counts), std::begin(other.counts)))
            << "rho index " << i;
    }
    // With gamma = 0.5 the correlation matters.
    const Tfreq& a = *tables.owned[grid.index(0, 1)];
    const Tfreq& b = *tables.owned[grid.index(4, 1)];
    EXPECT_FALSE(std::equal(std::begin(a.counts), std::end(a.counts), std::begin(b.counts)));
}

TEST(HestonSweep, CancelKeepsAPrefixOfRunsAndTheSeedAfterThem) {
    const HestonGrid grid = make_grid(-0.5, 0.5, 2, 0, 1, 1);
    const HestonModel model = quick_model();
    const int runs = 200000;
    Tables tables(grid);
    reset_random_seed_for_tests(0);
    HestonSweep sweep(model, grid, runs, tables.refs, 2, 50);
    ASSERT_TRUE(sweep.prepare());
    sweep.start();
    while (sweep.runs_done() < 100 && !sweep.finished())
        std::this_thread::yield();
    sweep.cancel();
    const SweepOutcome outcome = sweep.finish();
    ASSERT_TRUE(outcome.cancelled);
    const int k = outcome.completed;
    EXPECT_GE(k, 100);
    EXPECT_LT(k, runs);
    EXPECT_EQ(k % 50, 0); // whole chunks
    EXPECT_EQ(random_seed(), lcg_advance(0, 4 * 16 * static_cast<std::uint64_t>(k)));

    Tables reference(grid);
    reset_random_seed_for_tests(0);
    reference_sweep(model, grid, k, reference.refs);
    expect_same_tables(reference, tables);
}

TEST(HestonSweep, DegenerateSweepsDrawWhatTheReferenceDraws) {
    const HestonModel model = quick_model();
    // No grid points: every run still draws its 16 pairs of deviates.
    {
        const HestonGrid empty = make_grid(0, 0.5, -1, 0, 1, 3);
        const auto r = run_from_zero([&] { reference_sweep(model, empty, 7, {}); });
        const auto o = run_from_zero([&] { parallel_sweep(model, empty, 7, {}); });
        EXPECT_EQ(r, o);
        EXPECT_EQ(o.second, lcg_advance(0, 4 * 16 * 7));
    }
    // kappa + lambda = 0 fails at the first point, after the first run's deviates.
    {
        HestonModel bad = model;
        bad.lambda = -bad.kappa;
        const HestonGrid grid = make_grid(0, 0.5, 1, 0, 1, 1);
        Tables a(grid), b(grid);
        const auto r = run_from_zero([&] { reference_sweep(bad, grid, 5, a.refs); });
        const auto o = run_from_zero([&] { parallel_sweep(bad, grid, 5, b.refs); });
        EXPECT_EQ(r.first, "Floating point division by zero");
        EXPECT_EQ(r, o);
    }
    // h = 0 fails before any draw.
    {
        HestonModel bad = model;
        bad.h_step = 0;
        const HestonGrid grid = make_grid(0, 0.5, 1, 0, 1, 1);
        Tables a(grid);
        const auto o = run_from_zero([&] { parallel_sweep(bad, grid, 5, a.refs); });
        EXPECT_EQ(o.first, "Floating point division by zero");
        EXPECT_EQ(o.second, 0U);
    }
}

TEST(HestonSweep, ZeroGammaCallMatchesBlackScholesOnTheVariancePath) {
    // With gamma = 0 the variance follows V_{k+1} = V_k + kappa* (theta* - V_k) h from V_0,
    // the same in every run, so the price is (to first order in h) lognormal with total
    // variance w = sum_{k<m} V_k h and mean F = S_0 (1 + r h)^m. Black-Scholes on that forward:
    //   C = e^(-r tau) (F N(d1) - K N(d2)),  d1,2 = (ln(F / K) +- w / 2) / sqrt(w).
    HestonModel model = quick_model();
    model.h_step = 0.00274;
    const int m = 91; // trunc(0.25 / 0.00274)
    const double K = 106;
    const double kappa_star = model.kappa + model.lambda;
    const double theta_star = model.kappa * model.theta / kappa_star;
    double V = model.initial_variance, w = 0;
    for (int k = 0; k < m; ++k) {
        w += V * model.h_step;
        V += kappa_star * (theta_star - V) * model.h_step;
    }
    const double F = model.initial_price * std::pow(1 + model.rate * model.h_step, m);
    const auto N = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    const double d1 = (std::log(F / K) + w / 2) / std::sqrt(w);
    const double d2 = d1 - std::sqrt(w);
    const double discount = std::exp(-model.rate * model.tau);
    const double black_scholes = discount * (F * N(d1) - K * N(d2));

    const HestonGrid grid = make_grid(0.3, 0.1, 0, 0, 0.2, 0);
    const int runs = 10000;
    Tables tables(grid, 0, 400, 0.2); // wide enough that no price falls outside
    reset_random_seed_for_tests(0);
    parallel_sweep(model, grid, runs, tables.refs);
    const Tfreq& t = *tables.owned[0];
    ASSERT_EQ(t.below + t.above, 0);

    // Standard error of the discounted payoff, from the same bins.
    double sum = 0, sum2 = 0;
    for (int i = 0; i <= t.last_bin(); ++i) {
        const double payoff = std::max(t.lo + (i + 0.5) * t.bin_width - K, 0.0) * discount;
        sum += t.counts[i] * payoff;
        sum2 += t.counts[i] * payoff * payoff;
    }
    const double mean = sum / runs;
    const double standard_error = std::sqrt((sum2 / runs - mean * mean) / runs);
    // Payoffs at bin centres move by at most half a bin.
    const double binning = t.bin_width / 2;
    EXPECT_NEAR(t.call_value(K, model.rate, model.tau), black_scholes, 3 * standard_error + binning)
        << "Black-Scholes " << black_scholes << ", standard error " << standard_error;
}
