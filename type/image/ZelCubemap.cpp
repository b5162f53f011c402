/*
 * Bundles six images into one reference-counted record and converts it to and from JSON. The table
 * of faces drives construction, reading, writing and freeing, so its order has to agree with the
 * argument order of the constructor and with the fixed text of the summary. Both JSON text and
 * parsed JSON end in the same constructor, which takes the references that the free function later
 * gives back.
 */
#include "ZelCubemap.h"

#include <json-c/json.h>

#include <cstdlib>
#include <iterator>

#include "ZelHeap.h"
#include "ZelImageForms.h"
#include "ZelText.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelCubemap, R"({ "title" : "Cubemap", "description" : "Six images, one per face of a cube.", )"
                               R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelImage" ] })");

namespace {

// The faces in the order of the record, the JSON form and the summary.
struct Face {
  const char *key;
  const char *title;
  // A pointer to member, so one loop can reach each face of whichever cubemap it is applied to.
  ZelImage ZelCubemap_struct::*field;
};

constexpr Face faces[] = {
    {"front", "Front", &ZelCubemap_struct::front}, {"left", "Left", &ZelCubemap_struct::left},
    {"right", "Right", &ZelCubemap_struct::right}, {"back", "Back", &ZelCubemap_struct::back},
    {"top", "Top", &ZelCubemap_struct::top},       {"bottom", "Bottom", &ZelCubemap_struct::bottom},
};

// The heap's callback for the last release. The images go first, since their pointers live in the
// record being freed.
void freeCubemap(void *pointer) {
  auto cubemap = static_cast<ZelCubemap>(pointer);
  for (const Face &face : faces)
    ZelImage_release(cubemap->*face.field);
  free(cubemap);
}

// Gives the getters and the summary one place for the null check; the image is borrowed, with no
// retain.
ZelImage faceOf(ZelCubemap cubemap, ZelImage ZelCubemap_struct::*field) {
  return cubemap ? cubemap->*field : nullptr;
}

} // namespace

extern "C" {

ZelCubemap ZelCubemap_makeFromImages(ZelImage front, ZelImage left, ZelImage right, ZelImage back, ZelImage top,
                                     ZelImage bottom) {
  // Zeroed memory makes each face null until the loop below fills it.
  auto cubemap = static_cast<ZelCubemap>(calloc(1, sizeof(ZelCubemap_struct)));
  if (!cubemap)
    return nullptr;
  ZelRegister(cubemap, freeCubemap);
  // Must stay in the order of faces, as the loop pairs them by index: images[3] goes to the fourth
  // row, back.
  ZelImage images[] = {front, left, right, back, top, bottom};
  for (size_t i = 0; i < std::size(faces); ++i) {
    cubemap->*faces[i].field = images[i];
    // One reference per face, not per image: an image passed for both front and back is retained
    // twice here and released twice in freeCubemap.
    ZelImage_retain(images[i]);
  }
  return cubemap;
}

ZelImage ZelCubemap_getFront(ZelCubemap cubemap) {
  return faceOf(cubemap, &ZelCubemap_struct::front);
}
ZelImage ZelCubemap_getLeft(ZelCubemap cubemap) {
  return faceOf(cubemap, &ZelCubemap_struct::left);
}
ZelImage ZelCubemap_getRight(ZelCubemap cubemap) {
  return faceOf(cubemap, &ZelCubemap_struct::right);
}
ZelImage ZelCubemap_getBack(ZelCubemap cubemap) {
  return faceOf(cubemap, &ZelCubemap_struct::back);
}
ZelImage ZelCubemap_getTop(ZelCubemap cubemap) {
  return faceOf(cubemap, &ZelCubemap_struct::top);
}
ZelImage ZelCubemap_getBottom(ZelCubemap cubemap) {
  return faceOf(cubemap, &ZelCubemap_struct::bottom);
}

ZelCubemap ZelCubemap_makeFromJson(json_object *json) {
  if (!json)
    return nullptr;
  ZelImage images[std::size(faces)] = {};
  for (size_t i = 0; i < std::size(faces); ++i) {
    json_object *member = nullptr;
    // JSON that is not an object, such as a number, gives a cubemap with six empty faces, not
    // null. The member is borrowed from json, so it needs no put.
    if (json_object_get_type(json) == json_type_object && json_object_object_get_ex(json, faces[i].key, &member))
      images[i] = ZelImage_makeFromJson(member);
  }
  return ZelCubemap_makeFromImages(images[0], images[1], images[2], images[3], images[4], images[5]);
}

json_object *ZelCubemap_getJson(ZelCubemap cubemap) {
  if (!cubemap)
    return nullptr;
  json_object *js = json_object_new_object();
  // Adding hands each image's JSON over to js, so the caller's single put on js releases them all.
  for (const Face &face : faces)
    json_object_object_add(js, face.key, ZelImage_getJson(cubemap->*face.field));
  return js;
}

char *ZelCubemap_getString(ZelCubemap cubemap) {
  return ZelTypeFamily_getString(ZelCubemap_getJson, cubemap);
}

ZelCubemap ZelCubemap_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelCubemap_makeFromJson);
}

char *ZelCubemap_getSummary(ZelCubemap cubemap) {
  // Starts at zero, so an empty face or a null cubemap needs no branch of its own and prints as
  // 0×0.
  unsigned long sizes[std::size(faces)][2] = {};
  for (size_t i = 0; i < std::size(faces); ++i)
    if (ZelImage image = faceOf(cubemap, faces[i].field)) {
      sizes[i][0] = image->pixelsWide;
      sizes[i][1] = image->pixelsHigh;
    }
  // The titles are spelled out in table order, so moving a row in faces means moving it here too:
  // sizes[3] is printed beside Back.
  return ZelText_format("<table><tr><th>Front</th><td>%lu×%lu</td></tr><tr><th>Left</th><td>%lu×%lu</td></tr>"
                        "<tr><th>Right</th><td>%lu×%lu</td></tr><tr><th>Back</th><td>%lu×%lu</td></tr>"
                        "<tr><th>Top</th><td>%lu×%lu</td></tr><tr><th>Bottom</th><td>%lu×%lu</td></tr></table>",
                        sizes[0][0], sizes[0][1], sizes[1][0], sizes[1][1], sizes[2][0], sizes[2][1], sizes[3][0],
                        sizes[3][1], sizes[4][0], sizes[4][1], sizes[5][0], sizes[5][1]);
}

void ZelCubemap_retain(ZelCubemap cubemap) {
  ZelRetain(cubemap);
}

void ZelCubemap_release(ZelCubemap cubemap) {
  ZelRelease(cubemap);
}

} // extern "C"
