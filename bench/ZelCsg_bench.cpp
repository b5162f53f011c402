// Constructive solid geometry: the union of two overlapping spheres of about 10,000 triangles
// each, on the triangle models (conversion from scene objects excluded).
#include <benchmark/benchmark.h>

#include <cmath>

#include "ZelCsgjs.h"

namespace {

// A sphere of the radius centred on (x, 0, 0): rings × segments quads between the poles, split
// into triangles wound counter-clockwise seen from outside (2 × segments × (rings − 1)).
csgjs_model sphere(float x, float radius, int rings, int segments) {
  csgjs_model model;
  const double pi = 3.14159265358979323846;
  for (int r = 0; r <= rings; ++r) {
    const double theta = pi * r / rings;
    for (int s = 0; s <= segments; ++s) {
      const double phi = 2 * pi * s / segments;
      csgjs_vertex v;
      v.normal = {static_cast<float>(std::sin(theta) * std::cos(phi)), static_cast<float>(std::cos(theta)),
                  static_cast<float>(std::sin(theta) * std::sin(phi))};
      v.position = {x + radius * v.normal.x, radius * v.normal.y, radius * v.normal.z};
      model.vertices.push_back(v);
    }
  }
  const auto at = [&](int r, int s) { return static_cast<uint32_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      if (r != 0)
        model.indices.insert(model.indices.end(), {at(r, s), at(r, s + 1), at(r + 1, s)});
      if (r != rings - 1)
        model.indices.insert(model.indices.end(), {at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
    }
  return model;
}

void unionOfTwoSpheres(benchmark::State &state) {
  const csgjs_model a = sphere(0, 1, 71, 71), b = sphere(0.8f, 1, 71, 71);
  const float epsilon = convertQualityToEpsilon(1);
  size_t triangles = 0;
  for (auto _ : state) {
    csgjs_model united = csgjs_union(a, b, epsilon);
    triangles = united.indices.size() / 3;
    benchmark::DoNotOptimize(united);
  }
  state.counters["inputTriangles"] = static_cast<double>(a.indices.size()) / 3;
  state.counters["resultTriangles"] = static_cast<double>(triangles);
}
BENCHMARK(unionOfTwoSpheres)->Unit(benchmark::kMillisecond);

} // namespace
