/*
 * Checks a set of plain function pointers that are called together with one value: what it holds
 * after adds and removes, in which order it calls, and how it behaves when used from inside a
 * trigger or from several threads. The triggers append their letter and the value they got to one
 * shared, locked list. A test fires and then empties that list with takeCalls, so leftover records
 * would show up as failures in a later test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZelDispatch.h"
#include "ZelTriggerSet.h"

namespace {

// What the triggers saw, in call order.
std::mutex callsLock;
std::vector<std::pair<char, int>> calls;

void record(char who, int value) {
  std::lock_guard<std::mutex> hold(callsLock);
  calls.emplace_back(who, value);
}
void f(int value) {
  record('f', value);
}
void g(int value) {
  record('g', value);
}
void h(int value) {
  record('h', value);
}

// Swapping the list for an empty one under the lock means each reading gets just the calls made
// since the previous one.
std::vector<std::pair<char, int>> takeCalls() {
  std::lock_guard<std::mutex> hold(callsLock);
  return std::exchange(calls, {});
}

using Set = ZelTriggerSet<int>;

} // namespace

TEST(ZelTriggerSet, addsRemovesCountsAndFires) {
  using Step = void (*)(Set &);
  struct Case {
    const char *what;
    std::vector<Step> steps;
    int32_t size;
    std::vector<char> called;
  };
  const std::vector<Case> cases = {
      {"an empty set calls nothing", {}, 0, {}},
      {"adding twice calls once", {[](Set &s) { s.addTrigger(f); }, [](Set &s) { s.addTrigger(f); }}, 1, {'f'}},
      {"removing once after adding twice empties",
       {[](Set &s) { s.addTrigger(f); }, [](Set &s) { s.addTrigger(f); }, [](Set &s) { s.removeTrigger(f); }},
       0,
       {}},
      {"two triggers", {[](Set &s) { s.addTrigger(f); }, [](Set &s) { s.addTrigger(g); }}, 2, {'f', 'g'}},
      {"removing one of two leaves the other",
       {[](Set &s) { s.addTrigger(f); }, [](Set &s) { s.addTrigger(g); }, [](Set &s) { s.removeTrigger(f); }},
       1,
       {'g'}},
      {"removing an absent function changes nothing",
       {[](Set &s) { s.addTrigger(g); }, [](Set &s) { s.removeTrigger(h); }},
       1,
       {'g'}},
      {"null is not added", {[](Set &s) { s.addTrigger(nullptr); }}, 0, {}},
  };
  for (const Case &c : cases) {
    Set set;
    for (Step step : c.steps)
      step(set);
    EXPECT_EQ(set.size(), c.size) << c.what;
    set.fire(7);
    auto seen = takeCalls();
    std::vector<char> who;
    for (auto &[name, value] : seen) {
      who.push_back(name);
      EXPECT_EQ(value, 7) << c.what;
    }
    // The call order depends on where the functions were placed in memory, so the letters are
    // sorted first. The case with two triggers then expects f, g whichever ran first.
    std::sort(who.begin(), who.end());
    EXPECT_EQ(who, c.called) << c.what;
  }
}

TEST(ZelTriggerSet, firesInAscendingOrderOfFunctionAddress) {
  Set set;
  set.addTrigger(h);
  set.addTrigger(f);
  set.addTrigger(g);
  set.fire(1);
  auto seen = takeCalls();
  ASSERT_EQ(seen.size(), 3u);
  // Maps a recorded letter back to its function. The addresses are compared as integers because
  // the language gives no dependable order for pointers to unrelated functions.
  auto addressOf = [](char who) { return reinterpret_cast<std::uintptr_t>(who == 'f' ? f : who == 'g' ? g : h); };
  EXPECT_LT(addressOf(seen[0].first), addressOf(seen[1].first));
  EXPECT_LT(addressOf(seen[1].first), addressOf(seen[2].first));
}

TEST(ZelTriggerSet, runsOnAQueueLabelledForIt) {
  Set set;
  EXPECT_STREQ(ZelDispatch_getQueueLabel(set.queue()), "ZelTriggerSet");
}

namespace {
Set *reentered = nullptr;
// Starts at -1, a value no size has, so a later 0 shows both that the trigger ran and that its
// size call was refused.
std::atomic<int32_t> sizeSeenInside{-1};
void callsItsOwnSet(int) {
  // These calls come from the thread that is already firing the set. Had they been carried out,
  // the set would hold g alone and the nested fire would record g with 2; the test checks that
  // neither happened.
  reentered->addTrigger(g);
  reentered->removeTrigger(callsItsOwnSet);
  sizeSeenInside = reentered->size();
  reentered->fire(2);
}
} // namespace

TEST(ZelTriggerSet, aTriggerCallingItsOwnSetIsRefusedNotHung) {
  Set set;
  reentered = &set;
  set.addTrigger(callsItsOwnSet);
  set.fire(1);
  EXPECT_EQ(sizeSeenInside.load(), 0) << "refused calls give nothing";
  EXPECT_EQ(set.size(), 1) << "the set is unchanged";
  EXPECT_TRUE(takeCalls().empty());
  // After the firing, the same thread may use the set again.
  set.addTrigger(g);
  EXPECT_EQ(set.size(), 2);
  // The set lives on this test's stack, so the global pointer is cleared before the set goes away.
  reentered = nullptr;
}

TEST(ZelTriggerSet, operationsFromManyThreadsAreSerialised) {
  Set set;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&set, t] {
      for (int i = 0; i < 200; ++i) {
        // Threads 0 and 2 work on g, threads 1 and 3 on f, so each function is added and removed
        // by two threads at once.
        set.addTrigger(t % 2 ? f : g);
        set.fire(i);
        if (i % 3 == 0)
          set.removeTrigger(t % 2 ? f : g);
        (void)set.size();
      }
    });
  for (auto &thread : threads)
    thread.join();
  // Only two functions are ever added and a duplicate counts once, so two is the bound however the
  // threads interleave.
  EXPECT_LE(set.size(), 2);
  // Drops the records of these firings; the next test compares the whole list.
  takeCalls();
}

TEST(ZelTriggerSet, addingAndCallingCallsOnlyTheNewTriggerAndKeepsIt) {
  Set set;
  set.addTrigger(f);
  set.addTriggerAndCall(g, 3);
  // The list holds g alone although f was added earlier, and it is emptied here so the later count
  // covers the firing with 4 only.
  EXPECT_EQ(takeCalls(), (std::vector<std::pair<char, int>>{{'g', 3}}));
  EXPECT_EQ(set.size(), 2);
  set.fire(4);
  EXPECT_EQ(takeCalls().size(), 2u);
}
