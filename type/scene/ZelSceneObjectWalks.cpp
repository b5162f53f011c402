/*
 * Walks trees of scene objects and derives results from them. Two traversals carry world matrices:
 * an iterative visit that its block can stop, and a recursive apply whose block may change
 * objects. The searches use a third recursion that needs no matrices but records the path of
 * groups. Camera and light discovery, bounds and flattening run lambdas through the visit, while
 * face culling goes through the apply. Flattening visits the tree twice around a buffer
 * allocation, so its counting pass has to finish before the filling pass starts.
 */
#include "ZelSceneObjectWalks.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "ZelHeap.h"
#include "ZelList_ZelColor.h"
#include "ZelList_ZelSceneObject.h"

namespace {

constexpr float identityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The world matrix of an object under its parent's: parent x own.
void worldMatrixOf(ZelSceneObject object, const float parent[16], float world[16]) {
  float own[16];
  ZelTransform_getMatrix(ZelSceneObject_getTransform(object), own);
  ZelTransform_multiplyMatrices4x4(own, parent, world);
}

// One element of the visit's work list: a run of siblings and their parent's world matrix.
struct TreeState {
  uint64_t count;
  // Borrowed, not copied: changing a child list while its run is waiting on the stack could leave
  // this pointer dangling.
  ZelSceneObject *objects; // the child list's storage, or the root alone
  float parentMatrix[16];
};

void applyFrom(ZelSceneObject object, const float parent[16], ZelSceneObjectApplyBlock block, void *context) {
  // The matrix is computed before the block runs, so a transform changed by the block does not
  // reach the matrices handed to the descendants. The child list, by contrast, is read after the
  // block.
  float world[16];
  worldMatrixOf(object, parent, world);
  block(object, world, context);
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(object);
  const uint64_t count = ZelListGetCount_ZelSceneObject(children);
  // The block may change a child; it may not shorten the list, but stop if it did.
  for (uint64_t i = 1; i <= count && i <= ZelListGetCount_ZelSceneObject(children); ++i)
    if (ZelSceneObject child = ZelListGetValue_ZelSceneObject(children, i))
      applyFrom(child, world, block, context);
}

template <typename Matches>
bool search(ZelSceneObject object, ZelList_ZelSceneObject ancestors, ZelSceneObject *found, const Matches &matches) {
  // Null entries of a child list end up here and count as no match.
  if (!object)
    return false;
  // The match is tested before the type, so a group can itself be the result and is then not added
  // to its own ancestors.
  if (matches(object)) {
    if (found)
      *found = object;
    return true;
  }
  if (ZelSceneObject_getType(object) != ZelSceneObjectSubType_Group)
    return false;
  // Pushed on the way down and removed again only when the whole subtree fails. A success returns
  // past the removal at every level, which leaves exactly the path from the root behind whatever
  // the list held before.
  ZelListAppendValue_ZelSceneObject(ancestors, object);
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(object);
  const uint64_t count = ZelListGetCount_ZelSceneObject(children);
  for (uint64_t i = 1; i <= count; ++i)
    if (search(ZelListGetValue_ZelSceneObject(children, i), ancestors, found, matches))
      return true;
  ZelListRemoveLastValue_ZelSceneObject(ancestors);
  return false;
}

// A range test: it relies on the camera kinds being contiguous in the enumeration, from the
// perspective to the fisheye one. A camera kind placed outside that range would not be found.
bool isCamera(ZelSceneObjectSubType type) {
  return type >= ZelSceneObjectSubType_PerspectiveCamera && type <= ZelSceneObjectSubType_FisheyeCamera;
}

// A copy of the object whose transform is the world matrix's.
ZelSceneObject copyInWorld(ZelSceneObject object, const float world[16]) {
  // The copy carries the whole chain of parent transforms in its own, so it keeps its place
  // without its parents, and the object in the tree stays as it was.
  ZelSceneObject copy = ZelSceneObject_copy(object);
  ZelSceneObject_setTransform(copy, ZelTransform_makeFromMatrix4x4(world));
  return copy;
}

// Merges box b into a: per axis, the lowest lower edge and the highest upper edge.
void mergeBox(ZelBox &a, const ZelBox &b) {
  float *ac[3] = {&a.center.x, &a.center.y, &a.center.z}, *as[3] = {&a.size.x, &a.size.y, &a.size.z};
  const float bc[3] = {b.center.x, b.center.y, b.center.z}, bs[3] = {b.size.x, b.size.y, b.size.z};
  for (int i = 0; i < 3; ++i) {
    // Both edges are computed before a is written, because its old centre and size feed each of
    // them. Centre 0, size 2 merged with centre 3, size 2 gives low -1 and high 4, hence centre
    // 1.5 and size 5.
    const double low = fmin(*ac[i] - *as[i] / 2.0, bc[i] - bs[i] / 2.0);
    const double high = fmax(*ac[i] + *as[i] / 2.0, bc[i] + bs[i] / 2.0);
    *ac[i] = static_cast<float>((low + high) / 2);
    *as[i] = static_cast<float>(high - low);
  }
}

// --- Flattening ---

enum PrimitiveClass { Triangles = 0, Lines = 1, Points = 2 };

// Strips and fans fall under Triangles through the default, since filling expands them into
// separate triangles.
PrimitiveClass classOf(ZelMesh_ElementAssemblyMethod method) {
  switch (method) {
  case ZelMesh_IndividualLines:
  case ZelMesh_LineStrip:
    return Lines;
  case ZelMesh_Points:
    return Points;
  default:
    return Triangles;
  }
}

// Indexed by PrimitiveClass, so the order must follow that enumeration.
constexpr unsigned int indicesPerPrimitive[3] = {3, 2, 1};

// The buffers of one class of primitives being collected.
struct Collected {
  // The two totals come from the counting pass and size the buffers. They are 64-bit so that a sum
  // beyond 32 bits is still seen by fits() instead of wrapping.
  uint64_t vertexCount = 0;
  uint64_t primitiveCount = 0;
  // A merged mesh has room for one culling mode and one primitive size, so the last mesh counted
  // in the class decides them.
  ZelMesh_FaceCulling faceCulling = ZelMesh_FaceCulling_Back;
  double primitiveSize = 0;
  float *positions = nullptr;
  float *normals = nullptr;
  float *textureCoordinates = nullptr;
  unsigned int *elements = nullptr;
  // Write positions of the filling pass; they start at zero and must not pass the counted totals.
  uint64_t verticesFilled = 0;
  uint64_t elementsFilled = 0;
};

class Flattener {
public:
  // First pass: counts each class's vertices and primitives.
  void count(ZelSceneObject object) {
    ZelMesh mesh = ZelSceneObject_getMesh(object);
    if (!mesh)
      return;
    Collected &c = m_classes[classOf(ZelMesh_getElementAssemblyMethod(mesh))];
    c.vertexCount += mesh->vertexCount;
    // Counts primitives after strips and fans are split up, to match what fill() emits.
    c.primitiveCount += ZelMesh_getSplitPrimitiveCount(mesh);
    if (classOf(ZelMesh_getElementAssemblyMethod(mesh)) == Triangles)
      c.faceCulling = ZelMesh_getFaceCulling(mesh);
    else
      c.primitiveSize = ZelMesh_getPrimitiveSize(mesh);
  }

