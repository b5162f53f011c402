/*
 * Exercises turns of the event loop, its wake call and its signal handling. An argument of 0 lets
 * a turn wait for work and 1 makes it return at once.
 */
#include "ZelDispatch.h"
#include "ZelEventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

TEST(EventLoop, ATurnRunsTheMainQueueOnTheMainThread) {
  std::atomic<bool> ranOnMain{false};
  // The join ensures that the block is queued before the first turn, which could otherwise wait
  // for it.
  std::thread([&] {
    ZelDispatch_async(ZelDispatch_getMainQueue(), [&] { ranOnMain = ZelDispatch_isMainThread(); });
  }).join();
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!ranOnMain && Clock::now() < deadline)
    ZelEventLoop_processEvent(0);
  EXPECT_TRUE(ranOnMain);
}

TEST(EventLoop, AWakeEndsAWaitingTurn) {
  std::thread waker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ZelEventLoop_wake();
  });
  auto start = Clock::now();
  ZelEventLoop_processEvent(0);
  waker.join();
  // Without the wake the turn would wait until something is queued.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 0.45);
}

TEST(EventLoop, ATurnThatDoesNotWaitReturns) {
  auto start = Clock::now();
  ZelEventLoop_processEvent(1);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 0.45);
}

std::atomic<int> terminations{0};
int token = 0;

TEST(EventLoop, SigtermAndSigintCallTheTerminationHandlerAndSigpipeIsIgnored) {
  ZelEventLoop_installSignalHandlers();
  // Installing twice must not double the calls: the count below has to be exactly 2.
  ZelEventLoop_installSignalHandlers();
  // A call counts only if it brings the registered context pointer.
  ZelEventLoop_setTerminationHandler([](void *context) { terminations += context == &token; }, &token);
  kill(getpid(), SIGTERM);
  kill(getpid(), SIGINT);
  // By default SIGPIPE would end the process, so getting past this line is part of the test.
  kill(getpid(), SIGPIPE);
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (terminations < 2 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(terminations, 2);

  int other = 0;
  // Clearing with a context that isn't the registered one leaves the handler in place, so the next
  // SIGTERM still counts.
  ZelEventLoop_clearTerminationHandler(&other);
  kill(getpid(), SIGTERM);
  deadline = Clock::now() + std::chrono::seconds(10);
  while (terminations < 3 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(terminations, 3);

  ZelEventLoop_clearTerminationHandler(&token);
  kill(getpid(), SIGTERM);
  // There is no change to poll for, so a fixed pause gives a wrong call time to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(terminations, 3);
}

} // namespace
