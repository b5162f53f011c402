// Node claims keyed by event id.
#include "ZelNodeClaims.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(NodeClaims, theSameEventReclaimsWithoutWaiting) {
  ZelNodeClaims claims(3);
  // Node 1 is listed twice, so an event that did not recognise its own claim would wait for itself
  // here and the test would hang.
  const unsigned long twice[] = {1, 1, 2};
  claims.claim(twice, 3, 7);
  claims.claim(twice, 1, 7);
  EXPECT_EQ(claims.holder(1), 7u);
  EXPECT_EQ(claims.holder(2), 7u);
  EXPECT_EQ(claims.holder(0), 0u);
  // One release frees the node, however often the event claimed it.
  claims.release(twice, 1);
  EXPECT_EQ(claims.holder(1), 0u);
  const unsigned long two[] = {2};
  claims.release(two, 1);
  EXPECT_EQ(claims.holder(2), 0u);
}

TEST(NodeClaims, anotherEventWaitsUntilTheNodeIsReleased) {
  ZelNodeClaims claims(1);
  const unsigned long node[] = {0};
  claims.claim(node, 1, 1);
  std::atomic<bool> claimed{false};
  std::thread other([&] {
    claims.claim(node, 1, 2);
    claimed = true;
  });
  // The pause only gives the thread time to reach its claim. If it starts late the expectations
  // still hold, so a slow machine can't fail the test.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(claimed);
  EXPECT_EQ(claims.holder(0), 1u);
  // The release has to come before the join, or the join would wait forever for a thread that
  // waits for this node.
  claims.release(node, 1);
  other.join();
  EXPECT_EQ(claims.holder(0), 2u);
  claims.release(node, 1);
}

TEST(NodeClaims, twoEventsOnOneNodeNeverOverlap) {
  ZelNodeClaims claims(1);
  const unsigned long node[] = {0};
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  // Not atomic: only the claim keeps the two threads' increments apart, and a lost one would leave
  // the total below 2 * 2000 = 4000.
  int unguarded = 0;
  auto run = [&](uint64_t eventId) {
    for (int i = 0; i < 2000; ++i) {
      claims.claim(node, 1, eventId);
      // The count is 1 only while no other thread is between its claim and its release, so it must
      // also drop again before the release.
      if (++inside != 1)
        overlapped = true;
      ++unguarded;
      --inside;
      claims.release(node, 1);
    }
  };
  std::thread a(run, 11), b(run, 12);
  a.join();
  b.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(unguarded, 4000);
}

TEST(NodeClaims, nodesAreClaimedInArrayOrder) {
  ZelNodeClaims claims(2);
  const unsigned long second[] = {1};
  claims.claim(second, 1, 1);
  const unsigned long both[] = {0, 1};
  std::thread other([&] { claims.claim(both, 2, 2); });
  // Event 2 holds node 0 while it waits for node 1.
  for (int i = 0; i < 1000 && claims.holder(0) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(claims.holder(0), 2u);
  EXPECT_EQ(claims.holder(1), 1u);
  claims.release(second, 1);
  other.join();
  EXPECT_EQ(claims.holder(1), 2u);
  claims.release(both, 2);
}

TEST(NodeClaims, indicesOutOfRangeAreSkipped) {
  ZelNodeClaims claims(2);
  // The bad index comes first, so node 0 is claimed only if the skip goes on with the rest of the
  // array.
  const unsigned long outside[] = {5, 0};
  claims.claim(outside, 2, 3);
  EXPECT_EQ(claims.holder(0), 3u);
  EXPECT_EQ(claims.holder(5), 0u);
  claims.release(outside, 2);
  EXPECT_EQ(claims.holder(0), 0u);
}

} // namespace
