/*
 * Combines solid scene objects by union, intersection and difference. Each object is flattened to
 * one triangle mesh, copied into a csgjs model, combined there with a tolerance derived from the
 * quality, and copied back into a new mesh object. Union and intersection share one left-to-right
 * fold over a list, while difference takes exactly two objects. Conversions run in parallel, so
 * inputs are kept referenced and every conversion is waited for before its model is read.
 */
#include "ZelSceneObjectCsg.h"

#include <cstring>
#include <vector>

#include "ZelDispatch.h"
#include "ZelGuard.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelSceneObjectWalks.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelSceneObjectCsg, R"({ "title" : "ZelSceneObjectCsg", "dependencies" : [ "csgjs",
  "ZelSceneObject", "ZelMesh", "ZelList_ZelSceneObject" ] })");

// Anything that cannot be used gives an empty model, not an error: a null object, one that does
// not flatten to a mesh, a mesh not made of individual triangles, or one without positions. The
// combining step then simply receives a model with no vertices.
csgjs_model ZelSceneObject_getCsgjsModel(ZelSceneObject object) {
  csgjs_model model;
  if (!object)
    return model;
  // Held until the function returns, because the mesh and the buffers read below are reached
  // through this object.
  ZelHeld<ZelSceneObject> flat(ZelSceneObject_flatten(object));
  ZelMesh mesh = ZelSceneObject_getMesh(flat);
  if (!flat || ZelSceneObject_getType(flat) != ZelSceneObjectSubType_Mesh || !mesh ||
      ZelMesh_getElementAssemblyMethod(mesh) != ZelMesh_IndividualTriangles)
    return model;

  unsigned int vertexCount = 0, elementCount = 0;
  float *positions = nullptr, *normals = nullptr, *textureCoordinates = nullptr;
  unsigned int *elements = nullptr;
  ZelMesh_getCPUBuffers(mesh, &vertexCount, &positions, &normals, &textureCoordinates, nullptr, &elementCount,
                        &elements);
  if (!positions)
    return model;
  model.vertices.resize(vertexCount);
  for (unsigned int i = 0; i < vertexCount; ++i) {
    csgjs_vertex &v = model.vertices[i];
    v.position = {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
    if (normals)
      v.normal = {normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]};
    if (textureCoordinates)
      v.textureCoordinate = {textureCoordinates[2 * i], textureCoordinates[2 * i + 1], 0};
  }
  // A mesh without an index buffer lists its triangles in vertex order, so the indices are simply
  // 0, 1, 2 and so on: six vertices give two triangles, 0-1-2 and 3-4-5.
  if (elements && elementCount)
    model.indices.assign(elements, elements + elementCount);
  else
    for (unsigned int i = 0; i < vertexCount; ++i)
      model.indices.push_back(i);
  return model;
}

ZelSceneObject ZelSceneObject_makeFromCsgjsModel(const csgjs_model &model) {
  const auto vertexCount = static_cast<unsigned int>(model.vertices.size());
  const auto indexCount = static_cast<unsigned int>(model.indices.size());
  float *positions = nullptr, *normals = nullptr, *textureCoordinates = nullptr;
  unsigned int *elements = nullptr;
  ZelMesh_allocateCPUBuffers(vertexCount, &positions, &normals, &textureCoordinates, nullptr, indexCount, &elements);
  for (unsigned int i = 0; i < vertexCount; ++i) {
    const csgjs_vertex &v = model.vertices[i];
    // Copying through plain float arrays fixes the packed x, y, z order the mesh expects, whatever
    // the layout of the model's vector type.
    const float p[3] = {v.position.x, v.position.y, v.position.z};
    const float n[3] = {v.normal.x, v.normal.y, v.normal.z};
    std::memcpy(positions + 3 * i, p, sizeof p);
    std::memcpy(normals + 3 * i, n, sizeof n);
    textureCoordinates[2 * i] = v.textureCoordinate.x;
    textureCoordinates[2 * i + 1] = v.textureCoordinate.y;
  }
  // An empty result has no indices, and memcpy must not be given null pointers even for zero
  // bytes.
  if (indexCount)
    std::memcpy(elements, model.indices.data(), indexCount * sizeof(unsigned int));
  ZelMesh mesh = ZelMesh_makeFromCPUBuffers(vertexCount, positions, normals, textureCoordinates, nullptr, indexCount,
                                            elements, ZelMesh_IndividualTriangles);
  return ZelSceneObject_makeMesh(mesh, nullptr, ZelTransform_makeIdentity());
}

