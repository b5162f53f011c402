// UI theme fields: one table per theme class naming each field's JSON key, type and place in
// the class's record of values; one engine over the tables reads and writes the JSON form,
// compares, orders and holds the values. Every theme class keeps its fields this way.
#pragma once

#include <cstddef>
#include <span>

#include "ZelAnchor.h"
#include "ZelColor.h"
#include "ZelFont.h"
#include "ZelPoint2d.h"
#include "ZelReal.h"

struct json_object;

enum class ZelUiThemeFieldType { Real, Font, Anchor, Point2d, Color };

struct ZelUiThemeField {
  const char *key;
  ZelUiThemeFieldType type;
  size_t offset; // of the value in the class's record
};

using ZelUiThemeFieldTable = std::span<const ZelUiThemeField>;

// Fills values from the JSON object: each key present through its type's reader, each absent
// key from defaults (whose font names are plain strings, made into new texts here). The font
// names read or made are new texts with no references: ZelUiThemeFields_retain them.
void ZelUiThemeFields_read(ZelUiThemeFieldTable table, struct json_object *json, const void *defaults, void *values);

// Adds every key in table order to the JSON object, through its type's writer.
void ZelUiThemeFields_write(ZelUiThemeFieldTable table, const void *values, struct json_object *json);

// Every field equal by its type's equality (reals within 0.00001).
bool ZelUiThemeFields_areEqual(ZelUiThemeFieldTable table, const void *a, const void *b);

// Lexicographic over the fields in table order, each by its type's isLessThan (a plain <, so two
// records can be equal and yet one less than the other); all tied gives false.
bool ZelUiThemeFields_isLessThan(ZelUiThemeFieldTable table, const void *a, const void *b);

// Retains / releases the fonts' names.
void ZelUiThemeFields_retain(ZelUiThemeFieldTable table, const void *values);
void ZelUiThemeFields_release(ZelUiThemeFieldTable table, const void *values);

#define ZEL_UI_THEME_FIELD(Record, name, fieldType)                                                                    \
  { #name, ZelUiThemeFieldType::fieldType, offsetof(Record, name) }
