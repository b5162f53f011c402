/*
 * Runs the composition's nodes: one step calls a node's class when an input has an event, a second
 * carries the resulting outputs to the nodes they feed. Three constant tables drive it: the
 * cables, a class-call wrapper per node and a rule for which outputs get an event. Values and
 * event flags live in the composition state, so execute must come first and its result goes to
 * transmit as ran. Transmit copies values into the target ports, marks them and clears the node's
 * own flags. Trigger ports bypass this path, because the class fires them itself during the call.
 */
#include "ZelCompositionNodes.h"

#include "ZelCompositionGraph.h"
#include "ZelCompositionTypes.h"
#include "ZelHeap.h"
#include "ZelLog.h"
#include "zel.data.fetch.h"
#include "zel.data.hold2.ZelText.h"
#include "zel.data.save.h"
#include "zel.layer.render.window2.h"
#include "zel.list.get.ZelText.h"
#include "zel.list.get.first.ZelText.h"
#include "zel.list.make.3.ZelText.h"
#include "zel.list.make.5.ZelLayer.h"
#include "zel.text.append.h"
#include "zel.text.split.ZelText.h"
#include "zel.type.data.text.h"
#include "zel.type.text.data.h"
#include "zel.ui.make.button.h"
#include "zel.ui.make.text.h"
#include "zel.ui.open.h"
#include "zel.ui.save.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// --- Cables ---------------------------------------------------------------------------------

constexpr ZelPortReference to(unsigned long node, unsigned long port) {
  return {node, port};
}

// The list input a layer is wired to fixes its place in the layer list: save button 1, action
// button 2, then the three text fields at 3, 4 and 5.
constexpr ZelPortReference saveButtonLayer[] = {to(ZelNode_MakeList, ZelPort_MakeList_1)};
constexpr ZelPortReference saveButtonPressed[] = {to(ZelNode_DisplayOpenWindow, ZelPort_DisplayOpenWindow_show)};
// The window's output reaches both buttons, the three fields and both dialogs. With seven targets
// this is the longest cable, and it sets maximumTargets. Targets are served in the order written
// here.
constexpr ZelPortReference updatedWindow[] = {
    to(ZelNode_SaveButton2, ZelPort_SaveButton2_window),
    to(ZelNode_MakeTextField4, ZelPort_MakeTextField4_renderedLayers),
    to(ZelNode_MakeTextField, ZelPort_MakeTextField_renderedLayers),
    to(ZelNode_MakeTextField2, ZelPort_MakeTextField2_renderedLayers),
    to(ZelNode_DisplayOpenWindow, ZelPort_DisplayOpenWindow_parentWindow),
    to(ZelNode_MakeActionButton, ZelPort_MakeActionButton_window),
    to(ZelNode_DisplaySaveWindow, ZelPort_DisplaySaveWindow_parentWindow),
};
constexpr ZelPortReference actionButtonLayer[] = {to(ZelNode_MakeList, ZelPort_MakeList_2)};
constexpr ZelPortReference actionButtonPressed[] = {to(ZelNode_DisplaySaveWindow, ZelPort_DisplaySaveWindow_show)};
constexpr ZelPortReference textFieldLayer[] = {to(ZelNode_MakeList, ZelPort_MakeList_3)};
// The three field values enter the text list at positions 1, 2 and 3, which match the fields that
// item1, item2 and item3 fill. Changing one side alone would make saved text reopen in different
// fields.
constexpr ZelPortReference textFieldValue[] = {to(ZelNode_MakeList2, ZelPort_MakeList2_1)};
constexpr ZelPortReference textField2Layer[] = {to(ZelNode_MakeList, ZelPort_MakeList_4)};
constexpr ZelPortReference textField2Value[] = {to(ZelNode_MakeList2, ZelPort_MakeList2_2)};
constexpr ZelPortReference textField4Layer[] = {to(ZelNode_MakeList, ZelPort_MakeList_5)};
constexpr ZelPortReference textField4Value[] = {to(ZelNode_MakeList2, ZelPort_MakeList2_3)};
constexpr ZelPortReference selectedURLs[] = {to(ZelNode_GetFirstItemInList, ZelPort_GetFirstItemInList_list)};
constexpr ZelPortReference firstItem[] = {to(ZelNode_FetchData, ZelPort_FetchData_url)};
constexpr ZelPortReference fetchedData[] = {to(ZelNode_ConvertDataToText2, ZelPort_ConvertDataToText2_data)};
constexpr ZelPortReference openedText[] = {to(ZelNode_SplitText3, ZelPort_SplitText3_text)};
// One split result feeds all three list readers. They share callGetItem and differ by the value in
// their own which port.
constexpr ZelPortReference splitTexts[] = {
    to(ZelNode_GetItemFromList3, ZelPort_GetItemFromList3_list),
    to(ZelNode_GetItemFromList2, ZelPort_GetItemFromList2_list),
    to(ZelNode_GetItemFromList, ZelPort_GetItemFromList_list),
};
constexpr ZelPortReference item1[] = {to(ZelNode_MakeTextField, ZelPort_MakeTextField_setValue)};
constexpr ZelPortReference item2[] = {to(ZelNode_MakeTextField2, ZelPort_MakeTextField2_setValue)};
constexpr ZelPortReference item3[] = {to(ZelNode_MakeTextField4, ZelPort_MakeTextField4_setValue)};
// This closes a loop: window to buttons and fields, their layers to the list, the list back to the
// window. The loop passes through trigger ports, so a single transmit call never runs round it.
constexpr ZelPortReference layers[] = {to(ZelNode_RenderLayersToWindow, ZelPort_RenderLayersToWindow_layers)};
constexpr ZelPortReference texts[] = {to(ZelNode_AppendTexts2, ZelPort_AppendTexts2_texts)};
// Joined text arrives at the hold node as a value, which alone gives no output event. Editing a
// field therefore goes no further than this until update fires.
constexpr ZelPortReference joinedText[] = {to(ZelNode_HoldValue, ZelPort_HoldValue_value)};
// A chosen URL does two jobs: it is the destination for the save node and the update event that
// releases the held text. That text then reaches the save node through the text-to-data node.
constexpr ZelPortReference selectedURL[] = {
    to(ZelNode_SaveData3, ZelPort_SaveData3_url),
    to(ZelNode_HoldValue, ZelPort_HoldValue_update),
};
constexpr ZelPortReference heldText[] = {to(ZelNode_ConvertTextToData2, ZelPort_ConvertTextToData2_text)};
constexpr ZelPortReference savedData[] = {to(ZelNode_SaveData3, ZelPort_SaveData3_saveData)};