namespace {

// The models of every object of the list, converted at the same time on a private concurrent
// queue, one block per object writing only its own slot; returns once a barrier has run.
std::vector<csgjs_model> convertAll(ZelList_ZelSceneObject objects, const char *label) {
  const uint64_t count = ZelListGetCount_ZelSceneObject(objects);
  // Sized in full before any block starts and not resized afterwards, so the slot addresses handed
  // to the blocks stay valid. List positions start at 1 and slots at 0, so object 1 fills slot 0.
  std::vector<csgjs_model> models(count);
  ZelDispatchQueue *queue = ZelDispatchQueue_createConcurrent(label, ZelDispatchQueueAttribute_default);
  for (uint64_t i = 1; i <= count; ++i) {
    ZelSceneObject object = ZelListGetValue_ZelSceneObject(objects, i);
    csgjs_model *slot = &models[i - 1];
    // The block captures a bare object without taking a reference, so the caller must keep the
    // list alive until this function returns.
    ZelDispatch_async(queue, [object, slot] { *slot = ZelSceneObject_getCsgjsModel(object); });
  }
  ZelDispatch_barrierSync(queue, [] {});
  ZelDispatchQueue_release(queue);
  return models;
}

// Combines from the left: for a, b and c the result is combine(combine(a, b), c), with the same
// tolerance at each step. An empty list gives null.
ZelSceneObject fold(ZelList_ZelSceneObject objects, float quality, const char *label,
                    csgjs_model (*combine)(const csgjs_model &, const csgjs_model &, float)) {
  const float epsilon = convertQualityToEpsilon(quality);
  const uint64_t count = ZelListGetCount_ZelSceneObject(objects);
  if (count == 0)
    return nullptr;
  // One object is its own union and intersection: it comes back as it is, with no reference
  // taken, before the list is held (releasing the guard could free a list nobody else holds).
  if (count == 1)
    return ZelListGetValue_ZelSceneObject(objects, 0);
  // The list keeps its objects alive while other threads convert them.
  ZelRetainGuard holdList(objects);
  std::vector<csgjs_model> models = convertAll(objects, label);
  // Moving avoids copying a whole mesh; the loop starts at index 1, so the emptied first model is
  // not read again.
  csgjs_model result = std::move(models[0]);
  for (uint64_t i = 1; i < count; ++i)
    result = combine(result, models[i], epsilon);
  return ZelSceneObject_makeFromCsgjsModel(result);
}

} // namespace

extern "C" {

ZelSceneObject ZelSceneObject_union(ZelList_ZelSceneObject objects, float quality) {
  return fold(objects, quality, "org.brisquel.sceneobject.union", csgjs_union);
}

ZelSceneObject ZelSceneObject_intersect(ZelList_ZelSceneObject objects, float quality) {
  return fold(objects, quality, "org.brisquel.sceneobject.intersect", csgjs_intersection);
}

// The order matters: b is cut out of a. The first object is converted on a global queue while this
// thread converts the second, so the two conversions can overlap.
ZelSceneObject ZelSceneObject_subtract(ZelSceneObject a, ZelSceneObject b, float quality) {
  const float epsilon = convertQualityToEpsilon(quality);
  ZelRetainGuard holdA(a), holdB(b);
  csgjs_model modelA;
  ZelDispatchSemaphore *converted = ZelDispatchSemaphore_create(0);
  // The block holds a reference of its own: signalling may still touch the semaphore after
  // the waiter has woken.
  ZelDispatchSemaphore_retain(converted);
  // The block writes to a local of this function by reference, so the function must not return
  // before the wait below has finished.
  ZelDispatch_async(ZelDispatch_getGlobalQueue(0), [a, &modelA, converted] {
    modelA = ZelSceneObject_getCsgjsModel(a);
    ZelDispatchSemaphore_signal(converted);
    ZelDispatchSemaphore_release(converted);
  });
  const csgjs_model modelB = ZelSceneObject_getCsgjsModel(b);
  // The semaphore starts at 0, so this blocks until the block has signalled. Only then is modelA
  // complete and ready to be read.
  ZelDispatchSemaphore_wait(converted, ZelDispatchWaitForever);
  ZelDispatchSemaphore_release(converted);
  return ZelSceneObject_makeFromCsgjsModel(csgjs_difference(modelA, modelB, epsilon));
}

} // extern "C"
