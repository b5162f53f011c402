// The composition's port types: the type index every port is registered with, and one table
// row per index giving the buffer size and the type's functions over a port buffer. Port
// values are got, set, released and carried along cables through this table alone; a new
// port type is a new row, never a new function.
//
// A port buffer holds one value of its type: a pointer for reference-counted types, the value
// itself for plain types, the whole record for ZelData. A reference-counted value stored in a
// buffer holds one reference, owned by the port. Event-only ports (index 16) have no buffer.
#pragma once

#include <stdbool.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum ZelTypeIndex : unsigned long {
  ZelTypeIndex_ZelList_ZelText = 0,
  ZelTypeIndex_ZelText = 1,
  ZelTypeIndex_ZelBoolean = 2,
  ZelTypeIndex_ZelData = 3,
  ZelTypeIndex_ZelWindowDescription = 4,
  ZelTypeIndex_ZelInteger = 5,
  ZelTypeIndex_ZelCoordinateUnit = 6,
  ZelTypeIndex_ZelFileType = 7,
  ZelTypeIndex_ZelRenderedLayers = 8,
  ZelTypeIndex_ZelAnchor = 9,
  ZelTypeIndex_ZelPoint2d = 10,
  ZelTypeIndex_ZelUiTheme = 11,
  ZelTypeIndex_ZelLayer = 12,
  ZelTypeIndex_ZelList_ZelLayer = 13,
  ZelTypeIndex_ZelReal = 14,
  ZelTypeIndex_ZelMultisample = 15,
  ZelTypeIndex_Event = 16,
  ZelTypeIndex_count = 17
} ZelTypeIndex;

// One port type. Every function takes the address of a port buffer (or of a local holding
// one value of the type) and reads the value stored there.
typedef struct ZelCompositionType {
  // The type's module name, as "ZelText".
  const char *name;
  // Bytes of one value: the size of the port buffer.
  size_t bufferSize;
  // Whether a stored value holds a reference (retain/release do something).
  bool isReferenceCounted;
  // One reference more or less to the value at the address; nothing for plain types.
  void (*retain)(const void *value);
  void (*release)(const void *value);
  // A new malloc'ed summary / JSON text of the value at the address; the caller frees it.
  char *(*getSummary)(const void *value);
  char *(*getString)(const void *value);
  // Parses the JSON text and writes the new value to the address, not retained (the
  // previous content is overwritten, not released). Text the type can't read gives its
  // default value.
  void (*makeFromString)(const char *json, void *value);
} ZelCompositionType;

// The row of a type index, borrowed (static); null for the event-only index 16 and for
// indices outside the table.
const ZelCompositionType *ZelCompositionTypes_get(unsigned long typeIndex);

// Stores a copy of the value at `source` into the buffer at `destination`: retains the new
// value first, then releases the value the buffer held. Both must hold a valid value of the
// type. Does nothing for index 16 and unknown indices, or null addresses.
void ZelCompositionTypes_copyValue(unsigned long typeIndex, void *destination, const void *source);

// Releases the value in the buffer (reference-counted types only) and leaves it unchanged.
// Does nothing for plain types, index 16, unknown indices or a null buffer.
void ZelCompositionTypes_releaseValue(unsigned long typeIndex, const void *buffer);

// Retains the value in the buffer (reference-counted types only).
void ZelCompositionTypes_retainValue(unsigned long typeIndex, const void *buffer);

// Zeroes the buffer: the empty value of every type (null pointer, empty ZelData, 0). Does
// not release; for a buffer whose value was released already.
void ZelCompositionTypes_clearValue(unsigned long typeIndex, void *buffer);

#ifdef __cplusplus
}
#endif