// N is deduced from the array, so the target count can't drift from the list. The entry keeps a
// pointer to the array, which must therefore have static storage, as the arrays above do.
template <size_t N>
constexpr ZelCable cable(unsigned long node, unsigned long port, const ZelPortReference (&targets)[N]) {
  return {{node, port}, targets, N};
}
// Records a port that feeds nothing. transmitOutput treats such an entry like a missing one: zero
// targets, but output telemetry is still sent.
constexpr ZelCable noTargets(unsigned long node, unsigned long port) {
  return {{node, port}, nullptr, 0};
}

// Found by source port, so the order of the entries doesn't matter. A source must appear once: the
// lookup stops at the first match, and further targets belong in that entry's array.
constexpr ZelCable cables[] = {
    cable(ZelNode_SaveButton2, ZelPort_SaveButton2_updatedLayer, saveButtonLayer),
    cable(ZelNode_SaveButton2, ZelPort_SaveButton2_pressed, saveButtonPressed),
    cable(ZelNode_RenderLayersToWindow, ZelPort_RenderLayersToWindow_updatedWindow, updatedWindow),
    cable(ZelNode_MakeActionButton, ZelPort_MakeActionButton_updatedLayer, actionButtonLayer),
    cable(ZelNode_MakeActionButton, ZelPort_MakeActionButton_pressed, actionButtonPressed),
    cable(ZelNode_MakeTextField, ZelPort_MakeTextField_updatedLayer, textFieldLayer),
    cable(ZelNode_MakeTextField, ZelPort_MakeTextField_updatedValue, textFieldValue),
    cable(ZelNode_MakeTextField2, ZelPort_MakeTextField2_updatedLayer, textField2Layer),
    cable(ZelNode_MakeTextField2, ZelPort_MakeTextField2_updatedValue, textField2Value),
    cable(ZelNode_MakeTextField4, ZelPort_MakeTextField4_updatedLayer, textField4Layer),
    cable(ZelNode_MakeTextField4, ZelPort_MakeTextField4_updatedValue, textField4Value),
    noTargets(ZelNode_ManuallyFirableTrigger, ZelPort_ManuallyFirableTrigger_spunOff),
    cable(ZelNode_DisplayOpenWindow, ZelPort_DisplayOpenWindow_selectedURLs, selectedURLs),
    noTargets(ZelNode_DisplayOpenWindow, ZelPort_DisplayOpenWindow_canceled),
    cable(ZelNode_GetFirstItemInList, ZelPort_GetFirstItemInList_firstItem, firstItem),
    cable(ZelNode_FetchData, ZelPort_FetchData_data, fetchedData),
    cable(ZelNode_ConvertDataToText2, ZelPort_ConvertDataToText2_text, openedText),
    cable(ZelNode_SplitText3, ZelPort_SplitText3_splitTexts, splitTexts),
    cable(ZelNode_GetItemFromList, ZelPort_GetItemFromList_item, item1),
    cable(ZelNode_GetItemFromList2, ZelPort_GetItemFromList2_item, item2),
    cable(ZelNode_GetItemFromList3, ZelPort_GetItemFromList3_item, item3),
    cable(ZelNode_MakeList, ZelPort_MakeList_list, layers),
    cable(ZelNode_MakeList2, ZelPort_MakeList2_list, texts),
    cable(ZelNode_AppendTexts2, ZelPort_AppendTexts2_compositeText, joinedText),
    cable(ZelNode_DisplaySaveWindow, ZelPort_DisplaySaveWindow_selectedURL, selectedURL),
    noTargets(ZelNode_DisplaySaveWindow, ZelPort_DisplaySaveWindow_canceled),
    cable(ZelNode_HoldValue, ZelPort_HoldValue_heldValue, heldText),
    cable(ZelNode_ConvertTextToData2, ZelPort_ConvertTextToData2_data, savedData),
    noTargets(ZelNode_SaveData3, ZelPort_SaveData3_done),
};

