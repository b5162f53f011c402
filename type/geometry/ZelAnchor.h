// Anchor: which point of a layer or widget its position refers to, a horizontal and a
// vertical alignment packed into one plain 64-bit value.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelHorizontalAlignment.h"
#include "ZelListTypes.h"
#include "ZelPoint2d.h"
#include "ZelVerticalAlignment.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// Horizontal alignment in bits 0-1, vertical in bits 2-3: value = horizontal + 4 x vertical
// (0 left-top, 5 center-center, 10 right-bottom). Higher bits are ignored everywhere.
typedef int64_t ZelAnchor;

// The anchor of a horizontal alignment (0 left, 1 center, 2 right) and a vertical one (0 top,
// 1 center, 2 bottom): horizontal + 4 x vertical.
ZelAnchor ZelAnchor_make(ZelHorizontalAlignment horizontal, ZelVerticalAlignment vertical);

// The centre of both: 5.
ZelAnchor ZelAnchor_makeCentered(void);

// The alignments an anchor packs: bits 0-1 and bits 2-3.
ZelHorizontalAlignment ZelAnchor_getHorizontal(const ZelAnchor anchor);
ZelVerticalAlignment ZelAnchor_getVertical(const ZelAnchor anchor);

// --- Type family ---

// A JSON string "<horizontal>-<vertical>" of lower-case names ("right-bottom"); words not in
// the alignment tables, or missing, give left / top. Anything else reads the members
// "horizontalAlignment" and "verticalAlignment", each center when absent, so no object, a
// number or an empty object give center-center.
ZelAnchor ZelAnchor_makeFromJson(struct json_object *js);

// A new JSON string "<horizontal>-<vertical>" ("center-center"); the caller releases it.
struct json_object *ZelAnchor_getJson(const ZelAnchor value);

// A malloc'ed "Center" for center-center, otherwise "<Vertical> <Horizontal>" ("Top Left");
// the caller frees it.
char *ZelAnchor_getSummary(const ZelAnchor value);

// makeFromJson of the parsed text; text that is not JSON gives center-center.
ZelAnchor ZelAnchor_makeFromString(const char *string);

// The quoted JSON text, malloc'ed; the caller frees it.
char *ZelAnchor_getString(const ZelAnchor value);

// Plain values: these do nothing.
void ZelAnchor_retain(const ZelAnchor value);
void ZelAnchor_release(const ZelAnchor value);

// Same horizontal and same vertical alignment (bits 0-3 equal).
bool ZelAnchor_areEqual(const ZelAnchor a, const ZelAnchor b);

// Orders anchors by the value of bits 0-3 (vertical first, then horizontal): a strict weak
// order consistent with ZelAnchor_areEqual, so lists of anchors sort.
bool ZelAnchor_isLessThan(const ZelAnchor a, const ZelAnchor b);

// A new list (registered, no references yet) of the nine anchors 0, 1, 2, 4, 5, 6, 8, 9, 10.
ZelList_ZelAnchor ZelAnchor_getAllowedValues(void);

// The offset from the anchor point to the centre of an object of unit width and height, in
// scene coordinates (y up): x +0.5 left, 0 center, -0.5 right; y -0.5 top, 0 center, +0.5
// bottom (the pair value 3 counts as right / bottom).
ZelPoint2d ZelAnchor_getOffset(const ZelAnchor anchor);

extern const char *const ZelAnchor__moduleDetails;

#ifdef __cplusplus
}
#endif