  bool isEmpty() const {
    // Looks at primitives rather than vertices: a tree whose meshes have vertices but form no
    // primitive counts as empty.
    return m_classes[Triangles].primitiveCount == 0 && m_classes[Lines].primitiveCount == 0 &&
           m_classes[Points].primitiveCount == 0;
  }

  // Whether each class's totals fit a mesh's 32-bit counts.
  bool fits() const {
    // Must hold before allocate() and result(), which cast these totals to unsigned int. For
    // triangles, 1431655765 primitives need 4294967295 indices and just fit; one more does not.
    for (int k = 0; k < 3; ++k)
      if (m_classes[k].vertexCount > UINT32_MAX || m_classes[k].primitiveCount * indicesPerPrimitive[k] > UINT32_MAX)
        return false;
    return true;
  }

  void allocate() {
    for (int k = 0; k < 3; ++k) {
      Collected &c = m_classes[k];
      // A class without primitives keeps null buffers, which is how fill() knows to skip its
      // meshes.
      if (!c.primitiveCount)
        continue;
      const auto vertices = static_cast<unsigned int>(c.vertexCount);
      const auto elements = static_cast<unsigned int>(c.primitiveCount * indicesPerPrimitive[k]);
      // The buffers belong to the flattener until result() hands them to a mesh.
      ZelMesh_allocateCPUBuffers(vertices, &c.positions, &c.normals, &c.textureCoordinates, nullptr, elements,
                                 &c.elements);
      // Vertices of meshes without normals or texture coordinates keep zeros.
      memset(c.normals, 0, c.vertexCount * 3 * sizeof(float));
      memset(c.textureCoordinates, 0, c.vertexCount * 2 * sizeof(float));
    }
  }