// The most targets of any cable, and the most ports of any node.
constexpr size_t maximumTargets = 7;
// Both limits size arrays on the stack. execute refuses a node with more ports than this, and
// transmitOutput returns before any telemetry for a cable over its limit, so raise them when the
// graph outgrows them.
constexpr size_t maximumPorts = 16;

// --- Class calls ------------------------------------------------------------------------------

// What a class call is given: the node's port buffers and input events, its instance slot,
// its trigger functions and the flag slots the class may set.
class NodeCall {
public:
  // Borrows the state and the event array. Both must outlive the call object, which execute
  // ensures by keeping the array in its own frame.
  NodeCall(ZelCompositionState *state, unsigned long node, const bool *events)
      : m_state(state), m_node(node), m_events(events) {}

  // The value an input holds, borrowed.
  template <typename T> T in(unsigned long port) const {
    // T has to be the type the port's buffer really holds; the port index alone does not check it.
    return ZelCompositionGraph_readPort<T>(m_state, m_node, port);
  }
  // The output port's own buffer, which the class writes without taking a reference.
  template <typename T> T *slot(unsigned long port) const {
    // Writing here replaces the old bytes without releasing them. execute saves those bytes
    // beforehand and settles the references afterwards.
    return static_cast<T *>(ZelCompositionGraph_getPortData(m_state, m_node, port));
  }
  // Meaningful for inputs. execute fills in no output entries, so asking about an output port
  // gives false.
  bool event(unsigned long port) const { return m_events[port]; }
  template <typename F> F trigger(unsigned long port) const {
    // The function is stored untyped in the port context. F must match the port's payload:
    // LayerTrigger for a layer, TextTrigger for a text, EventTrigger for a port without a value.
    const void *function = zelGetPortContextTriggerFunction(ZelCompositionGraph_getPortContext(m_state, m_node, port));
    return reinterpret_cast<F>(const_cast<void *>(function));
  }
  void **instance() const {
    // The instance data is a ZelCompositionInstanceBox whose first member is the slot, so this one
    // pointer serves the class as its slot and holdSlot as the box.
    return static_cast<void **>(zelGetNodeContextInstanceData(zelGetNodeContext(m_state, m_node)));
  }

  // These start false, so a dialog class that reports nothing gives no output event unless refresh
  // is set.
  bool selected = false;
  bool canceled = false;
  // The list makers' flag slot, which no rule reads.
  bool unusedFlag = false;
  // The save node's done flag.
  bool written = false;

private:
  ZelCompositionState *m_state;
  unsigned long m_node;
  const bool *m_events;
};

using LayerTrigger = void (*)(ZelLayer);
using TextTrigger = void (*)(ZelText);
using RenderedLayersTrigger = void (*)(ZelRenderedLayers);
using EventTrigger = void (*)(void);

// The two buttons, the three text fields and the three list readers share their port numbers.
static_assert(ZelPort_SaveButton2_window == ZelPort_MakeActionButton_window &&
              ZelPort_SaveButton2_theme == ZelPort_MakeActionButton_theme &&
              ZelPort_SaveButton2_pressed == ZelPort_MakeActionButton_pressed);
// callTextField uses the MakeTextField port numbers for all three fields. If one of the compared
// ports moved, the wrapper would read the wrong buffer, so the build stops instead.
static_assert(ZelPort_MakeTextField_renderedLayers == ZelPort_MakeTextField2_renderedLayers &&
              ZelPort_MakeTextField_updatedValue == ZelPort_MakeTextField2_updatedValue &&
              ZelPort_MakeTextField_renderedLayers == ZelPort_MakeTextField4_renderedLayers &&
              ZelPort_MakeTextField_updatedValue == ZelPort_MakeTextField4_updatedValue);
static_assert(ZelPort_GetItemFromList_item == ZelPort_GetItemFromList2_item &&
              ZelPort_GetItemFromList_item == ZelPort_GetItemFromList3_item &&
              ZelPort_GetItemFromList_which == ZelPort_GetItemFromList3_which);

// Serves both button nodes. The port names are SaveButton2's, but the node index inside the call
// object decides whose buffers, instance and triggers are used.
void callButton(NodeCall &c) {
  zel_ui_make_button__nodeInstanceEvent(
      c.instance(), c.in<ZelRenderedLayers>(ZelPort_SaveButton2_window), c.in<ZelText>(ZelPort_SaveButton2_label),
      c.in<ZelAnchor>(ZelPort_SaveButton2_anchor), c.in<ZelPoint2d>(ZelPort_SaveButton2_position),
      c.in<ZelUiTheme>(ZelPort_SaveButton2_theme), c.trigger<LayerTrigger>(ZelPort_SaveButton2_updatedLayer),
      c.trigger<EventTrigger>(ZelPort_SaveButton2_pressed));
}

