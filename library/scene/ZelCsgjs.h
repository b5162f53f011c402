// The polygon and tree engine of constructive solid geometry: triangle models turned into
// binary space partitioning trees of convex polygons, combined by clip and invert steps, and
// fanned back into triangles.
//
// Every tree walk runs over an explicit work queue, never by recursion, so that unbalanced
// trees of many thousands of polygons cannot exhaust the stack. The engine keeps no shared
// state; one operation runs on one thread. It takes and gives C++ values (growable arrays),
// so its functions have C++ linkage.
#pragma once

#ifdef __cplusplus

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

struct csgjs_vector {
  float x = 0, y = 0, z = 0;
};

// A texture coordinate uses x and y; its z is 0.
struct csgjs_vertex {
  csgjs_vector position;
  csgjs_vector normal;
  csgjs_vector textureCoordinate;
};

struct csgjs_polygon;

// Classification of a point or polygon against a plane.
enum csgjs_classification : int {
  csgjs_coplanar = 0,
  csgjs_front = 1,
  csgjs_back = 2,
  csgjs_spanning = 3,
};

struct csgjs_plane {
  csgjs_vector normal; // unit length when valid
  float w = 0;         // distance from the origin along the normal

  csgjs_plane() = default;
  // The plane through three points: normal = normalised (b − a) × (c − a), w = normal · a.
  csgjs_plane(const csgjs_vector &a, const csgjs_vector &b, const csgjs_vector &c);

  // True when the normal's length is above 0.
  bool ok() const;
  // Normal and w negated.
  void flip();
  // Appends the polygon, or its parts on either side, to the lists. Vertices within epsilon of
  // the plane count as on it.
  void splitPolygon(const csgjs_polygon &polygon, std::vector<csgjs_polygon> &coplanarFront,
                    std::vector<csgjs_polygon> &coplanarBack, std::vector<csgjs_polygon> &front,
                    std::vector<csgjs_polygon> &back, float epsilon) const;
};

struct csgjs_polygon {
  std::vector<csgjs_vertex> vertices; // convex, in order
  csgjs_plane plane;

  csgjs_polygon() = default;
  // The plane through the first three vertex positions.
  explicit csgjs_polygon(std::vector<csgjs_vertex> vertices);

  // Vertex order reversed, every vertex normal negated, plane flipped.
  void flip();
};

// One node of a tree: the polygons in its plane and the subtrees in front and behind. A node
// owns its subtrees; destroying it destroys the whole tree, without recursion.
struct csgjs_csgnode {
  std::vector<csgjs_polygon> polygons;
  std::unique_ptr<csgjs_csgnode> front;
  std::unique_ptr<csgjs_csgnode> back;
  csgjs_plane plane; // all zero until set

  csgjs_csgnode() = default;
  // An empty node on which build(polygons, epsilon) has run.
  csgjs_csgnode(const std::vector<csgjs_polygon> &polygons, float epsilon);
  ~csgjs_csgnode();
  csgjs_csgnode(const csgjs_csgnode &) = delete;
  csgjs_csgnode &operator=(const csgjs_csgnode &) = delete;

  // Inserts the polygons into the tree.
  void build(const std::vector<csgjs_polygon> &polygons, float epsilon);
  // The polygons with their parts inside this tree's solid removed.
  std::vector<csgjs_polygon> clipPolygons(const std::vector<csgjs_polygon> &polygons, float epsilon) const;
  // Replaces every node's polygons by their clip against the tree.
  void clipTo(const csgjs_csgnode &tree, float epsilon);
  // Turns the tree's solid inside out.
  void invert();
  // All polygons of the tree, breadth first.
  std::vector<csgjs_polygon> allPolygons() const;
  // A deep copy.
  std::unique_ptr<csgjs_csgnode> clone() const;
};

// Triangles: three indices per triangle into the vertices.
struct csgjs_model {
  std::vector<csgjs_vertex> vertices;
  std::vector<uint32_t> indices;
};

// Tree operations: a new tree; the inputs are not changed.
std::unique_ptr<csgjs_csgnode> csg_union(const csgjs_csgnode &a, const csgjs_csgnode &b, float epsilon);
std::unique_ptr<csgjs_csgnode> csg_intersect(const csgjs_csgnode &a, const csgjs_csgnode &b, float epsilon);
std::unique_ptr<csgjs_csgnode> csg_subtract(const csgjs_csgnode &a, const csgjs_csgnode &b, float epsilon);

using csgjs_treeOperation = std::unique_ptr<csgjs_csgnode> (*)(const csgjs_csgnode &, const csgjs_csgnode &, float);

// One triangle polygon per index triple. Triangles that cannot bound a solid (a coordinate
// that is NaN or infinite, an index out of range, no area) are skipped.
std::vector<csgjs_polygon> csgjs_modelToPolygons(const csgjs_model &model);

// The polygons fanned into triangles of vertices of their own (nothing shared), indexed 0, 1,
// 2, … in order; polygons of fewer than 3 vertices give nothing.
csgjs_model csgjs_modelFromPolygons(const std::vector<csgjs_polygon> &polygons);

// The model of the operation's tree over the two models' trees: every polygon fanned into
// triangles of vertices of their own (nothing shared), indexed 0, 1, 2, … in order.
csgjs_model csgjs_operation(const csgjs_model &a, const csgjs_model &b, csgjs_treeOperation operation, float epsilon);
csgjs_model csgjs_union(const csgjs_model &a, const csgjs_model &b, float epsilon);
csgjs_model csgjs_intersection(const csgjs_model &a, const csgjs_model &b, float epsilon);
// a minus b.
csgjs_model csgjs_difference(const csgjs_model &a, const csgjs_model &b, float epsilon);

// a + (b − a)·t, the Euclidean length, the dot product, the component difference.
inline csgjs_vector lerp(const csgjs_vector &a, const csgjs_vector &b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
inline float dot(const csgjs_vector &a, const csgjs_vector &b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float length(const csgjs_vector &v) {
  return std::sqrt(dot(v, v));
}
inline csgjs_vector operator-(const csgjs_vector &a, const csgjs_vector &b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The classification tolerance of a quality: 1 for quality ≤ 0 or NaN, 10^(−5 × quality) up
// to quality 1, 0.00001 from there.
float convertQualityToEpsilon(float quality);

#endif
