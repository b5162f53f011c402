// Text field: an editable line (or a few lines) of text drawn as a layer by the theme's
// text-field class. It becomes active on a press or click inside its layer and inactive on
// one outside, on Escape, Enter, or (one-line fields) Return and Tab; each end of an editing
// session runs the text validator, then the session-ended function. It places the caret and
// selects words and lines from the mouse, and hands keys to the text-editing engine and copy,
// cut and paste to the clipboard.
//
// A reference-counted heap value. The field has no lock: its owner keeps its calls from
// overlapping (the make-text-field node runs them all on one serial queue per field).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelAnchor.h"
#include "ZelLayer.h"
#include "ZelModifierKey.h"
#include "ZelPoint2d.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"
#include "ZelUiTheme.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZelTextFieldInternal *ZelTextField;

extern const char *ZelTextField__moduleDetails;

// Asked before a printable key is handled, with the text, the key's code point and where it
// goes; false drops the key.
typedef bool (*ZelTextFieldValidateCharInput)(ZelText text, uint32_t codePoint, uint16_t position);
// Asked when a session ends, with the owner's context and the text; true replaces the text
// with *replacement (a value the validator made without retaining it; none empties the field).
typedef bool (*ZelTextFieldValidateTextInput)(void *context, ZelText text, ZelText *replacement);
// Told the text (borrowed) when a session ends.
typedef void (*ZelTextFieldSessionEnded)(void *context, ZelText text);

// A new field of at most lineCount lines (registered with the heap, not yet retained).
ZelTextField ZelTextField_make(int64_t lineCount, void *context);
// The heap's deallocator: releases the theme, text, placeholder and layout. Ends no session.
void ZelTextField_free(void *field);

// One typed key: its UTF-8 text and ZelModifierKey set. Ignored unless the field is active.
void ZelTextField_onTypedCharacter(ZelTextField field, ZelText text, uint64_t modifiers);
// Takes the window's rendered layers (borrowed); true when the layer must be made again.
bool ZelTextField_onRenderedLayers(ZelTextField field, ZelRenderedLayers renderedLayers);
// A new layer (not yet retained) drawn by the theme, with the field's layer id.
ZelLayer ZelTextField_createTextLayer(ZelTextField field);

void ZelTextField_setLineCount(ZelTextField field, int64_t lineCount);
void ZelTextField_setLayerPosition(ZelTextField field, ZelPoint2d position);
void ZelTextField_setLayerWidth(ZelTextField field, double width);
void ZelTextField_setLayerAnchor(ZelTextField field, ZelAnchor anchor);
void ZelTextField_setTheme(ZelTextField field, ZelUiTheme theme);
// Holds the text's first lineCount lines; the same handle again changes nothing.
void ZelTextField_setText(ZelTextField field, ZelText text);
void ZelTextField_setPlaceholderText(ZelTextField field, ZelText text);
void ZelTextField_setValidateCharInputCallback(ZelTextField field, ZelTextFieldValidateCharInput callback);
void ZelTextField_setValidateTextInputCallback(ZelTextField field, ZelTextFieldValidateTextInput callback);
void ZelTextField_setSessionEndedCallback(ZelTextField field, ZelTextFieldSessionEnded callback);

// A new copy of the text (not yet retained); the empty text for none.
ZelText ZelTextField_getText(ZelTextField field);
// Whether an editing session is under way.
bool ZelTextField_isActive(ZelTextField field);

#ifdef __cplusplus
}
#endif