  // Second pass: appends the mesh's vertices in world space and its primitives.
  void fill(ZelSceneObject object, const float world[16]) {
    ZelMesh mesh = ZelSceneObject_getMesh(object);
    if (!mesh)
      return;
    unsigned int vertexCount = 0, elementCount = 0;
    float *positions = nullptr, *normals = nullptr, *textureCoordinates = nullptr;
    unsigned int *elements = nullptr;
    ZelMesh_getCPUBuffers(mesh, &vertexCount, &positions, &normals, &textureCoordinates, nullptr, &elementCount,
                          &elements);
    const ZelMesh_ElementAssemblyMethod method = ZelMesh_getElementAssemblyMethod(mesh);
    const PrimitiveClass k = classOf(method);
    Collected &c = m_classes[k];
    // Skips classes that got no buffers, and any mesh that would run past the vertices counted for
    // its class.
    if (!c.positions || c.verticesFilled + vertexCount > c.vertexCount)
      return;
    // One flag for all classes: a single textured mesh makes each merged mesh keep its
    // coordinates, with zeros for the vertices that had none.
    if (textureCoordinates)
      m_hasTextureCoordinates = true;
    // Where this mesh's vertices begin in the merged buffer. It is taken before verticesFilled
    // advances, because the indices emitted below are offset by it.
    const uint64_t base = c.verticesFilled;
    for (unsigned int v = 0; v < vertexCount && positions; ++v) {
      const float *p = positions + 3 * v;
      float *out = c.positions + 3 * (base + v);
      for (int r = 0; r < 3; ++r)
        out[r] = world[r] * p[0] + world[4 + r] * p[1] + world[8 + r] * p[2] + world[12 + r];
      if (normals) {
        const float *n = normals + 3 * v;
        float *outNormal = c.normals + 3 * (base + v);
        // Normals are directions, so the translation in elements 12-14 is left out.
        for (int r = 0; r < 3; ++r)
          outNormal[r] = world[r] * n[0] + world[4 + r] * n[1] + world[8 + r] * n[2];
      }
      if (textureCoordinates) {
        c.textureCoordinates[2 * (base + v)] = textureCoordinates[2 * v];
        c.textureCoordinates[2 * (base + v) + 1] = textureCoordinates[2 * v + 1];
      }
    }
    c.verticesFilled += vertexCount;

    // A mesh without indices is read as if it had 0, 1, 2 and so on, one per vertex, so the cases
    // below need not tell the two kinds apart.
    const uint64_t n = elements && elementCount ? elementCount : vertexCount;
    auto index = [&](uint64_t i) -> uint64_t { return elements && elementCount ? elements[i] : i; };
    const uint64_t capacity = c.primitiveCount * indicesPerPrimitive[k];
    auto emit = [&](uint64_t i) {
      // An index outside the mesh's own vertices would point into another mesh's: use its first.
      const uint64_t local = index(i) < vertexCount ? index(i) : 0;
      // Keeps writes within the allocated indices even if the primitives expanded here outnumber
      // those counted.
      if (c.elementsFilled < capacity)
        c.elements[c.elementsFilled++] = static_cast<unsigned int>(base + local);
    };
    switch (method) {
    case ZelMesh_TriangleStrip:
      for (uint64_t i = 2; i < n; ++i) {
        // Each odd step swaps the first two corners, because the winding of a strip alternates and
        // separate triangles must all face the same way. Indices 0 1 2 3 become 0 1 2 and 2 1 3.
        if (i % 2 == 0) {
          emit(i - 2);
          emit(i - 1);
        } else {
          emit(i - 1);
          emit(i - 2);
        }
        emit(i);
      }
      break;
    case ZelMesh_TriangleFan:
      for (uint64_t i = 2; i < n; ++i) {
        // Every triangle shares the first index: 0 1 2 3 becomes 0 1 2 and 0 2 3.
        emit(0);
        emit(i - 1);
        emit(i);
      }
      break;
    case ZelMesh_LineStrip:
      // Inner points are emitted twice, as the end of one segment and the start of the next: 0 1 2
      // becomes 0 1 and 1 2.
      for (uint64_t i = 1; i < n; ++i) {
        emit(i - 1);
        emit(i);
      }
      break;
    default: {
      // Individual triangles, lines and points: whole primitives only.
      const uint64_t per = indicesPerPrimitive[k];
      // An incomplete tail is dropped: seven triangle indices give the primitives at 0 and 3, and
      // the seventh index is ignored.
      for (uint64_t i = 0; i + per <= n; i += per)
        for (uint64_t j = 0; j < per; ++j)
          emit(i + j);
      break;
    }
    }
  }

