#include "ZelGuard.h"
#include "ZelHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int freed = 0;

void countingFree(void *p) {
  ++freed;
  free(p);
}

// Two registered blocks, a and b, that only the holder holds, and what its reset leaves of
// them: a count of -1 is a block freed. Holding the same value again must not free it.
TEST(Held, ResetHoldsTheNewValueBeforeLettingGoOfTheOld) {
  enum Value { None, A, B };
  struct Case {
    const char *name;
    Value start, next;
    int countA, countB;
  } cases[] = {
      {"empty, reset to nothing", None, None, 0, 0},   {"empty, reset to a", None, A, 1, 0},
      {"holding a, reset to a again", A, A, 1, 0},     {"holding a, reset to b", A, B, -1, 1},
      {"holding a, reset to nothing", A, None, -1, 0},
  };
  for (const Case &c : cases) {
    freed = 0;
    void *a = calloc(1, 8);
    void *b = calloc(1, 8);
    ZelRegister(a, countingFree);
    ZelRegister(b, countingFree);
    auto pick = [&](Value v) { return v == A ? a : v == B ? b : nullptr; };
    {
      ZelHeld<void *> held;
      if (c.start != None)
        held.reset(pick(c.start));
      held.reset(pick(c.next));
      EXPECT_EQ(held.get(), pick(c.next)) << c.name;
      EXPECT_EQ(ZelHeap_getReferenceCount(a), c.countA) << c.name;
      EXPECT_EQ(ZelHeap_getReferenceCount(b), c.countB) << c.name;
    }
    // The holder's end lets go of what it held; the blocks it never held are freed here.
    for (void *block : {a, b})
      if (ZelHeap_getReferenceCount(block) == 0)
        ZelFreeUnheld(block);
    EXPECT_EQ(freed, 2) << c.name;
  }
}

// A value nobody holds (count 0) is freed at once; one somebody holds stays with them.
TEST(Held, FreeUnheldFreesOnlyAValueNobodyHolds) {
  freed = 0;
  void *unheld = calloc(1, 8);
  ZelRegister(unheld, countingFree);
  ZelFreeUnheld(unheld);
  EXPECT_EQ(freed, 1);

  void *kept = calloc(1, 8);
  ZelRegister(kept, countingFree);
  {
    ZelRetainGuard owner(kept);
    ZelFreeUnheld(kept);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(ZelHeap_getReferenceCount(kept), 1);
  }
  EXPECT_EQ(freed, 2);
}

} // namespace
