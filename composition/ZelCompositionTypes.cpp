/*
 * Maps each type index to a row of functions that work on an untyped port buffer, so that callers
 * can handle values without knowing their C type. Two templates generate the rows at compile time:
 * one for plain values, and one that adds reference counting on top. The rows stand in the order
 * of the type index enumeration, and ZelCompositionTypes_get is the single way to them from
 * outside. The copy, release, retain and clear helpers look up the row first and do nothing when
 * there is none.
 */
#include "ZelCompositionTypes.h"

#include "ZelAnchor.h"
#include "ZelBoolean.h"
#include "ZelCoordinateUnit.h"
#include "ZelData.h"
#include "ZelFileType.h"
#include "ZelInteger.h"
#include "ZelLayer.h"
#include "ZelList_ZelLayer.h"
#include "ZelList_ZelText.h"
#include "ZelMultisample.h"
#include "ZelPoint2d.h"
#include "ZelReal.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"
#include "ZelUiTheme.h"
#include "ZelWindowDescription.h"

#include <cstring>

namespace {

// The functions of one type over a buffer holding a T.
template <typename T, auto makeFromString, auto getString, auto getSummary> struct PlainType {
  // A plain overwrite: a counted value already in the buffer loses its pointer here, so the caller
  // has to save it first.
  static void make(const char *json, void *value) { *static_cast<T *>(value) = makeFromString(json); }
  static char *string(const void *value) { return getString(*static_cast<const T *>(value)); }
  static char *summary(const void *value) { return getSummary(*static_cast<const T *>(value)); }
  // Stands in for both retain and release, so callers can call either on a plain type without
  // testing isReferenceCounted.
  static void nothing(const void *) {}

  static constexpr ZelCompositionType row(const char *name) {
    // Filled by position: summary comes before string here, although the template takes getString
    // before getSummary. The two have the same signature, so a swap would still compile.
    return {name, sizeof(T), false, nothing, nothing, summary, string, make};
  }
};

template <typename T, auto makeFromString, auto getString, auto getSummary, auto retainValue, auto releaseValue>
struct CountedType : PlainType<T, makeFromString, getString, getSummary> {
  using Plain = PlainType<T, makeFromString, getString, getSummary>;
  // The buffer's address comes in, but the type's function gets the value stored there.
  static void retain(const void *value) { retainValue(*static_cast<const T *>(value)); }
  static void release(const void *value) { releaseValue(*static_cast<const T *>(value)); }

