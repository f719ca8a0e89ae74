#include "models/brownian/model/brownian_session.h"

#include "models/brownian/model/block_walk.h"
#include "models/brownian/model/follow_producer.h"
#include "numeric/errors.h"
#include "numeric/random.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {
// Thrown from a walk on its worker thread when it is cancelled.
struct WalkCancelled {};

// A walk on a worker is shown with its progress once it has taken this long.
constexpr auto long_walk_wait = std::chrono::milliseconds(100);
// Steps between two looks for a cancel and two counts for the progress box.
constexpr std::int64_t steps_per_look = 1 << 16;
// Steps walked at a time: their random numbers fit in the processor's nearest caches.
constexpr std::int64_t walk_block = 4096;

// Set by hold_long_walks_for_tests.
std::atomic<bool> walks_held_for_tests{false};

// Runs walk(cancel, done) on a worker thread; after long_walk_wait, show_progress sees `done` of
// `all` and may set `cancel`. An exception of the walk is thrown here.
template <class Walk>
void walk_on_worker(std::int64_t all,
                    const std::function<void(const BrownianSession::LongWalk&)>& show_progress,
                    Walk&& walk) {
    std::atomic<bool> cancel{false};
    std::atomic<std::int64_t> done{0};
    std::atomic<bool> finished{false};
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable ended;
    std::thread worker([&] {
        try {
            walk(cancel, done);
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        ended.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait_for(lock, long_walk_wait, [&] { return finished.load(); });
    }
    if (!finished.load() && show_progress)
        show_progress(BrownianSession::LongWalk(all, done, finished, cancel));
    worker.join();
    if (error)
        std::rethrow_exception(error);
}
} // namespace

BrownianSession::WalkResult BrownianSession::walk(StepKind kind, Numbers numbers, double t_end,
                                                  const WalkHooks& hooks) {
    // What a cancelled walk puts back: the random source, the parameters, the path's numbers.
    const std::uint32_t seed_before = random_seed();
    const PathDeviates::Saved deviates_before = deviates_.save();
    const PathParams parameters_before = parameters_;
    const bool kept = numbers == Numbers::Kept || std::exchange(loaded_path_waiting_, false);
    // A new path begins where the random source stands, even when a parameter then turns out
    // bad: a walk of kept numbers after it then draws new numbers. The numbers of the path before
    // are set aside, their storage swapped with the spare one's: a long path then reuses memory
    // it already holds.
    const bool new_sequence = !kept || kind != deviates_.kind();
    if (new_sequence) {
        std::swap(deviates_, spare_deviates_);
        deviates_.start(kind);
    }
    const std::int64_t numbers_before = deviates_.size();
    const PathParams p = hooks.parameters();
    parameters_ = p;
    std::swap(path_, spare_path_);
    path_.levels.clear();
    path_.dt = p.dt;
    // Room for the whole path at once, when its length is one the walk will accept.
    const std::int64_t points = p.dt > 0 && steps_to_cross(p.dt, t_end) <= max_path_steps
                                    ? static_cast<std::int64_t>(steps_to_cross(p.dt, t_end)) + 1
                                    : 1;
    path_.levels.reserve(static_cast<std::size_t>(points) + 1);
    deviates_.reserve(points);
    const bool on_worker = hooks.start(points);
    try {
        walk_levels(p, t_end, points, on_worker, hooks);
    } catch (const WalkCancelled&) {
        if (new_sequence)
            std::swap(deviates_, spare_deviates_);
        else
            deviates_.restore(deviates_before);
        std::swap(path_, spare_path_);
        parameters_ = parameters_before;
        set_random_seed(seed_before);
        return {{}, true};
    }
    WalkResult result;
    result.changes.parameters = true;
    result.changes.numbers = new_sequence || deviates_.size() != numbers_before;
    result.changes.path = true;
    return result;
}

void BrownianSession::walk_levels(const PathParams& p, double t_end, std::int64_t points,
                                  bool on_worker, const WalkHooks& hooks) {
    // The numbers beyond the last step taken go back however the walk ends, and the random
    // source with them.
    std::int64_t steps = 0;
    struct EndWalk {
        PathDeviates& deviates;
        const std::int64_t& steps;
        ~EndWalk() { deviates.end_walk(steps); }
    } end_walk{deviates_, steps};
    LargeVector<double>& levels = path_.levels;
    // Walks the path a block at a time into the levels. `room()` is called before the levels
    // outgrow their storage, `walked(n)` after each n levels, those of a step that failed
    // included.
    const auto walk = [&](const std::atomic<bool>* cancel, std::atomic<std::int64_t>* done,
                          auto&& room, auto&& walked) {
        BlockWalk path(p, t_end);
        levels.push_back(path.start());
        walked(1);
        double e[walk_block];
        while (!path.ended()) {
            const std::int64_t k = path.steps() + 1;
            if (cancel && k % steps_per_look < walk_block) {
                done->store(k);
                if (walks_held_for_tests.load())
                    while (!cancel->load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (cancel->load())
                    throw WalkCancelled();
            }
            const std::int64_t n = deviates_.take(k, walk_block, e);
            const std::size_t size = levels.size();
            if (size + static_cast<std::size_t>(n) > levels.capacity()) {
                room();
                levels.reserve(2 * levels.capacity() + static_cast<std::size_t>(n));
            }
            levels.resize(size + static_cast<std::size_t>(n));
            std::int64_t m = 0;
            try {
                m = path.walk(e, n, levels.data() + size);
            } catch (...) {
                steps = path.numbers_used();
                const std::int64_t written = path.steps() - (k - 1);
                levels.resize(size + static_cast<std::size_t>(written));
                walked(written);
                throw;
            }
            steps = path.numbers_used();
            levels.resize(size + static_cast<std::size_t>(m));
            walked(m);
        }
    };
    const auto draw = [&](std::int64_t begin, std::int64_t end) {
        hooks.draw(begin, end, levels.data());
    };
    if (!on_worker) {
        walk(
            nullptr, nullptr, [] {},
            [&](std::int64_t n) {
                const auto end = static_cast<std::int64_t>(levels.size());
                draw(end - n, end);
            });
        return;
    }
    // Walked on one worker and drawn on another that follows it, side by side.
    walk_on_worker(
        points, hooks.show_progress,
        [&](std::atomic<bool>& cancel, std::atomic<std::int64_t>& done) {
            follow_producer(
                [&](ProducedCount& count) {
                    walk(
                        &cancel, &done, [&] { count.wait_until_taken(); },
                        [&](std::int64_t n) { count.advance(static_cast<std::uint64_t>(n)); });
                },
                draw);
        });
}

CsvTable BrownianSession::numbers_table() const {
    if (path_.levels.empty())
        throw Exception("There are no numbers to save: no path has been drawn");
    return brownian_path_csv(path_);
}

std::string BrownianSession::check_path_seed(std::optional<double> seed) {
    if (!seed || *seed != std::floor(*seed) || *seed < 0 || *seed > 4294967295.0)
        return "a whole number from 0 to 4294967295 is expected";
    return "";
}

BrownianSession::Changes BrownianSession::load_lesson_state(const LessonState& state,
                                                            StepKind kind) {
    deviates_.start_at(kind, state.path_seed);
    loaded_path_waiting_ = true;
    Changes changes;
    changes.numbers = true;
    return changes;
}

void hold_long_walks_for_tests(bool hold) {
    walks_held_for_tests.store(hold);
}