// The window description goes in with its event flag, because the value stays in the port between
// runs and can't show by itself whether it has just arrived.
void callWindow(NodeCall &c) {
  zel_layer_render_window2__nodeInstanceEvent(
      c.instance(), c.in<ZelList_ZelLayer>(ZelPort_RenderLayersToWindow_layers),
      c.in<ZelMultisample>(ZelPort_RenderLayersToWindow_multisampling),
      c.in<ZelWindowDescription>(ZelPort_RenderLayersToWindow_setWindowDescription),
      c.event(ZelPort_RenderLayersToWindow_setWindowDescription),
      c.trigger<RenderedLayersTrigger>(ZelPort_RenderLayersToWindow_updatedWindow));
}

// Serves the three text fields. The set value comes with its event flag, so a text newly sent by a
// list reader can be told from one left in the port by an earlier run.
void callTextField(NodeCall &c) {
  zel_ui_make_text__nodeInstanceEvent(
      c.instance(), c.in<ZelRenderedLayers>(ZelPort_MakeTextField_renderedLayers),
      c.event(ZelPort_MakeTextField_renderedLayers), c.in<ZelText>(ZelPort_MakeTextField_setValue),
      c.event(ZelPort_MakeTextField_setValue), c.in<ZelText>(ZelPort_MakeTextField_placeholderText),
      c.in<ZelAnchor>(ZelPort_MakeTextField_anchor), c.in<ZelPoint2d>(ZelPort_MakeTextField_position),
      c.in<ZelReal>(ZelPort_MakeTextField_width), c.in<ZelUiTheme>(ZelPort_MakeTextField_theme),
      c.trigger<LayerTrigger>(ZelPort_MakeTextField_updatedLayer),
      c.trigger<TextTrigger>(ZelPort_MakeTextField_updatedValue));
}

// The chosen URLs go straight into the output slot, while the two flags stay in the call object
// until outputEvent reads them under the Dialog rule.
void callOpenDialog(NodeCall &c) {
  zel_ui_open__nodeInstanceEvent(
      c.instance(), c.event(ZelPort_DisplayOpenWindow_show), c.in<ZelText>(ZelPort_DisplayOpenWindow_title),
      c.event(ZelPort_DisplayOpenWindow_title), c.in<ZelText>(ZelPort_DisplayOpenWindow_buttonLabel),
      c.event(ZelPort_DisplayOpenWindow_buttonLabel), c.in<ZelFileType>(ZelPort_DisplayOpenWindow_fileType),
      c.event(ZelPort_DisplayOpenWindow_fileType), c.in<ZelText>(ZelPort_DisplayOpenWindow_defaultURL),
      c.event(ZelPort_DisplayOpenWindow_defaultURL), c.in<ZelBoolean>(ZelPort_DisplayOpenWindow_selectMultiple),
      c.event(ZelPort_DisplayOpenWindow_selectMultiple),
      c.in<ZelRenderedLayers>(ZelPort_DisplayOpenWindow_parentWindow), c.event(ZelPort_DisplayOpenWindow_parentWindow),
      c.slot<ZelList_ZelText>(ZelPort_DisplayOpenWindow_selectedURLs), &c.selected, &c.canceled);
}

// Follows the open dialog's pattern, but the result is a single text instead of a list.
void callSaveDialog(NodeCall &c) {
  zel_ui_save__nodeInstanceEvent(
      c.instance(), c.event(ZelPort_DisplaySaveWindow_show), c.in<ZelText>(ZelPort_DisplaySaveWindow_title),
      c.event(ZelPort_DisplaySaveWindow_title), c.in<ZelText>(ZelPort_DisplaySaveWindow_fieldLabel),
      c.event(ZelPort_DisplaySaveWindow_fieldLabel), c.in<ZelText>(ZelPort_DisplaySaveWindow_defaultFileName),
      c.event(ZelPort_DisplaySaveWindow_defaultFileName), c.in<ZelText>(ZelPort_DisplaySaveWindow_buttonLabel),
      c.event(ZelPort_DisplaySaveWindow_buttonLabel), c.in<ZelFileType>(ZelPort_DisplaySaveWindow_fileType),
      c.event(ZelPort_DisplaySaveWindow_fileType), c.in<ZelText>(ZelPort_DisplaySaveWindow_defaultURL),
      c.event(ZelPort_DisplaySaveWindow_defaultURL), c.in<ZelRenderedLayers>(ZelPort_DisplaySaveWindow_parentWindow),
      c.event(ZelPort_DisplaySaveWindow_parentWindow), c.slot<ZelText>(ZelPort_DisplaySaveWindow_selectedURL),
      &c.selected, &c.canceled);
}

