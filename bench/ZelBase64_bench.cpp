// Base64 throughput on a 16 MB buffer, encode and decode separately, each beside OpenSSL's
// block coder doing the same work (allocating its result, as a caller would).
#include "ZelBase64.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "ZelBenchAnchor.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// 2^24 = 16,777,216 bytes, which leaves one byte over after whole groups of three, so encoding
// also exercises the padded last group. It fits an int, which the OpenSSL calls below need for
// their length arguments.
constexpr size_t bufferSize = 16u << 20;

// Fills the buffer from a linear congruential generator with a fixed seed, so each benchmark gets
// identical input. Unsigned arithmetic wraps modulo 2^32, and the top byte is kept because the low
// bits of such a generator repeat quickly. The first step gives x = 87,628,868, hence a first byte
// of 5.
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
  // Encoded once outside the loop, so only decoding is timed; the text must outlive every
  // iteration.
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

void Base64Encode16MBAgainstOpenSsl(benchmark::State &state) {
  const auto bytes = makeBytes();
  // Each iteration runs both lambdas, so the benchmark's own time covers the two together; the
  // separate figures are in the counters.
  ZelBench_againstAnchor(
      state,
      [&] {
        char *text = ZelBase64_encode(bytes.size(), bytes.data());
        benchmark::DoNotOptimize(text);
        free(text);
      },
      [&] {
        // Four characters per group of three bytes, rounded up, plus the terminating NUL that
        // EVP_EncodeBlock writes: 5,592,406 × 4 + 1 = 22,369,625 bytes here.
        auto *text = static_cast<unsigned char *>(malloc((bytes.size() + 2) / 3 * 4 + 1));
        benchmark::DoNotOptimize(EVP_EncodeBlock(text, bytes.data(), static_cast<int>(bytes.size())));
        free(text);
      });
}
BENCHMARK(Base64Encode16MBAgainstOpenSsl)->Unit(benchmark::kMillisecond);

void Base64Decode16MBAgainstOpenSsl(benchmark::State &state) {
  const auto bytes = makeBytes();
  char *text = ZelBase64_encode(bytes.size(), bytes.data());
  const size_t length = strlen(text);
  ZelBench_againstAnchor(
      state,
      [&] {
        uint64_t size = 0;
        unsigned char *decoded = ZelBase64_decode(text, &size);
        benchmark::DoNotOptimize(decoded);
        free(decoded);
      },
      [&] {
        // EVP_DecodeBlock writes three bytes for every four characters and counts padding as zero
        // bytes, so the buffer needs the full 16,777,218 bytes, two more than the original data.
        auto *decoded = static_cast<unsigned char *>(malloc(length / 4 * 3));
        benchmark::DoNotOptimize(
            EVP_DecodeBlock(decoded, reinterpret_cast<unsigned char *>(text), static_cast<int>(length)));
        free(decoded);
      });
  free(text);
}
BENCHMARK(Base64Decode16MBAgainstOpenSsl)->Unit(benchmark::kMillisecond);

} // namespace
