/*
 * Keeps the state of an editable text field and turns typed characters and mouse interactions into
 * edits, cursor moves and selections. ZelTextField_createTextLayer draws that state under the
 * field's layer id and keeps the text layout; ZelTextField_onRenderedLayers later finds the layer
 * by that id and uses the layout to turn a point into a character position. Typed characters count
 * only while the field is active, which a press inside its layer brings about. A press outside or
 * an ending key stops the editing, and both then run the text validator and the session callback.
 */
#include "ZelTextField.h"

#include "ZelClipboard.h"
#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelImageText.h"
#include "ZelInteraction.h"
#include "ZelList_ZelInteraction.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelLog.h"
#include "ZelRenderedLayersGeometry.h"
#include "ZelSceneObject.h"
#include "ZelTextEdit.h"
#include "ZelTextEditClipboard.h"
#include "ZelTextEditImageTextLayout.h"
#include "ZelTextEditKeys.h"
#include "ZelUiThemeRender.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

const char *ZelTextField__moduleDetails = "{\"title\":\"ZelTextField\",\"dependencies\":[\"ZelTextFieldInternal\"]}";

namespace {

// The system clipboard as the editing engine sees it.
class SystemClipboard final : public ZelTextEditClipboard {
public:
  // A null clipboard text is turned into an empty one, so the editing engine gets no null from
  // here.
  ZelText contents() const override {
    ZelText text = ZelClipboard_getContents();
    return text ? text : ZelText_make("");
  }
  // A text that isn't populated is dropped, so the clipboard keeps its earlier contents.
  void setText(ZelText text) const override {
    if (ZelText_isPopulated(text))
      ZelClipboard_setText(text);
  }
};

const SystemClipboard systemClipboard;

} // namespace

// What a ZelTextField handle points to. edit.layout points to editLayout, which is built over
// layout, so they must be let go in that order.
struct ZelTextFieldInternal {
  // Handed unchanged to validateTextInput and sessionEnded; validateCharInput gets no context.
  void *context = nullptr;
  // The state: text, placeholder, layout and editing state. The text is a plain reference:
  // the editing engine replaces it through its slot.
  ZelText text = nullptr;
  ZelHeld<ZelText> placeholder;
  ZelHeld<ZelImageTextData> layout;
  std::unique_ptr<ZelTextEditImageTextLayout> editLayout;
  STB_TexteditState edit{};
  bool hovered = false;
  bool active = false;

  // Assigned once in ZelTextField_make and put on each layer drawn, so the field can be found
  // again in the rendered layers.
  uint64_t layerId = 0;
  ZelPoint2d renderedSize{512, 512};
  double backingScaleFactor = 1;
  ZelPoint2d position{0, 0};
  double width = 1;
  ZelAnchor anchor = 5;
  ZelHeld<ZelUiTheme> theme;
  // Below 2 the field counts as one-line, and Tab and Return then end the editing.
  int64_t lineCount = 1;
  ZelTextFieldValidateCharInput validateCharInput = nullptr;
  ZelTextFieldValidateTextInput validateTextInput = nullptr;
  ZelTextFieldSessionEnded sessionEnded = nullptr;

  // Takes over the text, cut to lineCount lines. The comparison is by address, so an equal text
  // stored elsewhere still replaces the old one.
  void setText(ZelText t) {
    if (t == text)
      return;
    ZelText truncated = ZelTextEdit_truncateLines(t, static_cast<uint64_t>(lineCount));
    // Retaining comes first: if truncated were the old text, releasing first could free it.
    ZelRetain(truncated);
    ZelRelease(text);
    text = truncated;
  }

  // Ends the editing session: the validator may replace the text, then the owner hears it.
  void onLostFocus() {
    if (validateTextInput) {
      ZelText replacement = nullptr;
      if (validateTextInput(context, text, &replacement)) {
        // Lets go of the replacement at the end of the scope, after setText has taken the field's
        // own reference to the text it keeps.
        ZelHeld<ZelText> held(replacement);
        setText(replacement);
      }
    }
    // Runs whether or not the validator replaced the text, and passes the text as it stands after
    // a replacement.
    if (sessionEnded)
      sessionEnded(context, text);
  }

