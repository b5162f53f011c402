#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "ZelPnpId.h"

// One lookup of a registered id (the name is copied) and of an unregistered one (the letters
// are formatted).
static void PnpIdRegistered(benchmark::State &state) {
  for (auto _ : state) {
    char *name = ZelPnpId_getString(0x10AC);
    benchmark::DoNotOptimize(name);
    free(name);
  }
}
BENCHMARK(PnpIdRegistered);

static void PnpIdUnregistered(benchmark::State &state) {
  for (auto _ : state) {
    char *name = ZelPnpId_getString(0x294A);
    benchmark::DoNotOptimize(name);
    free(name);
  }
}
BENCHMARK(PnpIdUnregistered);

// Every code in turn, so the searches touch the whole table.
static void PnpIdAllCodes(benchmark::State &state) {
  uint16_t code = 0;
  for (auto _ : state) {
    char *name = ZelPnpId_getString(code++ & 0x7fff);
    benchmark::DoNotOptimize(name);
    free(name);
  }
}
BENCHMARK(PnpIdAllCodes);
