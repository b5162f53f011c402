// The composition's graph as data: its 23 nodes with their node classes, their ports with
// types and initial JSON texts, the trigger ports and the stateful nodes. Node and port
// indices are those the runtime core assigns at registration (registration follows these
// tables in order), so the constants below are the numbers every claim, lookup and
// transmission uses.
//
// Everything here is static and read-only; the runtime core keeps the contexts and buffers.
#pragma once

#include "ZelCompositionContext.h"
#include "ZelCompositionTypes.h"

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

// --- Indices -------------------------------------------------------------------------------

typedef enum ZelNodeIndex : unsigned long {
  ZelNode_SaveButton2 = 0,
  ZelNode_RenderLayersToWindow = 1,
  ZelNode_MakeActionButton = 2,
  ZelNode_DisplayOpenWindow = 3,
  ZelNode_GetFirstItemInList = 4,
  ZelNode_FetchData = 5,
  ZelNode_ConvertDataToText2 = 6,
  ZelNode_SplitText3 = 7,
  ZelNode_GetItemFromList = 8,
  ZelNode_MakeTextField = 9,
  ZelNode_GetItemFromList2 = 10,
  ZelNode_MakeTextField2 = 11,
  ZelNode_GetItemFromList3 = 12,
  ZelNode_MakeTextField4 = 13,
  ZelNode_MakeList = 14,
  ZelNode_MakeList2 = 15,
  ZelNode_ManuallyFirableTrigger = 16,
  ZelNode_AppendTexts2 = 17,
  ZelNode_DisplaySaveWindow = 18,
  ZelNode_HoldValue = 19,
  ZelNode_ConvertTextToData2 = 20,
  ZelNode_SaveData3 = 21,
  ZelNode_ChangeWindowSize = 22,
  ZelNode_count = 23
} ZelNodeIndex;

