// Screen: names a display. As a selector it says which display is meant (the one with the
// active window, the primary one, a secondary one, the one with a given display id, or the
// first whose name contains a text); realised, it describes an attached display: its id,
// name, top-left corner, size in points and dots per inch.
//
// A plain record passed by value; only the name is heap-managed. ZelScreen_retain and
// ZelScreen_release retain and release the name, and lists of screens go through them.
//
// Realising a selector and making realised values from the attached displays needs the
// display list: those operations (ZelScreen_realize, ZelScreen_getList, ZelScreen_getPrimary
// ...) are declared in ZelScreenCommon.h.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"
#include "ZelPoint2d.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelScreenType : uint32_t {
  ZelScreenType_Active = 0,
  ZelScreenType_Primary = 1,
  ZelScreenType_Secondary = 2,
  ZelScreenType_MatchId = 3,
  ZelScreenType_MatchName = 4,
} ZelScreenType;

typedef struct ZelScreen {
  // The selector's kind; realised values have match-id.
  ZelScreenType type;
  // The display id; -1 when none.
  int64_t id;
  // A mask with one bit for the display; -1 when the value was not made from a display.
  int64_t displayMask;
  // Realised: the display's name. Match-name: the text to look for. May be null.
  ZelText name;
  bool isRealized;
  // Top-left corner in global display coordinates: points, origin at the top-left of the
  // primary display, y down.
  ZelPoint2d topLeft;
  // Size in points.
  int64_t width;
  int64_t height;
  // 72 times the whole number of pixels per point.
  int64_t dpiHorizontal;
  int64_t dpiVertical;
} ZelScreen;

// --- Type family ---

// Reads an object: "type" (exactly "active", "primary", "secondary", "match-id" or
// "match-name"; anything else, or none, gives active), "id" (an integer; -1 when absent) and
// "name" (a text; the empty text when absent). The value is never realised: display mask -1,
// position, size and DPI 0. The name is a new registered text with no reference yet.
ZelScreen ZelScreen_makeFromJson(struct json_object *js);

// A new JSON object the caller releases: "type" with the kind's name, then "id" only for
// match-id or "name" only for match-name. So a realised value reads back as a match-id
// selector of its display. A kind outside the table writes "active".
struct json_object *ZelScreen_getJson(const ZelScreen value);

// A malloc'ed HTML summary the caller frees. Realised: the name, the size in points and the
// DPI; unrealised: a sentence describing the selector; a kind outside the table: "Unknown".
char *ZelScreen_getSummary(const ZelScreen value);

ZelScreen ZelScreen_makeFromString(const char *string);

// The compact JSON text of getJson, malloc'ed; the caller frees it.
char *ZelScreen_getString(const ZelScreen value);

// Retain and release the name (a null name is ignored).
void ZelScreen_retain(const ZelScreen value);
void ZelScreen_release(const ZelScreen value);

// Equal when, in this order, the ids, the names, the realised flags, the top-left points
// (within 0.00001), the widths and heights and both DPIs are equal. The kind and the display
// mask are not compared, so two unrealised selectors of different kinds (active and primary,
// say) compare equal.
bool ZelScreen_areEqual(const ZelScreen a, const ZelScreen b);

// Orders by id (signed).
bool ZelScreen_isLessThan(const ZelScreen a, const ZelScreen b);

extern const char *const ZelScreen__moduleDetails;

#ifdef __cplusplus
}
#endif