  // Call once, after filling: it gives the buffers away.
  ZelSceneObject result() {
    // In PrimitiveClass order. Only the individual forms appear, because fill() has already taken
    // strips and fans apart.
    static constexpr ZelMesh_ElementAssemblyMethod methods[3] = {ZelMesh_IndividualTriangles, ZelMesh_IndividualLines,
                                                                 ZelMesh_Points};
    ZelSceneObject objects[3] = {nullptr, nullptr, nullptr};
    int made = 0;
    for (int k = 0; k < 3; ++k) {
      Collected &c = m_classes[k];
      if (!c.primitiveCount)
        continue;
      // No mesh had texture coordinates, so the zeroed buffer is freed and the merged mesh is made
      // without one.
      if (!m_hasTextureCoordinates) {
        free(c.textureCoordinates);
        c.textureCoordinates = nullptr;
      }
      ZelMesh mesh = ZelMesh_makeFromCPUBuffers(static_cast<unsigned int>(c.vertexCount), c.positions, c.normals,
                                                c.textureCoordinates, nullptr,
                                                static_cast<unsigned int>(c.elementsFilled), c.elements, methods[k]);
      // The mesh has the buffers now; clearing the pointers keeps the destructor from freeing them
      // under it.
      c.positions = c.normals = c.textureCoordinates = nullptr;
      c.elements = nullptr;
      if (k == Triangles)
        ZelMesh_setFaceCulling(mesh, c.faceCulling);
      else
        ZelMesh_setPrimitiveSize(mesh, c.primitiveSize);
      objects[made++] = ZelSceneObject_makeMesh(mesh, nullptr, ZelTransform_makeIdentity());
    }
    // At least one object exists here, because flatten() returns early for an empty tree. A lone
    // mesh object needs no group around it.
    if (made == 1)
      return objects[0];
    ZelList_ZelSceneObject list = ZelListCreate_ZelSceneObject();
    for (int i = 0; i < made; ++i)
      ZelListAppendValue_ZelSceneObject(list, objects[i]);
    return ZelSceneObject_makeGroup(list, ZelTransform_makeIdentity());
  }

