#include "ZelHeap.h"
#include "ZelHeapCount.h"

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

namespace {

// Pointers closer than 16 bytes to each other, as small static objects lie, each keep their own
// count and deallocator; a pointer between them that was never registered is refused and
// leaves both counts as they were.
TEST(Heap, NeighbouringPointersKeepTheirOwnCounts) {
  deallocations = 0;
  auto *block = static_cast<unsigned char *>(aligned_alloc(16, 32));
  void *first = block;
  void *second = block + 4;
  void *between = block + 2;
  static void *blockToFree;
  blockToFree = block;
  ASSERT_EQ(ZelRegister(first, [](void *) { deallocations.fetch_add(1); }), 0);
  ASSERT_EQ(ZelRegister(second, [](void *) { deallocations.fetch_add(10); }), 0);
  EXPECT_EQ(ZelRegister(second, free), -1);
  EXPECT_EQ(ZelRetain(first), 1);
  EXPECT_EQ(ZelRetain(second), 1);
  EXPECT_EQ(ZelRetain(second), 2);
  EXPECT_EQ(ZelRetain(between), -1);
  EXPECT_EQ(ZelRelease(between), -1);
  EXPECT_EQ(ZelHeap_retainUnlessZero(between), -1);
  EXPECT_EQ(ZelHeap_getReferenceCount(between), -1);
  EXPECT_EQ(ZelHeap_getReferenceCount(first), 1);
  EXPECT_EQ(ZelHeap_getReferenceCount(second), 2);
  EXPECT_EQ(ZelRelease(first), 0);
  EXPECT_EQ(deallocations, 1);
  EXPECT_EQ(ZelRelease(second), 1);
  EXPECT_EQ(ZelRelease(second), 0);
  EXPECT_EQ(deallocations, 11);
  // The granule is free again for a new registration of either address.
  ASSERT_EQ(ZelRegister(second, nullptr), 0);
  EXPECT_EQ(ZelRetain(second), 1);
  EXPECT_EQ(ZelRelease(second), 0);
  free(blockToFree);
}

// Addresses outside the user address space can still be registered (any pointer may be).
TEST(Heap, PointerOutsideTheUserAddressSpaceIsCounted) {
  const void *far = reinterpret_cast<const void *>(uintptr_t{0xffff900000001230});
  ASSERT_EQ(ZelRegisterSingleton(far), 0);
  EXPECT_EQ(ZelRegisterSingleton(far), -1);
  EXPECT_EQ(ZelRetain(far), 1);
  EXPECT_EQ(ZelHeap_retainUnlessZero(far), 2);
  EXPECT_EQ(ZelRelease(far), 1);
  EXPECT_EQ(ZelRelease(far), 0);
  EXPECT_EQ(ZelHeap_getReferenceCount(far), 0);
  EXPECT_EQ(ZelRelease(far), -1);
}

TEST(Heap, RetainUnlessZeroRefusesAnUnownedObject) {
  void *p = calloc(1, 8);
  ASSERT_EQ(ZelRegister(p, free), 0);
  EXPECT_EQ(ZelHeap_retainUnlessZero(p), -1);
  EXPECT_EQ(ZelHeap_getReferenceCount(p), 0);
  EXPECT_EQ(ZelRetain(p), 1);
  EXPECT_EQ(ZelHeap_retainUnlessZero(p), 2);
  ZelRelease(p);
  ZelRelease(p);
}

// A resolver that holds no reference races the owner's last release: it either gets the
// object before the release (and then frees it itself) or gets nothing; never both.
TEST(Heap, RetainUnlessZeroRacingTheLastReleaseFreesOnce) {
  constexpr int rounds = 200;
  deallocations = 0;
  for (int i = 0; i < rounds; ++i) {
    void *p = calloc(1, 8);
    ZelRegister(p, countingFree);
    ZelRetain(p);
    std::latch start(2);
    std::thread resolver([&] {
      start.arrive_and_wait();
      if (ZelHeap_retainUnlessZero(p) > 0)
        ZelRelease(p);
    });
    start.arrive_and_wait();
    ZelRelease(p);
    resolver.join();
  }
  EXPECT_EQ(deallocations, rounds);
}

// Registrations from many threads at once, on objects side by side, lose none.
TEST(Heap, ConcurrentRegistrationsAreAllKept) {
  constexpr int threadCount = 8;
  constexpr int perThread = 5000;
  deallocations = 0;
  std::latch start(threadCount);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t)
    threads.emplace_back([&] {
      std::vector<void *> mine(perThread);
      start.arrive_and_wait();
      for (void *&p : mine) {
        p = calloc(1, 8);
        if (ZelRegister(p, countingFree) != 0)
          free(p);
        ZelRetain(p);
      }
      for (void *p : mine)
        EXPECT_EQ(ZelHeap_getReferenceCount(p), 1);
      for (void *p : mine)
        ZelRelease(p);
    });
  for (auto &t : threads)
    t.join();
  EXPECT_EQ(deallocations, threadCount * perThread);
}

} // namespace

