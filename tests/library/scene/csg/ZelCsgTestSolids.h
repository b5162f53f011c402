// Solids for the constructive solid geometry tests: cubes as triangle models, and the measures
// the tests read from any triangle list (enclosed volume, bounds).
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "ZelCsgjs.h"

// A cube of the given edge centred on (x, y, z), its triangles wound counter-clockwise seen
// from outside, sharing its eight corners.
inline csgjs_model ZelTest_cubeModel(float x, float y, float z, float edge = 1) {
  csgjs_model model;
  for (int i = 0; i < 8; ++i) {
    csgjs_vertex v;
    v.position = {x + edge * ((i & 1) ? 0.5f : -0.5f), y + edge * ((i & 2) ? 0.5f : -0.5f),
                  z + edge * ((i & 4) ? 0.5f : -0.5f)};
    model.vertices.push_back(v);
  }
  // Corner (i, j, k) is vertex i + 2j + 4k; each face is a quad p0 p1 p2 p3.
  const uint32_t faces[6][4] = {
      {1, 3, 7, 5}, // +x
      {0, 4, 6, 2}, // -x
      {2, 6, 7, 3}, // +y
      {0, 1, 5, 4}, // -y
      {4, 5, 7, 6}, // +z
      {0, 2, 3, 1}, // -z
  };
  for (const auto &f : faces)
    for (uint32_t t : {f[0], f[1], f[2], f[0], f[2], f[3]})
      model.indices.push_back(t);
  return model;
}

// The volume the triangles enclose: the sum of the signed tetrahedra they make with the origin.
inline double ZelTest_enclosedVolume(const csgjs_model &model) {
  double volume = 0;
  for (size_t i = 0; i + 2 < model.indices.size(); i += 3) {
    const csgjs_vector &a = model.vertices[model.indices[i]].position,
                       &b = model.vertices[model.indices[i + 1]].position,
                       &c = model.vertices[model.indices[i + 2]].position;
    volume +=
        (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) - double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
         double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
        6;
  }
  return volume;
}

struct ZelTestBounds {
  csgjs_vector lowest{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::infinity()};
  csgjs_vector highest{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
};

inline ZelTestBounds ZelTest_bounds(const csgjs_model &model) {
  ZelTestBounds b;
  for (const csgjs_vertex &v : model.vertices) {
    b.lowest = {std::min(b.lowest.x, v.position.x), std::min(b.lowest.y, v.position.y),
                std::min(b.lowest.z, v.position.z)};
    b.highest = {std::max(b.highest.x, v.position.x), std::max(b.highest.y, v.position.y),
                 std::max(b.highest.z, v.position.z)};
  }
  return b;
}
