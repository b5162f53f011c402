// Registry of live handles: which addresses are live values of which kind, so that JSON forms
// carrying a memory address ({"pointer": ...}) resolve only to values that exist.
//
// Such texts can reach the program from outside (a port value set through the control
// channel), so an address is never dereferenced before the registry vouches for it. Each
// type module adds its records when it makes them and removes them before it frees them.
// Callable from any thread.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// The kinds of handle; an address is live for one kind at a time.
typedef enum ZelHandleKind : uint32_t {
  ZelHandleKind_Image = 1,
  ZelHandleKind_Mesh = 2,
  ZelHandleKind_Shader = 3,
  ZelHandleKind_Window = 4,
  ZelHandleKind_SceneObject = 5,
} ZelHandleKind;

// Records the address as a live handle of the kind (replacing any earlier kind). Null is
// ignored.
void ZelHandleRegistry_add(const void *handle, ZelHandleKind kind);

// Forgets the address. Unknown addresses and null are ignored. Called by the value's
// deallocator, once its count has reached 0, before the memory is freed.
void ZelHandleRegistry_remove(const void *handle);

// Whether the address is a live handle of the kind.
bool ZelHandleRegistry_contains(const void *handle, ZelHandleKind kind);

// How many live handles of the kind there are.
size_t ZelHandleRegistry_count(ZelHandleKind kind);

// A new JSON object {"pointer": address as a 64-bit integer}; the caller releases it. Null
// for a null handle.
struct json_object *ZelHandleRegistry_makePointerJson(const void *handle);

// The live handle of the kind named by json's "pointer" member, with one reference added for
// the caller, who releases it; null for null JSON, no such member, or an address that is not
// live for that kind (logged with the typeName, such as "image"). Looking the address up and
// retaining it are one step under the registry's lock, and a value whose count is already 0
// (being freed, or not yet owned by anyone) counts as not live: another thread's release can
// never free the value between the check and the retain.
void *ZelHandleRegistry_retainPointerJson(struct json_object *json, ZelHandleKind kind, const char *typeName);

// ZelHandleRegistry_retainPointerJson, then that reference given back: the handle borrowed,
// for forms that return it without reading it. Null as there, and also when the reference
// given back was the last one (every owner let go meanwhile, so the handle is freed).
void *ZelHandleRegistry_resolvePointerJson(struct json_object *json, ZelHandleKind kind, const char *typeName);

// Whether json is an object with a "pointer" member.
bool ZelHandleRegistry_hasPointer(struct json_object *json);

#ifdef __cplusplus
}
#endif
