/*
 * Maps file types to JSON names, display names and file-name extensions, and tests a path against
 * a type. The enumeration functions are generated by macros from one table of rows, while the
 * extensions live in a JSON text that is parsed on first use. A type test takes the text after the
 * path's last dot and looks for it in the array stored under the type's JSON name.
 */
#include "ZelFileType.h"

#include "ZelList_ZelFileType.h"
#include "ZelTypeFamily.h"

#include <cstring>
#include <mutex>
#include <strings.h>

ZEL_MODULE_DETAILS(ZelFileType,
                   R"({ "title" : "File Type", "description" : "The type of information in a file.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelFileType" ] })");

namespace {

constexpr ZelEnumRow<ZelFileType> rows[] = {
    {ZelFileType_Any, "any", "Any File"},     {ZelFileType_Audio, "audio", "Audio"},
    {ZelFileType_Image, "image", "Image"},    {ZelFileType_Mesh, "mesh", "Projection Mesh"},
    {ZelFileType_Movie, "movie", "Movie"},    {ZelFileType_Scene, "scene", "Scene"},
    {ZelFileType_Folder, "folder", "Folder"}, {ZelFileType_Feed, "feed", "Feed"},
    {ZelFileType_App, "app", "App"},          {ZelFileType_Data, "data", "Data"},
    {ZelFileType_Json, "json", "JSON"},       {ZelFileType_Table, "table", "Table"},
    {ZelFileType_Xml, "xml", "XML"},
};
constexpr ZelEnumTable table(rows, ZelFileType_Any);
// Stops the build if the rows fail the table's density check, so adding an enum value means adding
// its row as well.
static_assert(table.isDense());

// The values offered to a user, in menu order; "data" is not among them.
constexpr ZelFileType allowed[] = {
    ZelFileType_Any,  ZelFileType_Folder, ZelFileType_App,   ZelFileType_Audio, ZelFileType_Feed,  ZelFileType_Image,
    ZelFileType_Json, ZelFileType_Mesh,   ZelFileType_Movie, ZelFileType_Scene, ZelFileType_Table, ZelFileType_Xml,
};

// Keyed by JSON name; "any" and "folder" have no entry. The trailing comma is accepted by json-c.
constexpr const char extensionsJson[] =
    R"({ "audio" : [ "wav", "aif", "aiff", "mp3", "mp2", "aac", "m4a", "ac3", "3gp", "amr" ],)"
    R"( "image" : [ "png", "jpeg", "jpg", "gif", "bmp", "exr", "hdr", "psd", "raw", "cr2", "dng", "dcr", "nef", "raf",)"
    R"( "mos", "kdc", "tif", "tiff", "tga", "targa", "webp", "pct" ],)"
    R"( "mesh" : [ "data" ],)"
    R"( "movie" : [ "mov", "avi", "dv", "mpeg", "mpg", "mp2", "m4v", "mp4", "ogv", "gif", "qt" ],)"
    R"( "scene" : [ "3ds", "dae", "obj", "dxf", "ply", "lwo", "lxo", "ac3d", "ms3d", "cob", "scn", "irr",)"
    R"( "irrmesh", "mdl", "md2", "md3", "pk3", "mdc", "md5", "m3", "smd", "ter", "raw", "b3d", "q3d", "q3s", "nff",)"
    R"( "off", "3dgs", "hmp", "ndo", "fbx", "blend", "stl" ],)"
    R"( "feed" : [ "rss", "rdf" ],)"
    R"( "app" : [ "app", "app/" ],)"
    R"( "data" : [ "icc", "txt" ],)"
    R"( "json" : [ "json" ],)"
    R"( "table" : [ "csv", "tsv" ],)"
    R"( "xml" : [ "xml" ], })";

// Parsed once and kept for the life of the process; only read afterwards.
json_object *extensionTable() {
  // call_once lets several threads ask for the table at the same moment: one parses, the others
  // wait until parsed is set.
  static std::once_flag once;
  static json_object *parsed = nullptr;
  std::call_once(once, [] { parsed = json_tokener_parse(extensionsJson); });
  return parsed;
}

} // namespace

ZEL_ENUMERATION_FAMILY(ZelFileType, table)
ZEL_ENUMERATION_ALLOWED_VALUES(ZelFileType, allowed)

extern "C" json_object *ZelFileType_getExtensions(const ZelFileType type) {
  // Values outside the table must be turned away before rowOf looks up their row.
  if (static_cast<uint32_t>(type) >= table.size())
    return nullptr;
  json_object *extensions = nullptr;
  // The array found stays owned by the table, as json_object_object_get_ex adds no reference.
  if (!json_object_object_get_ex(extensionTable(), table.rowOf(type).jsonName, &extensions))
    return nullptr;
  return extensions;
}

extern "C" bool ZelFileType_isFileOfType(const char *path, const ZelFileType type) {
  if (type == ZelFileType_Any)
    return true;
  if (!path)
    return false;
  // The search covers the whole path, not just its last part: "/a.b/c" yields "b/c", which matches
  // no extension, and "x.tar.gz" yields "gz".
  const char *dot = strrchr(path, '.');
  if (!dot)
    return false;
  json_object *extensions = ZelFileType_getExtensions(type);
  if (!extensions)
    return false;
  const char *extension = dot + 1;
  const size_t count = json_object_array_length(extensions);
  // A linear scan is enough for these short lists. A path ending in "." gives an empty extension,
  // which equals none of the entries.
  for (size_t i = 0; i < count; ++i)
    if (strcasecmp(extension, json_object_get_string(json_object_array_get_idx(extensions, i))) == 0)
      return true;
  return false;
}