// Port indices, node by node in registration order: ZelPort_<Node>_<port>, and each node's
// port count ZelPort_<Node>_count. One enumeration, so that indices of different nodes compare.
typedef enum ZelPortIndex : unsigned long {
  ZelPort_SaveButton2_refresh = 0,
  ZelPort_SaveButton2_window = 1,
  ZelPort_SaveButton2_label = 2,
  ZelPort_SaveButton2_anchor = 3,
  ZelPort_SaveButton2_position = 4,
  ZelPort_SaveButton2_theme = 5,
  ZelPort_SaveButton2_updatedLayer = 6,
  ZelPort_SaveButton2_pressed = 7,
  ZelPort_SaveButton2_count = 8,
  ZelPort_RenderLayersToWindow_refresh = 0,
  ZelPort_RenderLayersToWindow_layers = 1,
  ZelPort_RenderLayersToWindow_multisampling = 2,
  ZelPort_RenderLayersToWindow_setWindowDescription = 3,
  ZelPort_RenderLayersToWindow_updatedWindow = 4,
  ZelPort_RenderLayersToWindow_count = 5,
  ZelPort_MakeActionButton_refresh = 0,
  ZelPort_MakeActionButton_window = 1,
  ZelPort_MakeActionButton_label = 2,
  ZelPort_MakeActionButton_anchor = 3,
  ZelPort_MakeActionButton_position = 4,
  ZelPort_MakeActionButton_theme = 5,
  ZelPort_MakeActionButton_updatedLayer = 6,
  ZelPort_MakeActionButton_pressed = 7,
  ZelPort_MakeActionButton_count = 8,
  ZelPort_DisplayOpenWindow_refresh = 0,
  ZelPort_DisplayOpenWindow_show = 1,
  ZelPort_DisplayOpenWindow_title = 2,
  ZelPort_DisplayOpenWindow_buttonLabel = 3,
  ZelPort_DisplayOpenWindow_fileType = 4,
  ZelPort_DisplayOpenWindow_defaultURL = 5,
  ZelPort_DisplayOpenWindow_selectMultiple = 6,
  ZelPort_DisplayOpenWindow_parentWindow = 7,
  ZelPort_DisplayOpenWindow_selectedURLs = 8,
  ZelPort_DisplayOpenWindow_canceled = 9,
  ZelPort_DisplayOpenWindow_count = 10,
  ZelPort_GetFirstItemInList_refresh = 0,
  ZelPort_GetFirstItemInList_list = 1,
  ZelPort_GetFirstItemInList_firstItem = 2,
  ZelPort_GetFirstItemInList_count = 3,
  ZelPort_FetchData_refresh = 0,
  ZelPort_FetchData_url = 1,
  ZelPort_FetchData_data = 2,
  ZelPort_FetchData_count = 3,
  ZelPort_ConvertDataToText2_refresh = 0,
  ZelPort_ConvertDataToText2_data = 1,
  ZelPort_ConvertDataToText2_text = 2,
  ZelPort_ConvertDataToText2_count = 3,
  ZelPort_SplitText3_refresh = 0,
  ZelPort_SplitText3_text = 1,
  ZelPort_SplitText3_separator = 2,
  ZelPort_SplitText3_includeEmptyParts = 3,
  ZelPort_SplitText3_splitTexts = 4,
  ZelPort_SplitText3_count = 5,
  ZelPort_GetItemFromList_refresh = 0,
  ZelPort_GetItemFromList_list = 1,
  ZelPort_GetItemFromList_which = 2,
  ZelPort_GetItemFromList_item = 3,
  ZelPort_GetItemFromList_count = 4,
  ZelPort_MakeTextField_refresh = 0,
  ZelPort_MakeTextField_renderedLayers = 1,
  ZelPort_MakeTextField_setValue = 2,
  ZelPort_MakeTextField_placeholderText = 3,
  ZelPort_MakeTextField_anchor = 4,
  ZelPort_MakeTextField_position = 5,
  ZelPort_MakeTextField_width = 6,
  ZelPort_MakeTextField_theme = 7,
  ZelPort_MakeTextField_updatedLayer = 8,
  ZelPort_MakeTextField_updatedValue = 9,
  ZelPort_MakeTextField_count = 10,
  ZelPort_GetItemFromList2_refresh = 0,
  ZelPort_GetItemFromList2_list = 1,
  ZelPort_GetItemFromList2_which = 2,
  ZelPort_GetItemFromList2_item = 3,
  ZelPort_GetItemFromList2_count = 4,
  ZelPort_MakeTextField2_refresh = 0,
  ZelPort_MakeTextField2_renderedLayers = 1,
  ZelPort_MakeTextField2_setValue = 2,
  ZelPort_MakeTextField2_placeholderText = 3,
  ZelPort_MakeTextField2_anchor = 4,
  ZelPort_MakeTextField2_position = 5,
  ZelPort_MakeTextField2_width = 6,
  ZelPort_MakeTextField2_theme = 7,
  ZelPort_MakeTextField2_updatedLayer = 8,
  ZelPort_MakeTextField2_updatedValue = 9,
  ZelPort_MakeTextField2_count = 10,
  ZelPort_GetItemFromList3_refresh = 0,
  ZelPort_GetItemFromList3_list = 1,
  ZelPort_GetItemFromList3_which = 2,
  ZelPort_GetItemFromList3_item = 3,
  ZelPort_GetItemFromList3_count = 4,
  ZelPort_MakeTextField4_refresh = 0,
  ZelPort_MakeTextField4_renderedLayers = 1,
  ZelPort_MakeTextField4_setValue = 2,
  ZelPort_MakeTextField4_placeholderText = 3,
  ZelPort_MakeTextField4_anchor = 4,
  ZelPort_MakeTextField4_position = 5,
  ZelPort_MakeTextField4_width = 6,
  ZelPort_MakeTextField4_theme = 7,
  ZelPort_MakeTextField4_updatedLayer = 8,
  ZelPort_MakeTextField4_updatedValue = 9,
  ZelPort_MakeTextField4_count = 10,
  ZelPort_MakeList_refresh = 0,
  ZelPort_MakeList_1 = 1,
  ZelPort_MakeList_2 = 2,
  ZelPort_MakeList_3 = 3,
  ZelPort_MakeList_4 = 4,
  ZelPort_MakeList_5 = 5,
  ZelPort_MakeList_list = 6,
  ZelPort_MakeList_count = 7,
  ZelPort_MakeList2_refresh = 0,
  ZelPort_MakeList2_1 = 1,
  ZelPort_MakeList2_2 = 2,
  ZelPort_MakeList2_3 = 3,
  ZelPort_MakeList2_list = 4,
  ZelPort_MakeList2_count = 5,
  ZelPort_ManuallyFirableTrigger_refresh = 0,
  ZelPort_ManuallyFirableTrigger_fire = 1,
  ZelPort_ManuallyFirableTrigger_spunOff = 2,
  ZelPort_ManuallyFirableTrigger_count = 3,
  ZelPort_AppendTexts2_refresh = 0,
  ZelPort_AppendTexts2_texts = 1,
  ZelPort_AppendTexts2_separator = 2,
  ZelPort_AppendTexts2_includeEmptyParts = 3,
  ZelPort_AppendTexts2_compositeText = 4,
  ZelPort_AppendTexts2_count = 5,
  ZelPort_DisplaySaveWindow_refresh = 0,
  ZelPort_DisplaySaveWindow_show = 1,
  ZelPort_DisplaySaveWindow_title = 2,
  ZelPort_DisplaySaveWindow_fieldLabel = 3,
  ZelPort_DisplaySaveWindow_defaultFileName = 4,
  ZelPort_DisplaySaveWindow_buttonLabel = 5,
  ZelPort_DisplaySaveWindow_fileType = 6,
  ZelPort_DisplaySaveWindow_defaultURL = 7,
  ZelPort_DisplaySaveWindow_parentWindow = 8,
  ZelPort_DisplaySaveWindow_selectedURL = 9,
  ZelPort_DisplaySaveWindow_canceled = 10,
  ZelPort_DisplaySaveWindow_count = 11,
  ZelPort_HoldValue_refresh = 0,
  ZelPort_HoldValue_update = 1,
  ZelPort_HoldValue_value = 2,
  ZelPort_HoldValue_heldValue = 3,
  ZelPort_HoldValue_count = 4,
  ZelPort_ConvertTextToData2_refresh = 0,
  ZelPort_ConvertTextToData2_text = 1,
  ZelPort_ConvertTextToData2_data = 2,
  ZelPort_ConvertTextToData2_count = 3,
  ZelPort_SaveData3_refresh = 0,
  ZelPort_SaveData3_url = 1,
  ZelPort_SaveData3_saveData = 2,
  ZelPort_SaveData3_overwriteUrl = 3,
  ZelPort_SaveData3_done = 4,
  ZelPort_SaveData3_count = 5,
  ZelPort_ChangeWindowSize_refresh = 0,
  ZelPort_ChangeWindowSize_windowDescription = 1,
  ZelPort_ChangeWindowSize_width = 2,
  ZelPort_ChangeWindowSize_height = 3,
  ZelPort_ChangeWindowSize_unit = 4,
  ZelPort_ChangeWindowSize_changedWindowDescription = 5,
  ZelPort_ChangeWindowSize_count = 6,
} ZelPortIndex;

