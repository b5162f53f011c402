// Serializable objects: a class hierarchy whose objects have a JSON form naming their class in
// its "type" key, rebuilt by a registry of the classes' factories. Every object is at the same
// time a reference-counted heap value: its constructor registers it with the heap with no
// references; holders use ZelRetain / ZelRelease on its address and nobody deletes it directly.
#pragma once

#ifdef __cplusplus
#include <string>

struct json_object;

class ZelSerializable {
public:
  using Factory = ZelSerializable *(*)(struct json_object *json);

  // Registers the new object with the heap (no references yet).
  ZelSerializable();
  ZelSerializable(const ZelSerializable &) = delete;
  ZelSerializable &operator=(const ZelSerializable &) = delete;

  // A new JSON object the caller puts: {"type": getType()}; subclasses add their keys after it.
  virtual struct json_object *getJson() const;
  // A new malloc'ed summary the caller frees.
  virtual char *getSummary() const = 0;
  virtual bool operator==(const ZelSerializable &other) const = 0;
  virtual bool operator<(const ZelSerializable &other) const = 0;
  virtual ~ZelSerializable() = default;

  // The object's most derived class name, without namespace or template decoration; the empty
  // text when the name can't be demangled.
  std::string getType() const;

  // The base class's own type name: the empty text.
  static const char *const type;

  // Sets the registry's factory for a type name, replacing an earlier one; always true.
  static bool registerSubclass(const char *type, Factory makeFromJson);
  // A new object (no references) of the class the object's "type" names; null for no object,
  // no "type" key or a name not registered.
  static ZelSerializable *makeFromJson(struct json_object *json);
  // The heap's deallocator: deletes the object through its most derived destructor; null is
  // ignored.
  static void destroy(void *object);
};
#endif

#ifdef __cplusplus
extern "C" {
#endif
extern const char *const ZelSerializable__moduleDetails;
#ifdef __cplusplus
}
#endif
