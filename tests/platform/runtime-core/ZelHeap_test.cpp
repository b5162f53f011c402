#include "ZelHeap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

namespace {

std::atomic<int> deallocations{0};

void countingFree(void *p) {
  deallocations.fetch_add(1);
  free(p);
}

TEST(Heap, DeallocatorRunsOnceWhenLastReferenceGoes) {
  deallocations = 0;
  void *p = calloc(1, 8);
  ASSERT_EQ(ZelRegister(p, countingFree), 0);
  EXPECT_EQ(ZelHeap_getReferenceCount(p), 0);
  ZelRetain(p);
  ZelRetain(p);
  ZelRelease(p);
  EXPECT_EQ(deallocations, 0);
  ZelRelease(p);
  EXPECT_EQ(deallocations, 1);
  EXPECT_EQ(ZelHeap_getReferenceCount(p), -1);
}

TEST(Heap, NullAndUnregisteredPointersAreIgnored) {
  EXPECT_EQ(ZelRetain(nullptr), -1);
  EXPECT_EQ(ZelRelease(nullptr), -1);
  int local = 0;
  EXPECT_EQ(ZelRetain(&local), -1);
  EXPECT_EQ(ZelRelease(&local), -1);
}

TEST(Heap, ReleaseBelowZeroDoesNotFree) {
  deallocations = 0;
  void *p = calloc(1, 8);
  ZelRegister(p, countingFree);
  EXPECT_EQ(ZelRelease(p), -1);
  EXPECT_EQ(deallocations, 0);
  ZelRetain(p);
  ZelRelease(p);
  EXPECT_EQ(deallocations, 1);
}

TEST(Heap, DoubleRegistrationIsRefused) {
  void *p = calloc(1, 8);
  ASSERT_EQ(ZelRegister(p, free), 0);
  EXPECT_EQ(ZelRegister(p, free), -1);
  ZelRetain(p);
  ZelRelease(p);
}

TEST(Heap, SingletonIsNeverFreed) {
  static int shared = 7;
  ASSERT_EQ(ZelRegisterSingleton(&shared), 0);
  for (int i = 0; i < 10; ++i) {
    ZelRetain(&shared);
    ZelRelease(&shared);
  }
  EXPECT_EQ(ZelHeap_getReferenceCount(&shared), 0);
  EXPECT_EQ(ZelRetain(&shared), 1);
  ZelRelease(&shared);
}

TEST(Heap, CountsStayExactUnderEightThreads) {
  deallocations = 0;
  constexpr int threadCount = 8;
  constexpr int rounds = 20000;
  void *shared = calloc(1, 8);
  ZelRegister(shared, countingFree);
  ZelRetain(shared);
  std::vector<void *> own(threadCount);
  for (auto &p : own) {
    p = calloc(1, 8);
    ZelRegister(p, countingFree);
    ZelRetain(p);
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < rounds; ++i) {
        ZelRetain(shared);
        ZelRetain(own[t]);
        ZelRetain(shared);
        ZelRelease(shared);
        ZelRelease(own[t]);
        ZelRelease(shared);
      }
    });
  }
  for (auto &t : threads)
    t.join();
  EXPECT_EQ(ZelHeap_getReferenceCount(shared), 1);
  EXPECT_EQ(deallocations, 0);
  ZelRelease(shared);
  for (auto *p : own)
    ZelRelease(p);
  EXPECT_EQ(deallocations, threadCount + 1);
}

TEST(Heap, RacingLastReleasesDeallocateExactlyOnce) {
  constexpr int threadCount = 8;
  constexpr int objectCount = 500;
  deallocations = 0;
  std::vector<void *> objects(objectCount);
  for (auto &p : objects) {
    p = calloc(1, 8);
    ZelRegister(p, countingFree);
    for (int t = 0; t < threadCount; ++t)
      ZelRetain(p);
  }
  // Every thread drops its reference to every object, so the last release of each object
  // comes from whichever thread gets there last.
  std::latch start(threadCount);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t)
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (void *p : objects)
        ZelRelease(p);
    });
  for (auto &t : threads)
    t.join();
  EXPECT_EQ(deallocations, objectCount);
}

// A deallocator commonly releases what the object held; that must not deadlock, even when
// both objects land on the same lock.
TEST(Heap, DeallocatorMayReleaseOtherObjects) {
  struct Holder {
    void *held;
  };
  deallocations = 0;
  for (int i = 0; i < 300; ++i) {
    void *child = calloc(1, 8);
    ZelRegister(child, countingFree);
    ZelRetain(child);
    auto *parent = static_cast<Holder *>(calloc(1, sizeof(Holder)));
    parent->held = child;
    ZelRegister(parent, [](void *p) {
      ZelRelease(static_cast<Holder *>(p)->held);
      countingFree(p);
    });
    ZelRetain(parent);
    ZelRelease(parent);
  }
  EXPECT_EQ(deallocations, 600);
}

} // namespace