  // Maps a composition point into the field's "Text" child; false when the layer or the
  // child isn't in the rendered layers.
  bool textLocalPosition(ZelRenderedLayers renderedLayers, ZelPoint2d point, ZelPoint2d *local) {
    ZelHeld<ZelList_ZelSceneObject> ancestors(ZelListCreate_ZelSceneObject());
    ZelSceneObject layer = nullptr;
    if (!ZelRenderedLayers_findLayerId(renderedLayers, layerId, ancestors, &layer) || !layer)
      return false;
    ZelSceneObject textObject = nullptr;
    ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(layer);
    const uint64_t count = ZelListGetCount_ZelSceneObject(children);
    // List indexes start at 1; the loop stops at the first child named "Text".
    for (uint64_t i = 1; i <= count && !textObject; ++i) {
      ZelSceneObject child = ZelListGetValue_ZelSceneObject(children, i);
      const char *name = ZelSceneObject_getName(child);
      if (name && strcmp(name, "Text") == 0)
        textObject = child;
    }
    if (!textObject)
      return false;
    // The layer is the parent of the Text child, so it has to join its own ancestors before the
    // point is mapped back through them.
    ZelListAppendValue_ZelSceneObject(ancestors, layer);
    return ZelRenderedLayers_getInverseTransformedPoint(renderedLayers, ancestors, textObject, local, point);
  }
};