// --- Tables --------------------------------------------------------------------------------

typedef enum ZelPortDirection : unsigned { ZelPortDirection_Input, ZelPortDirection_Output } ZelPortDirection;

// An event port carries events only (no buffer); a data port a value and, in an event, an
// event flag; a trigger port is an output through which the node class starts new events (it
// gets a serial dispatch queue). Event-only triggers have type index 16 and no buffer.
typedef enum ZelPortKind : unsigned { ZelPortKind_Event, ZelPortKind_Data, ZelPortKind_Trigger } ZelPortKind;

typedef struct ZelPortRow {
  // The port name, as "updatedValue".
  const char *name;
  // The port identifier: node identifier, a colon and the port name.
  const char *identifier;
  ZelPortDirection direction;
  ZelPortKind kind;
  ZelTypeIndex typeIndex;
  // The initial value as registered: a JSON text, or "" for the type's default.
  const char *initialJson;
} ZelPortRow;

typedef struct ZelNodeRow {
  // The node identifier, as "MakeTextField2".
  const char *identifier;
  // The node class identifier, as "zel.ui.make.text".
  const char *nodeClass;
  // Whether the node has instance data (the eight stateful nodes).
  bool isStateful;
  // The node's ports in port-index order.
  const ZelPortRow *ports;
  unsigned long portCount;
} ZelNodeRow;

// The nodes in node-index order.
extern const ZelNodeRow ZelCompositionGraph_nodes[ZelNode_count];

// Every node index 0 to 22 in order: the claim set of trigger start and stop.
extern const unsigned long ZelCompositionGraph_allNodes[ZelNode_count];

// The eight stateful nodes, in the order every instance life-cycle function visits them (the
// order of their identifiers).
enum { ZelCompositionGraph_statefulNodeCount = 8 };
extern const unsigned long ZelCompositionGraph_statefulNodes[ZelCompositionGraph_statefulNodeCount];

// The twelve trigger ports, in the order zelSetup installs their trigger functions.
typedef struct ZelTriggerRow {
  unsigned long nodeIndex;
  unsigned long portIndex;
} ZelTriggerRow;
enum { ZelCompositionGraph_triggerCount = 12 };
extern const ZelTriggerRow ZelCompositionGraph_triggers[ZelCompositionGraph_triggerCount];

// The prefix of every trigger queue label: the label is this, then the port identifier.
#define ZEL_COMPOSITION_TRIGGER_QUEUE_PREFIX "org.brisquel.composition."

// --- Lookups -------------------------------------------------------------------------------

// The node's row, borrowed (static); null for an index outside 0 to 22.
const ZelNodeRow *ZelCompositionGraph_getNode(unsigned long nodeIndex);

// The port's row, borrowed (static); null for indices outside the tables.
const ZelPortRow *ZelCompositionGraph_getPort(unsigned long nodeIndex, unsigned long portIndex);

// Finds a port by identifier in the tables (not through the runtime core). True with both
// indices written when found; false, and nothing written, otherwise (null included).
bool ZelCompositionGraph_findPort(const char *portIdentifier, unsigned long *nodeIndex, unsigned long *portIndex);

// The runtime core's context of a port, borrowed; null before the node contexts exist or for
// indices out of range.
struct ZelPortContext *ZelCompositionGraph_getPortContext(struct ZelCompositionState *state, unsigned long nodeIndex,
                                                          unsigned long portIndex);

// The port's data buffer (owned by its port context), borrowed; null for a port without one.
void *ZelCompositionGraph_getPortData(struct ZelCompositionState *state, unsigned long nodeIndex,
                                      unsigned long portIndex);

#ifdef __cplusplus
}

// The value a port buffer holds, read as T (T must match the port's type); T{} when the
// port has no buffer. Borrowed: no reference is taken.
template <typename T>
T ZelCompositionGraph_readPort(ZelCompositionState *state, unsigned long nodeIndex, unsigned long portIndex) {
  void *data = ZelCompositionGraph_getPortData(state, nodeIndex, portIndex);
  return data ? *static_cast<T *>(data) : T{};
}
#endif
