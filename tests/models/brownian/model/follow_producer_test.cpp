// The hand-over between a walk on its own thread and the drawing that follows it: every item
// reaches the consumer once and in order, whatever the timing, and a failure on either side
// ends both without a hang.

#include "models/brownian/model/follow_producer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// Items written into a vector that the producer grows past its room (it waits for the consumer
// first), in lengths around the hand-over's chunk, each a function of its index.
TEST(FollowProducer, EveryItemArrivesOnceInOrder) {
    for (const std::int64_t n : {0, 1, 8191, 8192, 8193, 100000}) {
        for (const std::size_t room : {std::size_t{16}, std::size_t{200000}}) {
            std::vector<std::int64_t> items;
            items.reserve(room);
            std::vector<std::int64_t> seen;
            follow_producer(
                [&](ProducedCount& count) {
                    for (std::int64_t i = 0; i < n; ++i) {
                        if (items.size() == items.capacity())
                            count.wait_until_taken();
                        items.push_back(i * 7919 % 10007);
                        count.advance();
                    }
                },
                [&](std::int64_t begin, std::int64_t end) {
                    ASSERT_EQ(begin, static_cast<std::int64_t>(seen.size()));
                    for (std::int64_t i = begin; i < end; ++i)
                        seen.push_back(items[static_cast<std::size_t>(i)]);
                });
            ASSERT_EQ(seen.size(), static_cast<std::size_t>(n)) << n << " " << room;
            for (std::int64_t i = 0; i < n; ++i)
                ASSERT_EQ(seen[static_cast<std::size_t>(i)], i * 7919 % 10007) << i;
        }
    }
}

// A producer that fails: the consumer still gets every item written before the failure, and
// the producer's exception comes out.
TEST(FollowProducer, AProducersFailureComesAfterItsItems) {
    std::vector<int> items(30000);
    std::int64_t seen = 0;
    EXPECT_THROW(follow_producer(
                     [&](ProducedCount& count) {
                         for (int i = 0; i < 20000; ++i) {
                             items[static_cast<std::size_t>(i)] = i;
                             count.advance();
                         }
                         throw std::overflow_error("level beyond range");
                     },
                     [&](std::int64_t begin, std::int64_t end) {
                         for (std::int64_t i = begin; i < end; ++i)
                             ASSERT_EQ(items[static_cast<std::size_t>(i)], i);
                         seen = end;
                     }),
                 std::overflow_error);
    EXPECT_EQ(seen, 20000);
}

// A consumer that fails stops a producer that would otherwise run on for a long time, and one
// that waits for room to grow its store.
TEST(FollowProducer, AConsumersFailureStopsTheProducer) {
    for (const bool waits : {false, true}) {
        std::int64_t written = 0;
        EXPECT_THROW(follow_producer(
                         [&](ProducedCount& count) {
                             for (std::int64_t i = 0; i < (std::int64_t{1} << 40); ++i) {
                                 if (waits && i % 10000 == 9999)
                                     count.wait_until_taken();
                                 ++written;
                                 count.advance();
                             }
                         },
                         [&](std::int64_t, std::int64_t end) {
                             if (end >= 50000)
                                 throw std::runtime_error("drawing failed");
                         }),
                     std::runtime_error);
        EXPECT_LT(written, std::int64_t{1} << 40);
    }
}

} // namespace