extern "C" {

ZelTextField ZelTextField_make(int64_t lineCount, void *context) {
  auto *field = new ZelTextFieldInternal;
  field->context = context;
  field->lineCount = lineCount;
  field->layerId = ZelSceneObject_getNextId();
  field->placeholder.reset(ZelText_make("Placeholder Text"));
  ZelTextEdit_initializeState(&field->edit, static_cast<int32_t>(lineCount));
  // Makes ZelTextField_free the destructor that runs when the last reference is released.
  ZelRegister(field, ZelTextField_free);
  return field;
}

// text is a plain reference and needs its own release, while delete takes care of the held
// members. edit.layout is cleared before the object it points to goes.
void ZelTextField_free(void *pointer) {
  auto *field = static_cast<ZelTextFieldInternal *>(pointer);
  ZelRelease(field->text);
  field->edit.layout = nullptr;
  field->editLayout.reset();
  delete field;
}

// The order of the tests matters: ending keys first, then characters beyond the basic plane, then
// clipboard commands, so the validator is asked only about what is left.
void ZelTextField_onTypedCharacter(ZelTextField field, ZelText typed, uint64_t modifiers) {
  if (!field || !field->active)
    return;
  // Exactly one code point: a character outside the basic plane is one key too.
  uint64_t count = 0;
  uint32_t *values = ZelText_getUtf32Values(typed, &count);
  // Frees the array on each return below, also when the count isn't 1.
  ZelFreePtr<uint32_t> heldValues(values);
  if (!values || count != 1)
    return;
  const uint32_t c = values[0];
  const bool oneLine = field->lineCount < 2;
  // Escape, keypad Enter (which types Command-C's character without a modifier), and Tab or
  // Return in a one-line field end the editing.
  if (c == ZelTextEditCode_Escape || (c == ZelTextEditCode_KeypadEnter && modifiers == ZelModifierKey_None) ||
      ((c == ZelTextEditCode_Tab || c == ZelTextEditCode_Return) && oneLine)) {
    // Cleared before the callbacks run, so ZelTextField_isActive already gives false inside them.
    field->active = false;
    field->onLostFocus();
    return;
  }
  // The editing engine holds text of the Basic Multilingual Plane only and would store a
  // character beyond it as another one (its low 16 bits): such a key is dropped instead.
  if (c > 0xffff) {
    ZEL_LOG("The character U+%X lies outside the Basic Multilingual Plane, which the text field cannot edit; "
            "it is not typed.",
            c);
    return;
  }
  if (c == ZelTextEditCode_CommandC) {
    ZelTextEdit_copy(&field->text, &field->edit, &systemClipboard);
    return;
  }
  if (c == ZelTextEditCode_CommandX) {
    ZelTextEdit_cut(&field->text, &field->edit, &systemClipboard);
    return;
  }
  if (c == ZelTextEditCode_CommandV) {
    ZelTextEdit_paste(&field->text, &field->edit, &systemClipboard);
    return;
  }
  // Codes below ZelTextEditCode_FirstPrintable go to the editing engine without asking the
  // validator.
  if (field->validateCharInput && c >= ZelTextEditCode_FirstPrintable) {
    const size_t length = ZelText_length(field->text);
    // Keeps the position within the text: for a length of 5, a selectStart of -1 gives 0 and one
    // of 9 gives 5.
    const size_t start = std::min(static_cast<size_t>(std::max(field->edit.selectStart, 0)), length);
    if (!field->validateCharInput(field->text, c, static_cast<uint16_t>(start)))
      return;
  }
  ZelTextEdit_key(&field->text, &field->edit, ZelTextEdit_makeKey(c, static_cast<uint32_t>(modifiers)));
}

// Returns true when the drawing size or scale, the hover or active state, or the cursor or
// selection may have changed, so that the layer is out of date.
bool ZelTextField_onRenderedLayers(ZelTextField field, ZelRenderedLayers renderedLayers) {
  if (!field || !renderedLayers)
    return false;
  bool changed = false;
  uint64_t w = 0, h = 0;
  float s = 1;
  if (ZelRenderedLayers_getRenderingDimensions(renderedLayers, &w, &h, &s)) {
    // The starting values count as known: a first call with 512 by 512 at scale 1 reports no
    // change.
    changed = static_cast<float>(w) != field->renderedSize.x || static_cast<float>(h) != field->renderedSize.y ||
              field->backingScaleFactor != s;
    field->renderedSize = {static_cast<float>(w), static_cast<float>(h)};
    field->backingScaleFactor = s;
  }
  ZelList_ZelInteraction interactions = ZelRenderedLayers_getInteractions(renderedLayers);
  // Without interactions nothing tells where the mouse is, so the hover and active states stay as
  // they were.
  if (!interactions)
    return changed;
  // Taken before the loop, so several interactions in one list lead to at most one onLostFocus
  // call.
  const bool wasHovered = field->hovered, wasActive = field->active;
  const uint64_t count = ZelListGetCount_ZelInteraction(interactions);
  for (uint64_t i = 1; i <= count; ++i) {
    const ZelInteraction interaction = ZelListGetValue_ZelInteraction(interactions, i);
    const bool inside = ZelRenderedLayers_isPointInLayerId(renderedLayers, field->layerId, interaction.position);
    field->hovered = inside;
    ZelPoint2d local{};
    if (interaction.type == ZelInteractionType_Press || interaction.type == ZelInteractionType_Click) {
      // Set by the layer hit alone: if the Text child can't be found, the field still becomes
      // active but the cursor stays put.
      field->active = inside;
      if (inside && field->textLocalPosition(renderedLayers, interaction.position, &local)) {
        changed = true;
        // The first click of a series places the cursor. The second and third select from that
        // cursor, to separators or to line breaks, and so don't locate the point again.
        if (interaction.clickCount == 3) {
          ZelTextEdit_selectFromCursorToSeparator(&field->text, &field->edit, ZelTextEdit_isNewLine);
        } else if (interaction.clickCount == 2) {
          ZelTextEdit_selectFromCursorToSeparator(&field->text, &field->edit, ZelTextEdit_isSeparator);
        } else if (interaction.clickCount == 1) {
          const int32_t p =
              stb_text_locate_coord(&field->edit, static_cast<float>(local.x), static_cast<float>(local.y));
          field->edit.cursor = field->edit.selectStart = field->edit.selectEnd = p;
          // As in stb_textedit, the preferred x steers moves up and down; after a click it has to
          // be taken anew from the new cursor.
          field->edit.hasPreferredX = false;
        }
      }
    } else if (interaction.type == ZelInteractionType_Drag && field->active &&
               field->textLocalPosition(renderedLayers, interaction.position, &local)) {
      // selectStart stays where the press put it: a press at 2 dragged to 6 selects 2 to 6, and
      // dragging back to 1 leaves start 2 and end 1. The point may lie outside the layer, as only
      // an active field is required.
      const int32_t p = stb_text_locate_coord(&field->edit, static_cast<float>(local.x), static_cast<float>(local.y));
      if (p != field->edit.selectEnd)
        changed = true;
      field->edit.selectEnd = field->edit.cursor = p;
    }
  }
  if (field->hovered != wasHovered || field->active != wasActive) {
    changed = true;
    // Only the step from active to inactive ends a session; a mere hover change asks for a redraw
    // and no more.
    if (wasActive && !field->active)
      field->onLostFocus();
  }
  return changed;
}

ZelLayer ZelTextField_createTextLayer(ZelTextField field) {
  if (!field)
    return nullptr;
  // The old layout goes in order of dependence: the pointer, the adapter, then the data. If
  // rendering gives no layout, edit.layout stays null.
  field->edit.layout = nullptr;
  field->editLayout.reset();
  field->layout.reset();
  ZelHeld<ZelUiTheme> theme(ZelUiTheme_getSpecificTheme(field->theme, "ZelUiThemeTextField"));
  ZelImageTextData layout = nullptr;
  ZelLayer layer = ZelUiThemeTextField_render(
      theme, field->renderedSize, field->backingScaleFactor, field->text, field->placeholder,
      static_cast<int32_t>(field->lineCount), field->edit.cursor, field->edit.selectStart, field->edit.selectEnd,
      field->position, field->width, field->anchor, field->hovered, field->active, &layout);
  if (layout) {
    // This holds the layout for as long as editLayout, which gets the plain pointer, is in use.
    field->layout.reset(layout);
    field->editLayout = std::make_unique<ZelTextEditImageTextLayout>(layout);
    field->edit.layout = field->editLayout.get();
  }
  if (layer)
    ZelLayer_setId(layer, field->layerId);
  return layer;
}

// Cuts the present text to the new count as well; raising the count later doesn't bring back lines
// already cut.
void ZelTextField_setLineCount(ZelTextField field, int64_t lineCount) {
  if (!field)
    return;
  field->lineCount = lineCount;
  field->edit.lineCount = static_cast<int32_t>(lineCount);
  // The field's reference moves to current, so the text is set anew and then let go.
  ZelText current = field->text;
  // setText ignores the text the field already holds, so the slot must be emptied for the cut to
  // happen.
  field->text = nullptr;
  field->setText(current);
  ZelRelease(current);
}

void ZelTextField_setLayerPosition(ZelTextField field, ZelPoint2d position) {
  if (field)
    field->position = position;
}

void ZelTextField_setLayerWidth(ZelTextField field, double width) {
  if (field)
    field->width = width;
}

void ZelTextField_setLayerAnchor(ZelTextField field, ZelAnchor anchor) {
  if (field)
    field->anchor = anchor;
}

void ZelTextField_setTheme(ZelTextField field, ZelUiTheme theme) {
  if (!field)
    return;
  field->theme.reset(theme);
}

// Passing the very text the field holds changes nothing and keeps the undo records. Neither the
// validators nor the session callback run for a text set here.
void ZelTextField_setText(ZelTextField field, ZelText text) {
  if (!field || text == field->text)
    return;
  field->setText(text);
  // Undo records describe the text they were made on: a text set from outside starts afresh.
  ZelTextEdit_clearHistory(&field->edit);
}

void ZelTextField_setPlaceholderText(ZelTextField field, ZelText text) {
  if (!field)
    return;
  // The field makes a placeholder text of its own from the argument; null leaves it with none.
  field->placeholder.reset(text ? ZelText_make(text) : nullptr);
}

void ZelTextField_setValidateCharInputCallback(ZelTextField field, ZelTextFieldValidateCharInput callback) {
  if (field)
    field->validateCharInput = callback;
}

void ZelTextField_setValidateTextInputCallback(ZelTextField field, ZelTextFieldValidateTextInput callback) {
  if (field)
    field->validateTextInput = callback;
}

void ZelTextField_setSessionEndedCallback(ZelTextField field, ZelTextFieldSessionEnded callback) {
  if (field)
    field->sessionEnded = callback;
}

// Gives a text made from the field's, not the field's own reference; a null field or one without
// text yields an empty text, not null.
ZelText ZelTextField_getText(ZelTextField field) {
  return ZelText_make(field && field->text ? field->text : "");
}

bool ZelTextField_isActive(ZelTextField field) {
  return field && field->active;
}

} // extern "C"