// No flag comes back from this class. Under PassThrough the output gets an event whenever the list
// input had one, even if the list is empty.
void callGetFirstItem(NodeCall &c) {
  zel_list_get_first_ZelText__nodeEvent(c.in<ZelList_ZelText>(ZelPort_GetFirstItemInList_list),
                                        c.slot<ZelText>(ZelPort_GetFirstItemInList_firstItem));
}

// The data must be in the slot when this returns, because execute settles the output straight
// after the call. Nodes further along therefore wait for the fetch.
void callFetch(NodeCall &c) {
  zel_data_fetch__nodeEvent(c.in<ZelText>(ZelPort_FetchData_url), c.slot<ZelData>(ZelPort_FetchData_data));
}

void callDataToText(NodeCall &c) {
  zel_type_data_text__nodeEvent(c.in<ZelData>(ZelPort_ConvertDataToText2_data),
                                c.slot<ZelText>(ZelPort_ConvertDataToText2_text));
}

void callSplit(NodeCall &c) {
  zel_text_split_ZelText__nodeEvent(c.in<ZelText>(ZelPort_SplitText3_text), c.in<ZelText>(ZelPort_SplitText3_separator),
                                    c.in<ZelBoolean>(ZelPort_SplitText3_includeEmptyParts),
                                    c.slot<ZelList_ZelText>(ZelPort_SplitText3_splitTexts));
}

// Shared by the three list readers; both the list and the which value come from the ports of the
// node being run.
void callGetItem(NodeCall &c) {
  zel_list_get_ZelText__nodeEvent(c.in<ZelList_ZelText>(ZelPort_GetItemFromList_list),
                                  c.in<ZelInteger>(ZelPort_GetItemFromList_which),
                                  c.slot<ZelText>(ZelPort_GetItemFromList_item));
}

// The five layers are passed as value and event pairs. Inputs without an event still pass the
// layer they hold, so a change to one layer doesn't lose the other four.
void callMakeLayerList(NodeCall &c) {
  zel_list_make_5_ZelLayer__nodeEvent(
      c.in<ZelLayer>(ZelPort_MakeList_1), c.event(ZelPort_MakeList_1), c.in<ZelLayer>(ZelPort_MakeList_2),
      c.event(ZelPort_MakeList_2), c.in<ZelLayer>(ZelPort_MakeList_3), c.event(ZelPort_MakeList_3),
      c.in<ZelLayer>(ZelPort_MakeList_4), c.event(ZelPort_MakeList_4), c.in<ZelLayer>(ZelPort_MakeList_5),
      c.event(ZelPort_MakeList_5), c.slot<ZelList_ZelLayer>(ZelPort_MakeList_list), &c.unusedFlag);
}

void callMakeTextList(NodeCall &c) {
  zel_list_make_3_ZelText__nodeEvent(c.in<ZelText>(ZelPort_MakeList2_1), c.event(ZelPort_MakeList2_1),
                                     c.in<ZelText>(ZelPort_MakeList2_2), c.event(ZelPort_MakeList2_2),
                                     c.in<ZelText>(ZelPort_MakeList2_3), c.event(ZelPort_MakeList2_3),
                                     c.slot<ZelList_ZelText>(ZelPort_MakeList2_list), &c.unusedFlag);
}

void callAppend(NodeCall &c) {
  zel_text_append__nodeEvent(
      c.in<ZelList_ZelText>(ZelPort_AppendTexts2_texts), c.in<ZelText>(ZelPort_AppendTexts2_separator),
      c.in<ZelBoolean>(ZelPort_AppendTexts2_includeEmptyParts), c.slot<ZelText>(ZelPort_AppendTexts2_compositeText));
}

// Refresh is not passed on. It affects this node only through the Hold rule, which then sends the
// held value again.
void callHold(NodeCall &c) {
  zel_data_hold2_ZelText__nodeEvent(c.event(ZelPort_HoldValue_update), c.in<ZelText>(ZelPort_HoldValue_value),
                                    c.event(ZelPort_HoldValue_value), c.slot<ZelText>(ZelPort_HoldValue_heldValue));
}

void callTextToData(NodeCall &c) {
  zel_type_text_data__nodeEvent(c.in<ZelText>(ZelPort_ConvertTextToData2_text),
                                c.slot<ZelData>(ZelPort_ConvertTextToData2_data));
}

// The save data comes with its event flag but the URL does not, so the class can tell newly
// arrived data from data left over, while a new URL is not marked as new.
void callSave(NodeCall &c) {
  zel_data_save__nodeEvent(c.in<ZelText>(ZelPort_SaveData3_url), c.in<ZelData>(ZelPort_SaveData3_saveData),
                           c.event(ZelPort_SaveData3_saveData), c.in<ZelInteger>(ZelPort_SaveData3_overwriteUrl),
                           &c.written);
}

