// File type: the kind of information a file holds, with each kind's file-name extensions
// (for file-dialog filters and file-name tests).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelFileType : uint32_t {
  ZelFileType_Any = 0,
  ZelFileType_Audio = 1,
  ZelFileType_Image = 2,
  ZelFileType_Mesh = 3,
  ZelFileType_Movie = 4,
  ZelFileType_Scene = 5,
  ZelFileType_Folder = 6,
  ZelFileType_Feed = 7,
  ZelFileType_App = 8,
  ZelFileType_Data = 9,
  ZelFileType_Json = 10,
  ZelFileType_Table = 11,
  ZelFileType_Xml = 12,
} ZelFileType;

// A JSON string naming a type ("any", "audio", ..., "xml") gives it; anything else gives any.
ZelFileType ZelFileType_makeFromJson(struct json_object *js);

// A new JSON string of the value's name (the fallback's name outside the table); the caller
// releases it with json_object_put.
struct json_object *ZelFileType_getJson(const ZelFileType value);

// A malloc'ed display name (the fallback's outside the table); the caller frees it.
char *ZelFileType_getSummary(const ZelFileType value);

// makeFromJson of the parsed text, so a quoted name gives its value.
ZelFileType ZelFileType_makeFromString(const char *string);

// The quoted JSON name, malloc'ed; the caller frees it.
char *ZelFileType_getString(const ZelFileType value);

// Plain values: these do nothing.
void ZelFileType_retain(const ZelFileType value);
void ZelFileType_release(const ZelFileType value);

// A new list (registered, no references yet) of the 12 types offered to a user: any, folder,
// app, audio, feed, image, json, mesh, movie, scene, table, xml ("data" is not offered).
ZelList_ZelFileType ZelFileType_getAllowedValues(void);

// The type's JSON array of extension texts ("png", "jpg", ...; "app/" for apps), or null for any,
// folder and values outside the table. Borrowed from a table built once per process: the
// caller neither changes nor releases it.
struct json_object *ZelFileType_getExtensions(const ZelFileType type);

// Whether the text after the last "." of a file name or path equals one of the type's
// extensions, ignoring ASCII case ("Photo.JPG" is an image, "My.app/" an app). Any gives true
// at once; no ".", a null path, or a type without extensions (folder) give false.
bool ZelFileType_isFileOfType(const char *path, const ZelFileType type);

extern const char *const ZelFileType__moduleDetails;

#ifdef __cplusplus
}
#endif
