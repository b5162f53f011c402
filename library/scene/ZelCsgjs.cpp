/*
 * Boolean operations on solids given as triangle models. Triangles become convex polygons that a
 * tree sorts: a node keeps those in its plane and hands the rest, cut where needed, to a front or
 * back child. Where a plane has no back child, the space behind it counts as solid; with no front
 * child, the space before it counts as outside. The operations clone their operands, clip each
 * against the other, merge the surviving polygons and build a fresh tree from them.
 */
#include "ZelCsgjs.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(csgjs, R"({ "title" : "CSGJS", })");

namespace {

csgjs_vector cross(const csgjs_vector &a, const csgjs_vector &b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

csgjs_vector scaled(const csgjs_vector &v, float s) {
  return {v.x * s, v.y * s, v.z * s};
}

csgjs_vector negated(const csgjs_vector &v) {
  return {-v.x, -v.y, -v.z};
}

// The blended normal is not normalised again: halfway between (1, 0, 0) and (0, 1, 0) it is (0.5,
// 0.5, 0), of length about 0.71.
csgjs_vertex interpolate(const csgjs_vertex &a, const csgjs_vertex &b, float t) {
  return {lerp(a.position, b.position, t), lerp(a.normal, b.normal, t),
          lerp(a.textureCoordinate, b.textureCoordinate, t)};
}

bool isFinite(const csgjs_vector &v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// --- Planes ---

csgjs_plane::csgjs_plane(const csgjs_vector &a, const csgjs_vector &b, const csgjs_vector &c) {
  const csgjs_vector n = cross(b - a, c - a);
  // Collinear or repeated points give a zero cross product and an infinite factor; their product
  // is NaN, which fails the comparison in ok().
  normal = scaled(n, 1.0f / length(n));
  w = dot(normal, a);
}

bool csgjs_plane::ok() const {
  return length(normal) > 0.0f;
}

void csgjs_plane::flip() {
  normal = negated(normal);
  w = -w;
}

namespace {

// The split of one polygon; a polygon wholly on one side is moved, not copied, when it is given
// as a temporary (the tree walks hand each polygon on many times).
template <class Polygon>
void split(const csgjs_plane &plane, Polygon &&polygon, std::vector<csgjs_polygon> &coplanarFront,
           std::vector<csgjs_polygon> &coplanarBack, std::vector<csgjs_polygon> &front,
           std::vector<csgjs_polygon> &back, float epsilon) {
  const size_t n = polygon.vertices.size();
  int polygonType = csgjs_coplanar;
  int fewTypes[16];
  std::vector<int> manyTypes(n > 16 ? n : 0);
  int *types = n > 16 ? manyTypes.data() : fewTypes;
  for (size_t i = 0; i < n; ++i) {
    const float t = dot(plane.normal, polygon.vertices[i].position) - plane.w;
    const int type = t < -epsilon ? csgjs_back : t > epsilon ? csgjs_front : csgjs_coplanar;
    // The types are bits, so or-ing them tells the mix: front with coplanar gives 1, still front,
    // while front with back gives 3, spanning.
    polygonType |= type;
    types[i] = type;
  }

  switch (polygonType) {
  // build passes one list for both facings, so there the choice makes no difference. clipPolygons
  // passes its front and back lists, so a coplanar polygon facing against the node's plane is
  // treated as lying behind it.
  case csgjs_coplanar:
    (dot(plane.normal, polygon.plane.normal) > 0 ? coplanarFront : coplanarBack)
        .push_back(std::forward<Polygon>(polygon));
    break;
  case csgjs_front:
    front.push_back(std::forward<Polygon>(polygon));
    break;
  case csgjs_back:
    back.push_back(std::forward<Polygon>(polygon));
    break;
  default: {
    std::vector<csgjs_vertex> f, b;
    f.reserve(n + 1);
    b.reserve(n + 1);
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      const int ti = types[i], tj = types[j];
      const csgjs_vertex &vi = polygon.vertices[i], &vj = polygon.vertices[j];
      // A coplanar vertex goes into both parts, so that they meet along the cut.
      if (ti != csgjs_back)
        f.push_back(vi);
      if (ti != csgjs_front)
        b.push_back(vi);
      // Only an edge from strictly front to strictly back, or the reverse, needs a new vertex. For
      // the plane x = 2 and an edge from x = 1 to x = 5, t is (2 - 1) / 4 = 0.25.
      if ((ti | tj) == csgjs_spanning) {
        const float t = (plane.w - dot(plane.normal, vi.position)) / dot(plane.normal, vj.position - vi.position);
        const csgjs_vertex v = interpolate(vi, vj, t);
        f.push_back(v);
        b.push_back(v);
      }
    }
    // A quad with two neighbouring vertices on each side gives two quads, each of two old vertices
    // and the two cut points. A part with fewer than three vertices has no area and is dropped.
    if (f.size() >= 3)
      front.emplace_back(std::move(f));
    if (b.size() >= 3)
      back.emplace_back(std::move(b));
    break;
  }
  }
}

} // namespace

void csgjs_plane::splitPolygon(const csgjs_polygon &polygon, std::vector<csgjs_polygon> &coplanarFront,
                               std::vector<csgjs_polygon> &coplanarBack, std::vector<csgjs_polygon> &front,
                               std::vector<csgjs_polygon> &back, float epsilon) const {
  split(*this, polygon, coplanarFront, coplanarBack, front, back, epsilon);
}

// --- Polygons ---

csgjs_polygon::csgjs_polygon(std::vector<csgjs_vertex> list) : vertices(std::move(list)) {
  if (vertices.size() >= 3)
    plane = csgjs_plane(vertices[0].position, vertices[1].position, vertices[2].position);
}

void csgjs_polygon::flip() {
  // The order must turn together with the plane, because a later split derives the planes of the
  // parts from their vertex order.
  std::reverse(vertices.begin(), vertices.end());
  for (csgjs_vertex &v : vertices)
    v.normal = negated(v.normal);
  plane.flip();
}

// --- Trees ---

csgjs_csgnode::csgjs_csgnode(const std::vector<csgjs_polygon> &list, float epsilon) {
  build(list, epsilon);
}

csgjs_csgnode::~csgjs_csgnode() {
  // Detach every descendant first, so that none is destroyed while it still owns children.
  std::vector<std::unique_ptr<csgjs_csgnode>> detached;
  if (front)
    detached.push_back(std::move(front));
  if (back)
    detached.push_back(std::move(back));
  // Walked by index because the list grows meanwhile. The reference below survives a reallocation,
  // as it names the node itself and not the slot that holds its pointer.
  for (size_t i = 0; i < detached.size(); ++i) {
    csgjs_csgnode &node = *detached[i];
    if (node.front)
      detached.push_back(std::move(node.front));
    if (node.back)
      detached.push_back(std::move(node.back));
  }
}

void csgjs_csgnode::build(const std::vector<csgjs_polygon> &list, float epsilon) {
  if (list.empty())
    return;
  std::deque<std::pair<csgjs_csgnode *, std::vector<csgjs_polygon>>> queue;
  // The caller's list is copied once here; after that, polygons are moved from node to node.
  queue.emplace_back(this, list);
  while (!queue.empty()) {
    csgjs_csgnode *node = queue.front().first;
    std::vector<csgjs_polygon> pending = std::move(queue.front().second);
    queue.pop_front();
    // A node that already has a plane, as when one solid's polygons are added to the other's tree,
    // sorts all of them against that plane.
    size_t first = 0;
    if (!node->plane.ok()) {
      // The polygon that gives the node its plane lies in it by construction; placing it
      // directly means every node takes at least one polygon, so building always ends even
      // where rounding would put a large polygon off its own plane.
      node->plane = pending[0].plane;
      node->polygons.push_back(std::move(pending[0]));
      first = 1;
    }
    std::vector<csgjs_polygon> front, back;
    for (size_t i = first; i < pending.size(); ++i)
      split(node->plane, std::move(pending[i]), node->polygons, node->polygons, front, back, epsilon);
    // A child is made only when something goes into it, since a missing child has a meaning of its
    // own when clipping.
    if (!front.empty()) {
      if (!node->front)
        node->front = std::make_unique<csgjs_csgnode>();
      queue.emplace_back(node->front.get(), std::move(front));
    }
    if (!back.empty()) {
      if (!node->back)
        node->back = std::make_unique<csgjs_csgnode>();
      queue.emplace_back(node->back.get(), std::move(back));
    }
  }
}

std::vector<csgjs_polygon> csgjs_csgnode::clipPolygons(const std::vector<csgjs_polygon> &list, float epsilon) const {
  std::vector<csgjs_polygon> result;
  std::deque<std::pair<const csgjs_csgnode *, std::vector<csgjs_polygon>>> queue;
  queue.emplace_back(this, list);
  while (!queue.empty()) {
    const csgjs_csgnode *node = queue.front().first;
    std::vector<csgjs_polygon> pending = std::move(queue.front().second);
    queue.pop_front();
    // A node without a plane cannot divide space, so everything that reaches it is kept.
    if (!node->plane.ok()) {
      result.insert(result.end(), std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
      continue;
    }
    std::vector<csgjs_polygon> front, back;
    for (csgjs_polygon &polygon : pending)
      split(node->plane, std::move(polygon), front, back, front, back, epsilon);
    if (node->front)
      queue.emplace_back(node->front.get(), std::move(front));
    else
      result.insert(result.end(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
    // Without a back child the back list is simply not saved: this is how the parts inside the
    // solid disappear.
    if (node->back)
      queue.emplace_back(node->back.get(), std::move(back));
  }
  return result;
}

namespace {

// Visits every node of the tree breadth first, front child before back child.
template <class Node, class Visit> void walk(Node &root, Visit visit) {
  std::deque<Node *> queue{&root};
  while (!queue.empty()) {
    Node *node = queue.front();
    queue.pop_front();
    // The children are read after the visit, so a visit may rearrange them: invert swaps the two
    // and both are still reached.
    visit(*node);
    if (node->front)
      queue.push_back(node->front.get());
    if (node->back)
      queue.push_back(node->back.get());
  }
}

} // namespace

void csgjs_csgnode::clipTo(const csgjs_csgnode &tree, float epsilon) {
  // Only polygons change; planes and children stay. A clipped tree therefore still clips others as
  // the whole solid it was, which the operations below rely on.
  walk(*this, [&](csgjs_csgnode &node) { node.polygons = tree.clipPolygons(node.polygons, epsilon); });
}

void csgjs_csgnode::invert() {
  walk(*this, [](csgjs_csgnode &node) {
    for (csgjs_polygon &polygon : node.polygons)
      polygon.flip();
    // The children are swapped to match the flipped plane. A node without a plane stays without
    // one, since negating a zero normal leaves its length at 0.
    node.plane.flip();
    std::swap(node.front, node.back);
  });
}

std::vector<csgjs_polygon> csgjs_csgnode::allPolygons() const {
  std::vector<csgjs_polygon> result;
  walk(*this,
       [&](const csgjs_csgnode &node) { result.insert(result.end(), node.polygons.begin(), node.polygons.end()); });
  return result;
}

std::unique_ptr<csgjs_csgnode> csgjs_csgnode::clone() const {
  auto copy = std::make_unique<csgjs_csgnode>();
  std::deque<std::pair<const csgjs_csgnode *, csgjs_csgnode *>> queue{{this, copy.get()}};
  while (!queue.empty()) {
    // The pair is copied out, not bound by reference, because pop_front destroys the queue's
    // entry.
    auto [source, target] = queue.front();
    queue.pop_front();
    target->polygons = source->polygons;
    target->plane = source->plane;
    if (source->front) {
      target->front = std::make_unique<csgjs_csgnode>();
      queue.emplace_back(source->front.get(), target->front.get());
    }
    if (source->back) {
      target->back = std::make_unique<csgjs_csgnode>();
      queue.emplace_back(source->back.get(), target->back.get());
    }
  }
  return copy;
}

// --- Tree operations ---
//
// The clip and invert steps take a tree without polygons for all of space when it clips, so
// on their own they would give the other solid for an intersection with nothing, and the
// other solid turned inside out for nothing minus a solid. An empty operand is therefore
// settled first: nothing united with b is b, nothing intersected with anything is nothing,
// a minus nothing is a, nothing minus b is nothing.

namespace {

bool isEmpty(const csgjs_csgnode &tree) {
  bool empty = true;
  // Tests polygons rather than nodes, because clipping can leave nodes that have a plane but no
  // polygons.
  walk(tree, [&](const csgjs_csgnode &node) { empty = empty && node.polygons.empty(); });
  return empty;
}

std::unique_ptr<csgjs_csgnode> copyOf(const csgjs_csgnode &tree, float epsilon) {
  return std::make_unique<csgjs_csgnode>(tree.allPolygons(), epsilon);
}

} // namespace

std::unique_ptr<csgjs_csgnode> csg_union(const csgjs_csgnode &a0, const csgjs_csgnode &b0, float epsilon) {
  if (isEmpty(a0) || isEmpty(b0))
    return copyOf(isEmpty(a0) ? b0 : a0, epsilon);
  auto a = a0.clone(), b = b0.clone();
  // With a from x = 0 to 2 and b from 1 to 3, the two clips remove a's face at 2 and b's face at
  // 1, which leaves a solid from 0 to 3.
  a->clipTo(*b, epsilon);
  b->clipTo(*a, epsilon);
  // Faces of b that coincide with faces of a and point the same way survive the first clip. Turned
  // round, they count as behind a's planes and go, so a shared face is not kept twice.
  b->invert();
  b->clipTo(*a, epsilon);
  b->invert();
  a->build(b->allPolygons(), epsilon);
  // The merged tree still holds planes of nodes whose polygons were all clipped away; a fresh tree
  // has only planes of polygons that remain.
  return std::make_unique<csgjs_csgnode>(a->allPolygons(), epsilon);
}

std::unique_ptr<csgjs_csgnode> csg_subtract(const csgjs_csgnode &a0, const csgjs_csgnode &b0, float epsilon) {
  if (isEmpty(a0) || isEmpty(b0))
    return copyOf(a0, epsilon);
  auto a = a0.clone(), b = b0.clone();
  // a minus b is the inverse of the union of inverted a with b, so the union's steps run between
  // two inversions of a. With a from x = 0 to 2 and b from 1 to 3, b's face at 1 survives and the
  // last inversion turns it round to close the result, 0 to 1.
  a->invert();
  a->clipTo(*b, epsilon);
  b->clipTo(*a, epsilon);
  b->invert();
  b->clipTo(*a, epsilon);
  b->invert();
  a->build(b->allPolygons(), epsilon);
  a->invert();
  return std::make_unique<csgjs_csgnode>(a->allPolygons(), epsilon);
}

std::unique_ptr<csgjs_csgnode> csg_intersect(const csgjs_csgnode &a0, const csgjs_csgnode &b0, float epsilon) {
  if (isEmpty(a0) || isEmpty(b0))
    return std::make_unique<csgjs_csgnode>();
  auto a = a0.clone(), b = b0.clone();
  // The intersection is the inverse of the union of both inverses. b is not turned back by itself:
  // its polygons join inverted a, and the last inversion turns them all.
  a->invert();
  b->clipTo(*a, epsilon);
  b->invert();
  a->clipTo(*b, epsilon);
  b->clipTo(*a, epsilon);
  a->build(b->allPolygons(), epsilon);
  a->invert();
  return std::make_unique<csgjs_csgnode>(a->allPolygons(), epsilon);
}

// --- Models ---

std::vector<csgjs_polygon> csgjs_modelToPolygons(const csgjs_model &model) {
  std::vector<csgjs_polygon> polygons;
  const size_t vertexCount = model.vertices.size();
  // An incomplete triple at the end is ignored: 7 indices give two triangles.
  for (size_t i = 0; i + 2 < model.indices.size(); i += 3) {
    const uint32_t a = model.indices[i], b = model.indices[i + 1], c = model.indices[i + 2];
    if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
      continue;
    csgjs_polygon polygon({model.vertices[a], model.vertices[b], model.vertices[c]});
    bool finite = std::isfinite(polygon.plane.w) && isFinite(polygon.plane.normal);
    for (const csgjs_vertex &v : polygon.vertices)
      finite = finite && isFinite(v.position);
    // A triangle without area has no plane; with a NaN or infinite coordinate it has no
    // meaningful one. Neither bounds a solid, and either would unsettle the tree.
    if (finite && polygon.plane.ok())
      polygons.push_back(std::move(polygon));
  }
  return polygons;
}

csgjs_model csgjs_modelFromPolygons(const std::vector<csgjs_polygon> &polygons) {
  csgjs_model model;
  for (const csgjs_polygon &polygon : polygons) {
    // Fans from vertex 0, which is correct for convex polygons: five vertices give (0, 1, 2), (0,
    // 2, 3) and (0, 3, 4), so nine output vertices.
    for (size_t j = 2; j < polygon.vertices.size(); ++j) {
      for (const csgjs_vertex *v : {&polygon.vertices[0], &polygon.vertices[j - 1], &polygon.vertices[j]}) {
        model.indices.push_back(static_cast<uint32_t>(model.vertices.size()));
        model.vertices.push_back(*v);
      }
    }
  }
  return model;
}

csgjs_model csgjs_operation(const csgjs_model &a, const csgjs_model &b, csgjs_treeOperation operation, float epsilon) {
  std::vector<csgjs_polygon> polygons;
  {
    // The block frees both operand trees before the output is built; the polygons outlive them
    // because allPolygons returns copies.
    const csgjs_csgnode treeA(csgjs_modelToPolygons(a), epsilon);
    const csgjs_csgnode treeB(csgjs_modelToPolygons(b), epsilon);
    polygons = operation(treeA, treeB, epsilon)->allPolygons();
  }
  return csgjs_modelFromPolygons(polygons);
}

csgjs_model csgjs_union(const csgjs_model &a, const csgjs_model &b, float epsilon) {
  return csgjs_operation(a, b, csg_union, epsilon);
}

csgjs_model csgjs_intersection(const csgjs_model &a, const csgjs_model &b, float epsilon) {
  return csgjs_operation(a, b, csg_intersect, epsilon);
}

csgjs_model csgjs_difference(const csgjs_model &a, const csgjs_model &b, float epsilon) {
  return csgjs_operation(a, b, csg_subtract, epsilon);
}

float convertQualityToEpsilon(float quality) {
  double exponent;
  // NaN fails both comparisons, so without its own test it would reach the last case and get the
  // finest tolerance. A quality of 0.4 gives the exponent -2 and so 0.01.
  if (std::isnan(quality) || quality <= 0)
    exponent = 0;
  else if (quality < 1)
    exponent = -5.0 * static_cast<double>(quality);
  else
    exponent = -5;
  return static_cast<float>(std::pow(10.0, exponent));
}