// Which outputs carry an event after the node ran.
enum class OutputRule {
  // Every output: the OR of all input events.
  PassThrough,
  // heldValue: the event of refresh or of update; one on value alone gives none.
  Hold,
  // With refresh both outputs; else without show neither; else the flags the class wrote.
  Dialog,
  // done: only when the class reports that the data was written, so a failed save is not
  // announced as done.
  Written,
  // The node's outputs are trigger ports that the class fires itself.
  None,
};

// Rows are matched to nodes by position, not by name: index 5 is the sixth row and runs callFetch.
// A row inserted out of order would give later nodes the wrong class. A null call marks a node
// that execute refuses, and the port fields matter just to the Dialog rule.
struct NodeRow {
  void (*call)(NodeCall &);
  OutputRule rule;
  // The dialogs' show input and their two outputs.
  unsigned long showPort = 0;
  unsigned long selectedPort = 0;
  unsigned long canceledPort = 0;
};

// Indexed by node index; the spin-off trigger and the window-size node never run.
const NodeRow nodeRows[ZelNode_count] = {
    /* SaveButton2 */ {callButton, OutputRule::None},
    /* RenderLayersToWindow */ {callWindow, OutputRule::None},
    /* MakeActionButton */ {callButton, OutputRule::None},
    /* DisplayOpenWindow */
    {callOpenDialog, OutputRule::Dialog, ZelPort_DisplayOpenWindow_show, ZelPort_DisplayOpenWindow_selectedURLs,
     ZelPort_DisplayOpenWindow_canceled},
    /* GetFirstItemInList */ {callGetFirstItem, OutputRule::PassThrough},
    /* FetchData */ {callFetch, OutputRule::PassThrough},
    /* ConvertDataToText2 */ {callDataToText, OutputRule::PassThrough},
    /* SplitText3 */ {callSplit, OutputRule::PassThrough},
    /* GetItemFromList */ {callGetItem, OutputRule::PassThrough},
    /* MakeTextField */ {callTextField, OutputRule::None},
    /* GetItemFromList2 */ {callGetItem, OutputRule::PassThrough},
    /* MakeTextField2 */ {callTextField, OutputRule::None},
    /* GetItemFromList3 */ {callGetItem, OutputRule::PassThrough},
    /* MakeTextField4 */ {callTextField, OutputRule::None},
    /* MakeList */ {callMakeLayerList, OutputRule::PassThrough},
    /* MakeList2 */ {callMakeTextList, OutputRule::PassThrough},
    /* ManuallyFirableTrigger */ {nullptr, OutputRule::None},
    /* AppendTexts2 */ {callAppend, OutputRule::PassThrough},
    /* DisplaySaveWindow */
    {callSaveDialog, OutputRule::Dialog, ZelPort_DisplaySaveWindow_show, ZelPort_DisplaySaveWindow_selectedURL,
     ZelPort_DisplaySaveWindow_canceled},
    /* HoldValue */ {callHold, OutputRule::Hold},
    /* ConvertTextToData2 */ {callTextToData, OutputRule::PassThrough},
    /* SaveData3 */ {callSave, OutputRule::Written},
    /* ChangeWindowSize */ {nullptr, OutputRule::None},
};

// --- The engine -----------------------------------------------------------------------------

ZelPortContext *portContext(ZelCompositionState *state, unsigned long node, unsigned long port) {
  return ZelCompositionGraph_getPortContext(state, node, port);
}

// An output that the class writes and transmit serves; trigger ports are neither.
bool isPlainOutput(const ZelPortRow &port) {
  // Sending trigger ports from here as well would serve them a second time, since their workers
  // already do it.
  return port.direction == ZelPortDirection_Output && port.kind != ZelPortKind_Trigger;
}

// The value a port buffer held before the class call, kept aside to be released after it.
struct KeptValue {
  // Holds the raw bytes of one buffer, so a reference-counted type must fit in 16 bytes. Copying
  // them takes no reference; the port's existing reference moves here until it is released.
  alignas(16) unsigned char bytes[16];
};

// Decides one output's event after the class has run. anyInput is the OR of the node's input
// events, and the flags in the call object are those the class just wrote.
bool outputEvent(const NodeRow &row, const NodeCall &call, unsigned long port, bool anyInput) {
  switch (row.rule) {
  case OutputRule::PassThrough:
    return anyInput;
  case OutputRule::Hold:
    // A new value alone gives false, so the text reaches the converter and the save node on update
    // or refresh and not on each edit.
    return call.event(ZelPort_HoldValue_refresh) || call.event(ZelPort_HoldValue_update);
  case OutputRule::Dialog:
    // Refresh sends both outputs again without looking at the flags.
    if (call.event(0))
      return true;
    // The parent window input also makes a dialog run. Without this test such a run would be
    // judged by the flags, although no showing was asked for.
    if (!call.event(row.showPort))
      return false;
    // Reads as: the selected port follows the selected flag, the canceled port follows the
    // canceled flag, and another port gets false. With selected true and canceled false, just the
    // URL output fires.
    return port == row.selectedPort ? call.selected : port == row.canceledPort && call.canceled;
  case OutputRule::Written:
    return call.written;
  case OutputRule::None:
    return false;
  }
  // Reached only if the rule holds a value outside the enum.
  return false;
}

} // namespace

