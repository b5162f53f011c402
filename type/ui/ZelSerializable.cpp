/*
 * Gives objects a JSON form that names their class, and turns such JSON back into objects. Writing
 * derives the name from the runtime type; reading looks that name up in a mutex-guarded map of
 * factories, so a class can be rebuilt only after it has been registered under the same name.
 * Construction also hands each object to the heap together with the function that later deletes
 * it.
 */
#include "ZelSerializable.h"

#include <cxxabi.h>
#include <json-c/json.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "ZelGuard.h"

extern "C" const char *const ZelSerializable__moduleDetails =
    R"({ "title" : "Serializable Object", "description" : "Base class for serializable objects.", })";

const char *const ZelSerializable::type = "";

namespace {

// The registry: made by the first registration and never freed, so conversions during exit
// still find it. Keys are copies of the names registered.
struct Registry {
  std::mutex mutex;
  std::map<std::string, ZelSerializable::Factory> constructors;
};

// Creating the map on the first call lets static initialisers in other files register classes,
// whatever order they run in.
Registry &registry() {
  static Registry *const r = new Registry;
  return *r;
}

} // namespace

ZelSerializable::ZelSerializable() {
  // The address registered is that of the ZelSerializable part, which is what destroy casts back
  // to.
  ZelRegisterF(this, ZelSerializable::destroy, __FILE__, __LINE__, "ZelSerializable", "this");
}

json_object *ZelSerializable::getJson() const {
  json_object *js = json_object_new_object();
  const std::string name = getType();
  json_object_object_add(js, "type", json_object_new_string(name.c_str()));
  return js;
}

// Relies on the dynamic type, so a call from a base constructor would name that base and not the
// final class.
std::string ZelSerializable::getType() const {
  int status = 0;
  ZelFreePtr<char> demangled(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status));
  if (status != 0 || !demangled)
    return "";
  std::string name(demangled.get());
  // Drop template arguments, then any namespace.
  if (const size_t angle = name.find('<'); angle != std::string::npos)
    name.erase(angle);
  // The template arguments must already be gone: "a::B<c::D>" becomes "a::B" and then "B", whereas
  // searching the full text for the last "::" would leave "D>".
  if (const size_t colons = name.rfind("::"); colons != std::string::npos)
    name.erase(0, colons + 2);
  return name;
}

bool ZelSerializable::registerSubclass(const char *type, Factory makeFromJson) {
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  r.constructors[type ? type : ""] = makeFromJson;
  return true;
}

ZelSerializable *ZelSerializable::makeFromJson(json_object *json) {
  json_object *typeValue = nullptr;
  if (!json || !json_object_object_get_ex(json, "type", &typeValue))
    return nullptr;
  const char *name = json_object_get_string(typeValue);
  Factory factory = nullptr;
  {
    // The lock ends with this block, before the factory runs, so a factory may call makeFromJson
    // for nested objects without deadlocking on the non-recursive mutex.
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.constructors.find(name ? name : "null");
    if (found == r.constructors.end())
      return nullptr;
    factory = found->second;
  }
  return factory ? factory(json) : nullptr;
}

void ZelSerializable::destroy(void *object) {
  delete static_cast<ZelSerializable *>(object);
}
