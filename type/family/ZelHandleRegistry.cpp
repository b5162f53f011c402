#include "ZelHandleRegistry.h"

#include <json-c/json.h>

#include <mutex>
#include <unordered_map>

#include "ZelHeap.h"
#include "ZelLog.h"

namespace {

// The live handles by address. A function-local static, so that handles made by static
// initialisers of other modules find it already built.
class HandleRegistry {
public:
  static HandleRegistry &shared() {
    static HandleRegistry *registry = new HandleRegistry; // never destroyed: handles may die during exit
    return *registry;
  }

  void add(const void *handle, ZelHandleKind kind) {
    std::lock_guard lock(m_mutex);
    m_kinds[handle] = kind;
  }

  void remove(const void *handle) {
    std::lock_guard lock(m_mutex);
    m_kinds.erase(handle);
  }

  bool contains(const void *handle, ZelHandleKind kind) {
    std::lock_guard lock(m_mutex);
    auto found = m_kinds.find(handle);
    return found != m_kinds.end() && found->second == kind;
  }

  size_t count(ZelHandleKind kind) {
    std::lock_guard lock(m_mutex);
    size_t n = 0;
    for (const auto &entry : m_kinds)
      n += entry.second == kind;
    return n;
  }

  // Retains the handle if it is live for the kind and its count is above 0. The deallocator
  // removes the handle under this lock before freeing it, so the handle's memory and its heap
  // registration cannot go away while this runs.
  bool retainIfLive(const void *handle, ZelHandleKind kind) {
    std::lock_guard lock(m_mutex);
    auto found = m_kinds.find(handle);
    return found != m_kinds.end() && found->second == kind && ZelHeap_retainUnlessZero(handle) > 0;
  }

private:
  std::mutex m_mutex;
  std::unordered_map<const void *, ZelHandleKind> m_kinds;
};

} // namespace

extern "C" {

void ZelHandleRegistry_add(const void *handle, ZelHandleKind kind) {
  if (handle)
    HandleRegistry::shared().add(handle, kind);
}

void ZelHandleRegistry_remove(const void *handle) {
  if (handle)
    HandleRegistry::shared().remove(handle);
}

bool ZelHandleRegistry_contains(const void *handle, ZelHandleKind kind) {
  return handle && HandleRegistry::shared().contains(handle, kind);
}

size_t ZelHandleRegistry_count(ZelHandleKind kind) {
  return HandleRegistry::shared().count(kind);
}

json_object *ZelHandleRegistry_makePointerJson(const void *handle) {
  if (!handle)
    return nullptr;
  json_object *js = json_object_new_object();
  json_object_object_add(js, "pointer",
                         json_object_new_int64(static_cast<int64_t>(reinterpret_cast<intptr_t>(handle))));
  return js;
}

bool ZelHandleRegistry_hasPointer(json_object *json) {
  return json && json_object_get_type(json) == json_type_object && json_object_object_get_ex(json, "pointer", nullptr);
}

void *ZelHandleRegistry_retainPointerJson(json_object *json, ZelHandleKind kind, const char *typeName) {
  json_object *member = nullptr;
  if (!json || json_object_get_type(json) != json_type_object || !json_object_object_get_ex(json, "pointer", &member))
    return nullptr;
  void *handle = reinterpret_cast<void *>(static_cast<intptr_t>(json_object_get_int64(member)));
  if (!handle)
    return nullptr;
  if (!HandleRegistry::shared().retainIfLive(handle, kind)) {
    ZEL_LOG("Error: %.40s is not a live %s.", json_object_get_string(member), typeName ? typeName : "value");
    return nullptr;
  }
  return handle;
}

void *ZelHandleRegistry_resolvePointerJson(json_object *json, ZelHandleKind kind, const char *typeName) {
  void *handle = ZelHandleRegistry_retainPointerJson(json, kind, typeName);
  if (handle && ZelRelease(handle) == 0) {
    ZEL_LOG("Error: the %s was freed while it was read.", typeName ? typeName : "value");
    return nullptr;
  }
  return handle;
}

} // extern "C"