// A plain search through a small constant table; the pointer returned stays valid for the life of
// the program.
extern "C" const ZelCable *ZelCompositionNodes_getCable(unsigned long nodeIndex, unsigned long portIndex) {
  for (const ZelCable &c : cables)
    if (c.source.nodeIndex == nodeIndex && c.source.portIndex == portIndex)
      return &c;
  return nullptr;
}

extern "C" bool ZelCompositionNodes_execute(ZelCompositionState *state, unsigned long nodeIndex) {
  const ZelNodeRow *node = ZelCompositionGraph_getNode(nodeIndex);
  // The order of the tests matters: the node lookup rejects an index out of range before that
  // index is used on nodeRows.
  if (!node || !nodeRows[nodeIndex].call || node->portCount > maximumPorts)
    return false;
  const NodeRow &row = nodeRows[nodeIndex];

  // Starts all false, and the loop below writes input entries only.
  std::array<bool, maximumPorts> events{};
  bool anyInput = false;
  for (unsigned long p = 0; p < node->portCount; ++p) {
    if (node->ports[p].direction != ZelPortDirection_Input)
      continue;
    events[p] = zelGetPortContextEvent(portContext(state, nodeIndex, p));
    anyInput = anyInput || events[p];
  }
  // Leaves before telemetry and before the class call, so a node reached without an event leaves
  // no trace.
  if (!anyInput)
    return false;

  NodeCall call(state, nodeIndex, events.data());
  void **instanceSlot = node->isStateful ? call.instance() : nullptr;
  if (node->isStateful && !instanceSlot) {
    // The class can't run without its instance (the instances are made after set-up).
    ZEL_LOG("%s has no instance yet", node->identifier);
    // The input events stay set, because transmit does nothing when ran is false. A later run can
    // still act on them once the instance exists.
    return false;
  }

  // Comes after the last early return, so a started message is matched by the finished message
  // below.
  zelSendNodeExecutionStarted(state, node->identifier);

  // Left uninitialised on purpose: the loops before and after the call use the same test, a plain
  // output of a reference-counted type, so just the filled entries are released.
  std::array<KeptValue, maximumPorts> kept;
  for (unsigned long p = 0; p < node->portCount; ++p) {
    const ZelCompositionType *type = ZelCompositionTypes_get(node->ports[p].typeIndex);
    if (isPlainOutput(node->ports[p]) && type && type->isReferenceCounted)
      memcpy(kept[p].bytes, ZelCompositionGraph_getPortData(state, nodeIndex, p), type->bufferSize);
  }

  // The trigger functions take no state argument, so the composition has to be found through the
  // thread while the class runs. It is removed right after the call, so later work on this thread
  // doesn't see it.
  zelAddCompositionStateToThreadLocalStorage(state);
  row.call(call);
  zelRemoveCompositionStateFromThreadLocalStorage();

  for (unsigned long p = 0; p < node->portCount; ++p) {
    const ZelPortRow &port = node->ports[p];
    if (!isPlainOutput(port))
      continue;
    // Written for false as well as true, so a flag from an earlier run can't survive.
    zelSetPortContextEvent(portContext(state, nodeIndex, p), outputEvent(row, call, p, anyInput));
    const ZelCompositionType *type = ZelCompositionTypes_get(port.typeIndex);
    if (type && type->isReferenceCounted) {
      // The new value first: the class may have written the value it found there.
      type->retain(ZelCompositionGraph_getPortData(state, nodeIndex, p));
      // With an unchanged value whose count is 1, retaining first gives 1, 2, 1. Releasing first
      // would reach 0 and could free the value still in the port.
      type->release(kept[p].bytes);
    }
  }
  // The class may have put another instance in its slot, so the reference is brought up to date
  // after the call. Nodes without state have a null slot pointer and skip this.
  if (instanceSlot)
    ZelCompositionInstanceBox_holdSlot(instanceSlot);

  zelSendNodeExecutionFinished(state, node->identifier);
  return true;
}

