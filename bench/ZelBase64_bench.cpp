// Base64 throughput on a 16 MB buffer, encode and decode separately.
#include "ZelBase64.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr size_t bufferSize = 16u << 20;

std::vector<unsigned char> makeBytes() {
  std::vector<unsigned char> bytes(bufferSize);
  uint32_t x = 12345;
  for (auto &b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<unsigned char>(x >> 24);
  }
  return bytes;
}

void Base64Encode16MB(benchmark::State &state) {
  const auto bytes = makeBytes();
  for (auto _ : state) {
    char *text = ZelBase64_encode(bytes.size(), bytes.data());
    benchmark::DoNotOptimize(text);
    free(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(Base64Encode16MB)->Unit(benchmark::kMillisecond);

void Base64Decode16MB(benchmark::State &state) {
  const auto bytes = makeBytes();
  char *text = ZelBase64_encode(bytes.size(), bytes.data());
  for (auto _ : state) {
    uint64_t size = 0;
    unsigned char *decoded = ZelBase64_decode(text, &size);
    benchmark::DoNotOptimize(decoded);
    free(decoded);
  }
  free(text);
  // Throughput counted in decoded bytes, the same unit as encoding.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bufferSize));
}
BENCHMARK(Base64Decode16MB)->Unit(benchmark::kMillisecond);

} // namespace
