// Number text round trips (getString then makeFromString) per second, beside json-c's own
// serialise-and-parse of the same values, which our forms are built on.
#include "ZelInteger.h"
#include "ZelReal.h"

#include <benchmark/benchmark.h>
#include <json-c/json.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr size_t valueCount = 1024;

// Evenly spaced values around zero: index 0 gives about -229.79, index 512 exactly 0 and index
// 1023 about 229.34. The multiplier gives the non-zero values long fractions, so their text has
// many digits.
std::vector<double> reals() {
  std::vector<double> values(valueCount);
  for (size_t i = 0; i < valueCount; ++i)
    values[i] = (static_cast<double>(i) - 512.0) * 3.14159265358979 / 7.0;
  return values;
}

// With a 64-bit size_t the product does not wrap: index 0 gives -1000000000, index 1 gives
// 1654435761 and index 1023 gives 2714487783503, so the values differ in sign and digit count.
std::vector<int64_t> integers() {
  std::vector<int64_t> values(valueCount);
  for (size_t i = 0; i < valueCount; ++i)
    values[i] = static_cast<int64_t>(i * 2654435761u) - 1000000000;
  return values;
}

void RealRoundTrip(benchmark::State &state) {
  const auto values = reals();
  for (auto _ : state)
    for (double v : values) {
      char *text = ZelReal_getString(v);
      benchmark::DoNotOptimize(ZelReal_makeFromString(text));
      free(text);
    }
  // One iteration converts the whole vector, so the rate counts single round trips, 1024 per
  // iteration.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(RealRoundTrip);

void RealRoundTripJsonC(benchmark::State &state) {
  const auto values = reals();
  for (auto _ : state)
    for (double v : values) {
      json_object *js = json_object_new_double(v);
      // The serialised text belongs to js, so js must stay alive until parsing is done and the
      // text is not freed separately.
      json_object *parsed = json_tokener_parse(json_object_to_json_string_ext(js, 0));
      benchmark::DoNotOptimize(json_object_get_double(parsed));
      json_object_put(parsed);
      json_object_put(js);
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(RealRoundTripJsonC);

void IntegerRoundTrip(benchmark::State &state) {
  const auto values = integers();
  for (auto _ : state)
    for (int64_t v : values) {
      char *text = ZelInteger_getString(v);
      benchmark::DoNotOptimize(ZelInteger_makeFromString(text));
      free(text);
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(IntegerRoundTrip);

void IntegerRoundTripJsonC(benchmark::State &state) {
  const auto values = integers();
  for (auto _ : state)
    for (int64_t v : values) {
      json_object *js = json_object_new_int64(v);
      json_object *parsed = json_tokener_parse(json_object_to_json_string_ext(js, 0));
      benchmark::DoNotOptimize(json_object_get_int64(parsed));
      // The parsed object is independent of js, so each needs its own put to drop its reference.
      json_object_put(parsed);
      json_object_put(js);
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(IntegerRoundTripJsonC);

} // namespace