extern "C" void ZelCompositionNodes_transmitOutput(ZelCompositionState *state, unsigned long nodeIndex,
                                                   unsigned long portIndex) {
  const ZelPortRow *port = ZelCompositionGraph_getPort(nodeIndex, portIndex);
  if (!port)
    return;
  // A port without a table entry counts as having zero targets, so its output telemetry is still
  // sent.
  const ZelCable *cable = ZelCompositionNodes_getCable(nodeIndex, portIndex);
  const unsigned long targetCount = cable ? cable->targetCount : 0;
  if (targetCount > maximumTargets)
    return;
  // An event-only port has no value. The null pointer then keeps every target from receiving data
  // and every summary from being made.
  const ZelCompositionType *type = ZelCompositionTypes_get(port->typeIndex);
  void *value = type ? ZelCompositionGraph_getPortData(state, nodeIndex, portIndex) : nullptr;

  // Which targets carry data, and which of those a listener wants the data of.
  std::array<bool, maximumTargets> carriesData{};
  std::array<bool, maximumTargets> wantsData{};
  bool sendData = false;
  if (value) {
    for (unsigned long t = 0; t < targetCount; ++t) {
      const ZelPortRow *target = ZelCompositionGraph_getPort(cable->targets[t].nodeIndex, cable->targets[t].portIndex);
      // A data output may feed an event-only target. That target gets its flag and telemetry, but
      // no value is copied.
      carriesData[t] = target && target->typeIndex != ZelTypeIndex_Event;
      if (carriesData[t]) {
        wantsData[t] = zelShouldSendPortDataTelemetry(state, target->identifier);
        sendData = sendData || wantsData[t];
      }
    }
    // Asked separately from the targets: a listener on the source port alone is enough to need the
    // summary.
    if (zelShouldSendPortDataTelemetry(state, port->identifier))
      sendData = true;
  }
  // sendData can be true only when value is non-null, which also means type is non-null. The
  // summary is made once here and shared by all the messages below.
  char *summary = sendData ? type->getSummary(value) : nullptr;
  zelSendOutputPortsUpdated(state, port->identifier, true, sendData, summary);

  for (unsigned long t = 0; t < targetCount; ++t) {
    const ZelPortReference &to = cable->targets[t];
    const ZelPortRow *target = ZelCompositionGraph_getPort(to.nodeIndex, to.portIndex);
    if (!target)
      continue;
    // Copying takes a reference for the target, so source and target can later change or release
    // their values independently.
    if (carriesData[t])
      ZelCompositionTypes_copyValue(port->typeIndex, ZelCompositionGraph_getPortData(state, to.nodeIndex, to.portIndex),
                                    value);
    zelSetPortContextEvent(portContext(state, to.nodeIndex, to.portIndex), true);
    // A summary may exist because another port wanted it. If the first of two targets is listened
    // to and the second is not, the first message carries the summary and the second gets null.
    zelSendInputPortsUpdated(state, target->identifier, true, wantsData[t], wantsData[t] ? summary : nullptr);
  }
  // The summary belongs to this function and is freed after the last message that uses it; freeing
  // null does nothing.
  free(summary);
}

extern "C" void ZelCompositionNodes_transmit(ZelCompositionState *state, unsigned long nodeIndex, bool ran) {
  const ZelNodeRow *node = ZelCompositionGraph_getNode(nodeIndex);
  // Returning before the reset matters: a node that did not run keeps its pending input events.
  if (!ran || !node)
    return;
  for (unsigned long p = 0; p < node->portCount; ++p)
    if (isPlainOutput(node->ports[p]) && zelGetPortContextEvent(portContext(state, nodeIndex, p)))
      ZelCompositionNodes_transmitOutput(state, nodeIndex, p);
  // Must come last, because the loop reads the output flags it clears. Clearing the inputs too
  // stops the same events from running the node again on the next execute.
  zelResetNodeContextEvents(zelGetNodeContext(state, nodeIndex));
}

// --- The named steps ------------------------------------------------------------------------

#define ZEL_NODE_STEPS(Node)                                                                                           \
  extern "C" bool Node##__execute(ZelCompositionState *state, uint64_t, uint64_t) {                                    \
    return ZelCompositionNodes_execute(state, ZelNode_##Node);                                                         \
  }                                                                                                                    \
  extern "C" void Node##__transmit(ZelCompositionState *state, bool ran) {                                             \
    ZelCompositionNodes_transmit(state, ZelNode_##Node, ran);                                                          \
  }

// Each line defines both steps for one node, pasting the name onto ZelNode_ to get its index. The
// spin-off trigger and window-size nodes have no class call and so no line here.
ZEL_NODE_STEPS(SaveButton2)
ZEL_NODE_STEPS(RenderLayersToWindow)
ZEL_NODE_STEPS(MakeActionButton)
ZEL_NODE_STEPS(DisplayOpenWindow)
ZEL_NODE_STEPS(GetFirstItemInList)
ZEL_NODE_STEPS(FetchData)
ZEL_NODE_STEPS(ConvertDataToText2)
ZEL_NODE_STEPS(SplitText3)
ZEL_NODE_STEPS(GetItemFromList)
ZEL_NODE_STEPS(MakeTextField)
ZEL_NODE_STEPS(GetItemFromList2)
ZEL_NODE_STEPS(MakeTextField2)
ZEL_NODE_STEPS(GetItemFromList3)
ZEL_NODE_STEPS(MakeTextField4)
ZEL_NODE_STEPS(MakeList)
ZEL_NODE_STEPS(MakeList2)
ZEL_NODE_STEPS(AppendTexts2)
ZEL_NODE_STEPS(DisplaySaveWindow)
ZEL_NODE_STEPS(HoldValue)
ZEL_NODE_STEPS(ConvertTextToData2)
ZEL_NODE_STEPS(SaveData3)