namespace {

// Two objects in one granule: the second is registered while threads retain and release the
// first, then used at the same time. No count moves the other's, and each is freed once, at
// its last release.
TEST(Heap, NeighbouringPointersUsedByManyThreadsKeepExactCounts) {
  constexpr int threadCount = 4;
  constexpr int rounds = 20000;
  static std::atomic<int> firstFreed{0}, secondFreed{0};
  firstFreed = 0;
  secondFreed = 0;
  auto *block = static_cast<unsigned char *>(aligned_alloc(16, 16));
  void *first = block;
  void *second = block + 8;
  ASSERT_EQ(ZelRegister(first, [](void *) { firstFreed.fetch_add(1); }), 0);
  ZelRetain(first);
  std::latch start(threadCount + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t)
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (int i = 0; i < rounds; ++i) {
        ZelRetain(first);
        ZelRelease(first);
      }
    });
  start.arrive_and_wait();
  ASSERT_EQ(ZelRegister(second, [](void *) { secondFreed.fetch_add(1); }), 0);
  ZelRetain(second);
  for (int i = 0; i < rounds; ++i) {
    ZelRetain(second);
    ZelRelease(second);
  }
  for (auto &t : threads)
    t.join();
  EXPECT_EQ(ZelHeap_getReferenceCount(first), 1);
  EXPECT_EQ(ZelHeap_getReferenceCount(second), 1);
  EXPECT_EQ(ZelRelease(first), 0);
  EXPECT_EQ(ZelRelease(second), 0);
  EXPECT_EQ(firstFreed, 1);
  EXPECT_EQ(secondFreed, 1);
  free(block);
}

} // namespace

namespace {

// A busy spell leaves the registry's table covering memory that holds no value any more: a
// trim gives those pages back, and the values still alive keep their counts and are freed
// once, at their last release, as are values registered afterwards where the freed ones lay.
TEST(Heap, TrimGivesBackTheTableOfFreedValuesAndKeepsTheLiveOnes) {
  constexpr int valueCount = 200000;
  constexpr int keepEvery = 1000;
  deallocations = 0;
  std::vector<void *> values(valueCount);
  for (void *&p : values) {
    p = calloc(1, 32);
    ASSERT_EQ(ZelRegister(p, countingFree), 0);
    ZelRetain(p);
  }
  std::vector<void *> kept;
  for (int i = 0; i < valueCount; ++i) {
    if (i % keepEvery == 0)
      kept.push_back(values[i]);
    else
      ZelRelease(values[i]);
  }
  EXPECT_EQ(deallocations, valueCount - static_cast<int>(kept.size()));
  EXPECT_GT(ZelHeap_trim(0), size_t{1} << 20);
  for (void *p : kept)
    EXPECT_EQ(ZelHeap_getReferenceCount(p), 1);
  std::vector<void *> fresh(valueCount / 10);
  for (void *&p : fresh) {
    p = calloc(1, 32);
    ASSERT_EQ(ZelRegister(p, countingFree), 0);
    ZelRetain(p);
    EXPECT_EQ(ZelHeap_getReferenceCount(p), 1);
  }
  const int before = deallocations;
  for (void *p : kept)
    EXPECT_EQ(ZelRelease(p), 0);
  for (void *p : fresh)
    EXPECT_EQ(ZelRelease(p), 0);
  EXPECT_EQ(deallocations - before, static_cast<int>(kept.size() + fresh.size()));
}

// Trims while other threads register, retain and release: no registration lands on a page
// being given back, so every count stays exact and every value is freed exactly once.
TEST(Heap, TrimRacingRegistrationsLosesNone) {
  constexpr int threadCount = 4;
  constexpr int rounds = 40;
  constexpr int perRound = 2000;
  deallocations = 0;
  std::atomic<bool> done{false};
  std::atomic<int> wrongCounts{0};
  std::thread trimmer([&] {
    while (!done.load())
      ZelHeap_trim(0);
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t)
    threads.emplace_back([&] {
      std::vector<void *> mine(perRound);
      for (int round = 0; round < rounds; ++round) {
        for (void *&p : mine) {
          p = calloc(1, 24);
          if (ZelRegister(p, countingFree) != 0)
            wrongCounts.fetch_add(1);
          ZelRetain(p);
          ZelRetain(p);
        }
        for (void *p : mine) {
          if (ZelRelease(p) != 1)
            wrongCounts.fetch_add(1);
        }
        for (void *p : mine)
          ZelRelease(p);
      }
    });
  for (auto &t : threads)
    t.join();
  done = true;
  trimmer.join();
  EXPECT_EQ(wrongCounts, 0);
  EXPECT_EQ(deallocations, threadCount * rounds * perRound);
}

} // namespace