  static constexpr ZelCompositionType row(const char *name) {
    // The base class depends on the template parameters, so its members aren't found by bare name
    // and need the Plain qualifier.
    return {name, sizeof(T), true, retain, release, Plain::summary, Plain::string, Plain::make};
  }
};

// The rendered-layers type leaves the null value's forms open, yet null is the initial value
// of every window port and telemetry asks for its summary: give the forms an empty value
// would have (no window, no size, no root: the empty text), without calling the type for null.
char *renderedLayersSummary(const ZelRenderedLayers renderedLayers) {
  // The empty text is duplicated rather than returned as a literal, because the caller frees the
  // result in either case.
  return renderedLayers ? ZelRenderedLayers_getSummary(renderedLayers) : strdup("");
}

char *renderedLayersString(const ZelRenderedLayers renderedLayers) {
  // Gives the JSON text for null, again as a copy that can be freed.
  return renderedLayers ? ZelRenderedLayers_getString(renderedLayers) : strdup("null");
}

using ListOfTexts = CountedType<ZelList_ZelText, ZelList_ZelText_makeFromString, ZelList_ZelText_getString,
                                ZelList_ZelText_getSummary, ZelList_ZelText_retain, ZelList_ZelText_release>;
using Text = CountedType<ZelText, ZelText_makeFromString, ZelText_getString, ZelText_getSummary, ZelText_retain,
                         ZelText_release>;
using Boolean = PlainType<ZelBoolean, ZelBoolean_makeFromString, ZelBoolean_getString, ZelBoolean_getSummary>;
using Data = CountedType<ZelData, ZelData_makeFromString, ZelData_getString, ZelData_getSummary, ZelData_retain,
                         ZelData_release>;
using WindowDescription =
    CountedType<ZelWindowDescription, ZelWindowDescription_makeFromString, ZelWindowDescription_getString,
                ZelWindowDescription_getSummary, ZelWindowDescription_retain, ZelWindowDescription_release>;
using Integer = PlainType<ZelInteger, ZelInteger_makeFromString, ZelInteger_getString, ZelInteger_getSummary>;
using CoordinateUnit = PlainType<ZelCoordinateUnit, ZelCoordinateUnit_makeFromString, ZelCoordinateUnit_getString,
                                 ZelCoordinateUnit_getSummary>;
using FileType = PlainType<ZelFileType, ZelFileType_makeFromString, ZelFileType_getString, ZelFileType_getSummary>;
using RenderedLayers = CountedType<ZelRenderedLayers, ZelRenderedLayers_makeFromString, renderedLayersString,
                                   renderedLayersSummary, ZelRenderedLayers_retain, ZelRenderedLayers_release>;
using Anchor = PlainType<ZelAnchor, ZelAnchor_makeFromString, ZelAnchor_getString, ZelAnchor_getSummary>;
using Point2d = PlainType<ZelPoint2d, ZelPoint2d_makeFromString, ZelPoint2d_getString, ZelPoint2d_getSummary>;
using UiTheme = CountedType<ZelUiTheme, ZelUiTheme_makeFromString, ZelUiTheme_getString, ZelUiTheme_getSummary,
                            ZelUiTheme_retain, ZelUiTheme_release>;
using Layer = CountedType<ZelLayer, ZelLayer_makeFromString, ZelLayer_getString, ZelLayer_getSummary, ZelLayer_retain,
                          ZelLayer_release>;
using ListOfLayers = CountedType<ZelList_ZelLayer, ZelList_ZelLayer_makeFromString, ZelList_ZelLayer_getString,
                                 ZelList_ZelLayer_getSummary, ZelList_ZelLayer_retain, ZelList_ZelLayer_release>;
using Real = PlainType<ZelReal, ZelReal_makeFromString, ZelReal_getString, ZelReal_getSummary>;
using Multisample =
    PlainType<ZelMultisample, ZelMultisample_makeFromString, ZelMultisample_getString, ZelMultisample_getSummary>;

// Indexed by type index; the event-only index 16 has no row.
constexpr ZelCompositionType types[ZelTypeIndex_Event] = {
    ListOfTexts::row("ZelList_ZelText"),
    Text::row("ZelText"),
    Boolean::row("ZelBoolean"),
    Data::row("ZelData"),
    WindowDescription::row("ZelWindowDescription"),
    Integer::row("ZelInteger"),
    CoordinateUnit::row("ZelCoordinateUnit"),
    FileType::row("ZelFileType"),
    RenderedLayers::row("ZelRenderedLayers"),
    Anchor::row("ZelAnchor"),
    Point2d::row("ZelPoint2d"),
    UiTheme::row("ZelUiTheme"),
    Layer::row("ZelLayer"),
    ListOfLayers::row("ZelList_ZelLayer"),
    Real::row("ZelReal"),
    Multisample::row("ZelMultisample"),
};

// The largest buffer of any type, for keeping an old value aside.
constexpr size_t largestBuffer = 16;
// Bounds the copy into the local array in ZelCompositionTypes_copyValue. A row with a larger
// bufferSize would write past that array, and the set callback keeps its old value in 16 bytes as
// well, so both must grow together.
static_assert(sizeof(ZelData) <= largestBuffer);

} // namespace

extern "C" const ZelCompositionType *ZelCompositionTypes_get(unsigned long typeIndex) {
  // Index 15 gives the last row, ZelMultisample; 16 and above give null, so callers must test the
  // result. The index is unsigned, so one comparison covers the whole range.
  return typeIndex < ZelTypeIndex_Event ? &types[typeIndex] : nullptr;
}

extern "C" void ZelCompositionTypes_copyValue(unsigned long typeIndex, void *destination, const void *source) {
  const ZelCompositionType *type = ZelCompositionTypes_get(typeIndex);
  if (!type || !destination || !source)
    return;
  // Aligned because the release function reads these bytes back as a value of the type.
  alignas(16) unsigned char old[largestBuffer];
  memcpy(old, destination, type->bufferSize);
  // Retaining first keeps a value alive when source and destination hold the same one: with a
  // count of 1 it goes to 2, then back to 1. Releasing first would bring it to 0 before the
  // retain.
  type->retain(source);
  // Source and destination may be the same buffer, an overlap that memcpy doesn't allow.
  memmove(destination, source, type->bufferSize);
  type->release(old);
}

extern "C" void ZelCompositionTypes_releaseValue(unsigned long typeIndex, const void *buffer) {
  const ZelCompositionType *type = ZelCompositionTypes_get(typeIndex);
  // A counted value's pointer stays in the buffer afterwards although its reference is gone, so
  // the buffer must be overwritten or cleared before anyone reads or releases it again.
  if (type && buffer)
    type->release(buffer);
}

extern "C" void ZelCompositionTypes_retainValue(unsigned long typeIndex, const void *buffer) {
  const ZelCompositionType *type = ZelCompositionTypes_get(typeIndex);
  // Adds a reference that some later release has to balance; the buffer itself doesn't change.
  if (type && buffer)
    type->retain(buffer);
}

extern "C" void ZelCompositionTypes_clearValue(unsigned long typeIndex, void *buffer) {
  const ZelCompositionType *type = ZelCompositionTypes_get(typeIndex);
  // Clearing a counted value that still owns its reference would lose the pointer needed to
  // release it.
  if (type && buffer)
    memset(buffer, 0, type->bufferSize);
}
