#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <thread>

// Walking a long path and drawing it are two strictly sequential loops, each about half of the
// work: the walk's levels depend on every step before them, and the drawing's reduced polyline
// on every point before it. They still run side by side on two cores: the walk on a thread of
// its own writes its points into a store (an array it appends to), and the drawing follows it
// on the calling thread, a chunk at a time. The drawing only waits when it has caught up, the
// walk never, so a path costs about the longer of the two loops rather than their sum, and
// every point is drawn exactly as it would be in one loop.
//
// follow_producer(produce, consume): produce(count) runs on a new thread, writes items 0, 1, 2,
// ... of the store and calls count.advance(n) after each n of them. consume(begin, end) runs on the
// calling thread for the items [begin, end), in order, once they are written. When produce
// throws, consume still gets every item written before the throw, then the exception is thrown
// here. When consume throws, produce is stopped at its next chunk and the consumer's exception is
// thrown here.
class ProducedCount {
  public:
    // The next n items of the store are written.
    void advance(std::uint64_t n = 1) {
        count_ += n;
        if (count_ - published_count_ >= chunk)
            publish();
    }
    // Waits until the consumer has taken every item written so far: the store may then move
    // (a vector that grows past its room).
    void wait_until_taken() {
        publish();
        for (;;) {
            const std::uint64_t taken = taken_.load(std::memory_order_acquire);
            if (taken >= count_)
                return;
            taken_.wait(taken, std::memory_order_acquire);
        }
    }

  private:
    template <class Produce, class Consume>
    friend void follow_producer(Produce&& produce, Consume&& consume);

    // Items per hand-over, at least: one every few hundred microseconds.
    static constexpr std::uint64_t chunk = 8192;

    // The consumer has failed: the producer leaves at its next chunk.
    struct Stopped {};

    void publish() {
        if (stopped_.load(std::memory_order_acquire))
            throw Stopped{};
        // The count goes twice into the word, its low bit marks the end: every change of the
        // word wakes a waiting consumer, the end included.
        published_count_ = count_;
        published_.store(count_ << 1, std::memory_order_release);
        published_.notify_one();
    }
    void end() {
        published_.store((count_ << 1) | 1, std::memory_order_release);
        published_.notify_one();
    }
    // Calls consume for the items as they come, until the producer has ended.
    template <class Consume> void follow(Consume& consume) {
        std::uint64_t next = 0;
        for (;;) {
            std::uint64_t word = published_.load(std::memory_order_acquire);
            while ((word >> 1) == next && (word & 1) == 0) {
                published_.wait(word, std::memory_order_acquire);
                word = published_.load(std::memory_order_acquire);
            }
            const std::uint64_t last = word >> 1;
            if (last > next)
                consume(static_cast<std::int64_t>(next), static_cast<std::int64_t>(last));
            next = last;
            taken_.store(next, std::memory_order_release);
            taken_.notify_one();
            if ((word & 1) != 0)
                return;
        }
    }
    void stop() {
        stopped_.store(true, std::memory_order_release);
        // Wakes a producer waiting for the consumer.
        taken_.store(~std::uint64_t{0}, std::memory_order_release);
        taken_.notify_one();
    }

    // The producer's own count, then each shared word on a cache line of its own: a line that
    // one core writes often and the other reads would travel between them each time.
    static constexpr std::size_t line = 64;
    alignas(line) std::uint64_t count_ = 0;
    std::uint64_t published_count_ = 0;
    alignas(line) std::atomic<std::uint64_t> published_{0};
    alignas(line) std::atomic<std::uint64_t> taken_{0};
    alignas(line) std::atomic<bool> stopped_{false};
};

template <class Produce, class Consume> void follow_producer(Produce&& produce, Consume&& consume) {
    ProducedCount count;
    std::exception_ptr produced_error;
    std::thread producer([&] {
        try {
            produce(count);
        } catch (const ProducedCount::Stopped&) {
        } catch (...) {
            produced_error = std::current_exception();
        }
        count.end();
    });
    try {
        count.follow(consume);
    } catch (...) {
        count.stop();
        producer.join();
        throw;
    }
    producer.join();
    if (produced_error)
        std::rethrow_exception(produced_error);
}