  // Frees whatever was not handed to a mesh. After result() the pointers are null, and free() does
  // nothing with those.
  ~Flattener() {
    for (Collected &c : m_classes) {
      free(c.positions);
      free(c.normals);
      free(c.textureCoordinates);
      free(c.elements);
    }
  }

private:
  Collected m_classes[3];
  bool m_hasTextureCoordinates = false;
};

} // namespace

extern "C" {

void ZelSceneObject_visit(ZelSceneObject root, ZelSceneObjectVisitBlock block, void *context) {
  if (!root || !block)
    return;
  // A stack of sibling runs: the run pushed last is taken first.
  std::vector<TreeState> work;
  // The root is a run of one, stored in the parameter itself, which outlives the work list.
  TreeState first{1, &root, {}};
  memcpy(first.parentMatrix, identityMatrix, sizeof identityMatrix);
  work.push_back(first);
  while (!work.empty()) {
    // Copied rather than referenced: the pop destroys the element, and later pushes may move the
    // vector's storage.
    const TreeState state = work.back();
    work.pop_back();
    for (uint64_t i = 0; i < state.count; ++i) {
      ZelSceneObject object = state.objects[i];
      if (!object)
        continue;
      TreeState children{};
      // The object's world matrix is stored directly as the parent matrix of its children's run,
      // so one multiplication serves both the block and the next level.
      worldMatrixOf(object, state.parentMatrix, children.parentMatrix);
      // Abandons all waiting runs too, not just the current siblings.
      if (!block(object, children.parentMatrix, context))
        return;
      ZelList_ZelSceneObject list = ZelSceneObject_getChildObjects(object);
      children.count = ZelListGetCount_ZelSceneObject(list);
      children.objects = ZelListGetData_ZelSceneObject(list);
      // Leaves never enter the work list. A pushed run waits until the current siblings are done.
      if (children.count && children.objects)
        work.push_back(children);
    }
  }
}

void ZelSceneObject_apply(ZelSceneObject root, ZelSceneObjectApplyBlock block, void *context) {
  if (root && block)
    applyFrom(root, identityMatrix, block, context);
}

bool ZelSceneObject_find(ZelSceneObject root, ZelText name, ZelList_ZelSceneObject ancestors, ZelSceneObject *found) {
  return search(root, ancestors, found,
                [name](ZelSceneObject object) { return ZelText_areEqual(ZelSceneObject_getName(object), name); });
}

bool ZelSceneObject_findById(ZelSceneObject root, uint64_t id, ZelList_ZelSceneObject ancestors,
                             ZelSceneObject *found) {
  // If several objects share the id, the first in depth-first order wins.
  return search(root, ancestors, found, [id](ZelSceneObject object) { return ZelSceneObject_getId(object) == id; });
}

bool ZelSceneObject_findWithType(ZelSceneObject root, ZelSceneObjectSubType type, ZelList_ZelSceneObject ancestors,
                                 ZelSceneObject *found) {
  return search(root, ancestors, found,
                [type](ZelSceneObject object) { return ZelSceneObject_getType(object) == type; });
}

bool ZelSceneObject_findCamera(ZelSceneObject root, ZelText nameToMatch, ZelSceneObject *camera) {
  ZelSceneObject found = nullptr;
  ZelSceneObject_visit(root, [&](ZelSceneObject object, const float *world) {
    if (!isCamera(ZelSceneObject_getType(object)))
      return true;
    if (nameToMatch) {
      ZelText name = ZelSceneObject_getName(object);
      // With a name asked for, a camera without a name is passed over, which also keeps strstr
      // from reading a null pointer.
      if (!name || !strstr(name, nameToMatch))
        return true;
    }
    // Copied inside the block because the matrix lives in the visit's own storage and is gone once
    // the visit ends.
    found = copyInWorld(object, world);
    return false;
  });
  if (!found)
    return false;
  if (camera)
    *camera = found;
  else {
    // The copy starts with no references, so taking one and dropping it frees the copy when the
    // caller only wants the yes or no.
    ZelSceneObject_retain(found);
    ZelSceneObject_release(found);
  }
  return true;
}

void ZelSceneObject_findLights(ZelSceneObject root, ZelColor *ambientColor, float *ambientBrightness,
                               ZelList_ZelSceneObject *pointLights, ZelList_ZelSceneObject *spotLights) {
  ZelList_ZelSceneObject points = ZelListCreate_ZelSceneObject();
  ZelList_ZelSceneObject spots = ZelListCreate_ZelSceneObject();
  ZelList_ZelColor colors = ZelListCreate_ZelColor();
  // Colours are needed only within this call, so the guard holds this list and drops it on return.
  // The other two lists may go to the caller and are not guarded.
  ZelRetainGuard holdColors(colors);
  float brightness = 0;
  ZelSceneObject_visit(root, [&](ZelSceneObject object, const float *world) {
    switch (ZelSceneObject_getType(object)) {
    case ZelSceneObjectSubType_AmbientLight:
      ZelListAppendValue_ZelColor(colors, ZelSceneObject_getLightColor(object));
      // Brightness adds up while colours are averaged later: ambient lights of 0.2 and 0.3 give
      // 0.5.
      brightness += ZelSceneObject_getLightBrightness(object);
      break;
    case ZelSceneObjectSubType_PointLight:
      ZelListAppendValue_ZelSceneObject(points, copyInWorld(object, world));
      break;
    case ZelSceneObjectSubType_Spotlight:
      ZelListAppendValue_ZelSceneObject(spots, copyInWorld(object, world));
      break;
    default:
      break;
    }
    return true;
  });
  ZelColor ambient;
  // One light of any of these kinds rules out the default rig. A tree with only a spotlight
  // therefore gets ambient brightness 0 and no point lights.
  if (ZelListGetCount_ZelColor(colors) || ZelListGetCount_ZelSceneObject(points) ||
      ZelListGetCount_ZelSceneObject(spots)) {
    ambient = ZelColor_average(colors);
  } else {
    // The default rig.
    const ZelColor white{1, 1, 1, 1};
    ambient = white;
    brightness = 0.05f;
    ZelListAppendValue_ZelSceneObject(points,
                                      ZelSceneObject_makePointLight(white, 0.7f, ZelPoint3d{-1, 1, 1}, 5, 0.5f));
    ZelListAppendValue_ZelSceneObject(points, ZelSceneObject_makePointLight(white, 0.2f, ZelPoint3d{0.5f, 0, 1}, 5, 0));
    ZelListAppendValue_ZelSceneObject(points,
                                      ZelSceneObject_makePointLight(white, 0.15f, ZelPoint3d{1, 0.75f, -0.5f}, 5, 0));
  }
  if (ambientColor)
    *ambientColor = ambient;
  if (ambientBrightness)
    *ambientBrightness = brightness;
  // The lists go to the caller with no references taken; a list not asked for is freed.
  for (auto [list, out] : {std::pair{points, pointLights}, std::pair{spots, spotLights}}) {
    if (out) {
      *out = list;
    } else {
      ZelRetain(list);
      ZelRelease(list);
    }
  }
}

bool ZelSceneObject_meshBounds(ZelSceneObject object, ZelBox *box, const float worldMatrix[16]) {
  // Only the object's own vertices count; groups contribute through their descendants, which the
  // visit in bounds() reaches separately.
  if (!object || ZelSceneObject_getVertexCount(object) == 0)
    return false;
  ZelBox b{};
  if (ZelSceneObject_isRealSize(object) || ZelSceneObject_getType(object) == ZelSceneObjectSubType_Text) {
    // The size stays zero, so such an object can stretch a merged box to its position but has no
    // extent of its own.
    b.center = ZelPoint3d{worldMatrix[12], worldMatrix[13], worldMatrix[14]};
  } else {
    b = ZelMesh_bounds(ZelSceneObject_getMesh(object), worldMatrix);
    if (ZelShader shader = ZelSceneObject_getShader(object)) {
      // Only the size is multiplied, so the box grows about its own centre: 2 wide with an object
      // scale of 1.5 becomes 3 wide.
      b.size.x *= shader->objectScale;
      b.size.y *= shader->objectScale;
      b.size.z *= shader->objectScale;
    }
  }
  if (box)
    *box = b;
  return true;
}

ZelBox ZelSceneObject_bounds(ZelSceneObject root) {
  ZelBox result{};
  bool any = false;
  ZelSceneObject_visit(root, [&](ZelSceneObject object, const float *world) {
    ZelBox box;
    if (ZelSceneObject_meshBounds(object, &box, world)) {
      // The first box is taken as it is. Merging it into the zero box would pull in the origin:
      // centre 10, size 2 would become 0 to 11 instead of 9 to 11.
      if (any)
        mergeBox(result, box);
      else
        result = box;
      any = true;
    }
    return true;
  });
  return result;
}

void ZelSceneObject_center(ZelSceneObject object) {
  if (!object)
    return;
  // The object is the root of this walk, so its bounds include its own transform and are in its
  // parent's coordinates, the same as its translation. With translation 5 and box centre 7 the new
  // translation is -2, which puts the centre at 0. A zero box moves nothing.
  const ZelBox box = ZelSceneObject_bounds(object);
  const ZelPoint3d t = ZelSceneObject_getTranslation(object);
  ZelSceneObject_setTranslation(object, ZelPoint3d{t.x - box.center.x, t.y - box.center.y, t.z - box.center.z});
}

void ZelSceneObject_normalize(ZelSceneObject object) {
  if (!object)
    return;
  const ZelBox box = ZelSceneObject_bounds(object);
  const float m = fmaxf(box.size.x, fmaxf(box.size.y, box.size.z));
  // Written as a negated comparison so that a NaN side returns as well as a tiny one, and the
  // division below is not reached with zero.
  if (!(fabsf(m) >= 0.00001f))
    return;
  const float f = 1 / m;
  ZelSceneObject_scale(object, ZelPoint3d{f, f, f});
  const ZelPoint3d t = ZelSceneObject_getTranslation(object);
  // The translation shrinks by the same factor, so the box scales about the parent's origin and a
  // centred object stays centred. With sides 4, 2 and 1 the factor is 0.25, and a translation of 8
  // becomes 2.
  ZelSceneObject_setTranslation(object, ZelPoint3d{t.x * f, t.y * f, t.z * f});
}

ZelSceneObject ZelSceneObject_flatten(ZelSceneObject root) {
  if (!root)
    return nullptr;
  Flattener flattener;
  ZelSceneObject_visit(root, [&](ZelSceneObject object, const float *) {
    flattener.count(object);
    return true;
  });
  // Checked between the passes, before any buffer is allocated.
  if (flattener.isEmpty() || !flattener.fits())
    return nullptr;
  flattener.allocate();
  ZelSceneObject_visit(root, [&](ZelSceneObject object, const float *world) {
    flattener.fill(object, world);
    return true;
  });
  return flattener.result();
}

void ZelSceneObject_setFaceCulling(ZelSceneObject root, uint32_t faceCulling) {
  ZelSceneObject_apply(root, [faceCulling](ZelSceneObject object, const float *) {
    if (ZelMesh mesh = ZelSceneObject_getMesh(object)) {
      // Objects within the tree that share a mesh each end up with their own shallow copy.
      ZelMesh copy = ZelMesh_copyShallow(mesh);
      ZelMesh_setFaceCulling(copy, static_cast<ZelMesh_FaceCulling>(faceCulling));
      ZelSceneObject_setMesh(object, copy);
    }
  });
}

} // extern "C"
