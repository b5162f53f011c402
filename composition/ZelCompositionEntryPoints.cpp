/*
 * Builds, runs and tears down one composition for a runtime that calls plain C functions. Each
 * life-cycle entry point makes a short-lived state on its stack and hands it to the function that
 * does the work, so instances and port values outlive a call only in the node contexts. Set-up
 * must come first, then instance creation, trigger start, trigger stop, instance finalising and
 * clean-up. Instance creation gives each stateful node a box; the later steps fetch it as a slot,
 * call the node class with the state in thread-local storage, and then hold whatever instance the
 * slot contains. Starting and stopping also claim all the nodes.
 */
#include "ZelCompositionEntryPoints.h"

#include "ZelCompositionEvents.h"
#include "ZelCompositionGraph.h"
#include "ZelCompositionNodes.h"
#include "ZelCompositionPortValues.h"
#include "ZelCompositionRegistration.h"
#include "ZelDispatch.h"
#include "ZelHeap.h"
#include "ZelLayer.h"
#include "ZelLog.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"
#include "zel.layer.render.window2.h"
#include "zel.ui.make.button.h"
#include "zel.ui.make.text.h"
#include "zel.ui.open.h"
#include "zel.ui.save.h"

#include <json-c/json.h>

#include <cstdlib>
#include <string_view>

const char *zelTopLevelCompositionIdentifier = "Top";

namespace {

// In the order of ZelCompositionGraph_triggers.
const void *const triggerFunctions[ZelCompositionGraph_triggerCount] = {
    reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField__updatedValue),
    reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField__updatedLayer),
    reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeActionButton__updatedLayer),
    reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeActionButton__pressed),
    reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField2__updatedValue),
    reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField2__updatedLayer),
    reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField4__updatedLayer),
    reinterpret_cast<const void *>(Top__BrisquelzugRla__MakeTextField4__updatedValue),
    reinterpret_cast<const void *>(Top__BrisquelzugRla__RenderLayersToWindow__updatedWindow),
    reinterpret_cast<const void *>(Top__BrisquelzugRla__SaveButton2__updatedLayer),
    reinterpret_cast<const void *>(Top__BrisquelzugRla__SaveButton2__pressed),
    reinterpret_cast<const void *>(Top__BrisquelzugRla__ManuallyFirableTrigger__spunOff),
};

// The composition state of one entry point, from the process's runtime state and "Top".
class EntryPointState {
public:
  // Reads zelRuntimeState at construction, so the runtime must have published it before an entry
  // point is called.
  EntryPointState() : m_state(zelCreateCompositionState(zelRuntimeState, zelTopLevelCompositionIdentifier)) {}
  // The destructor frees the state, so a copy would free it a second time.
  EntryPointState(const EntryPointState &) = delete;
  EntryPointState &operator=(const EntryPointState &) = delete;
  ~EntryPointState() { zelFreeCompositionState(m_state); }
  ZelCompositionState *get() const { return m_state; }

private:
  ZelCompositionState *m_state;
};

// The life-cycle functions of a stateful node class.
struct StatefulClass {
  const char *identifier;
  void *(*instanceInit)(void);
  // Takes the address of the slot, not the instance, so the class can replace or clear the pointer
  // the composition keeps.
  void (*instanceFini)(void **instance);
};

// Rows are found by identifier, so their order is free. Every class named by a node in
// ZelCompositionGraph_statefulNodes needs a row here, because instance creation and finalising use
// the row they get back directly.
constexpr StatefulClass statefulClasses[] = {
    {"zel.ui.open", zel_ui_open__nodeInstanceInit, zel_ui_open__nodeInstanceFini},
    {"zel.ui.save", zel_ui_save__nodeInstanceInit, zel_ui_save__nodeInstanceFini},
    {"zel.ui.make.button", zel_ui_make_button__nodeInstanceInit, zel_ui_make_button__nodeInstanceFini},
    {"zel.ui.make.text", zel_ui_make_text__nodeInstanceInit, zel_ui_make_text__nodeInstanceFini},
    {"zel.layer.render.window2", zel_layer_render_window2__nodeInstanceInit,
     zel_layer_render_window2__nodeInstanceFini},
};

// Compares the text of the identifiers, not their addresses. A node of class "zel.ui.save" yields
// the second row; a class without a row yields null.
const StatefulClass *classOf(const ZelNodeRow &node) {
  for (const StatefulClass &c : statefulClasses)
    if (std::string_view(c.identifier) == node.nodeClass)
      return &c;
  return nullptr;
}

// Runs a class call with the state in thread-local storage.
template <typename Call> void bracketed(ZelCompositionState *state, Call call) {
  // The remove call names no state: it acts on the calling thread. Both calls must therefore run
  // on the thread that makes the class call.
  zelAddCompositionStateToThreadLocalStorage(state);
  call();
  zelRemoveCompositionStateFromThreadLocalStorage();
}

// The context's data is a ZelCompositionInstanceBox, read here as a pointer to its first member,
// the instance. Moving that member away from the front would break every class call. Callers test
// the result for null, which means the node has no instance.
void **slotOf(ZelCompositionState *state, unsigned long nodeIndex) {
  return static_cast<void **>(zelGetNodeContextInstanceData(zelGetNodeContext(state, nodeIndex)));
}

// A class call with the instance slot: the composition holds the instance the slot holds
// afterwards, so a class that replaces the instance hands the composition's reference over to
// the new one.
template <typename Call> void withSlot(ZelCompositionState *state, void **slot, Call call) {
  // The call runs before the hold because it may write a new instance into the slot: if it swaps A
  // for B, holding first would keep A and leave B without the composition's reference.
  bracketed(state, [&] { call(slot); });
  ZelCompositionInstanceBox_holdSlot(slot);
}

// The port context stores an untyped pointer, so F must be the exact signature of the function
// zelSetup installed there; the compiler cannot check it.
template <typename F> F triggerOf(ZelCompositionState *state, unsigned long nodeIndex, unsigned long portIndex) {
  const void *function =
      zelGetPortContextTriggerFunction(ZelCompositionGraph_getPortContext(state, nodeIndex, portIndex));
  return reinterpret_cast<F>(const_cast<void *>(function));
}

constexpr unsigned long textFields[] = {ZelNode_MakeTextField, ZelNode_MakeTextField2, ZelNode_MakeTextField4};
// The three text fields share their port numbering; the first one's constants serve all.
constexpr bool samePorts(unsigned long a, unsigned long b, unsigned long c) {
  return a == b && b == c;
}
// The start and stop loops use the MakeTextField constants with all three node indices. If one
// field's ports were numbered differently, they would reach the wrong port, so the build fails
// here instead.
static_assert(samePorts(ZelPort_MakeTextField_renderedLayers, ZelPort_MakeTextField2_renderedLayers,
                        ZelPort_MakeTextField4_renderedLayers) &&
              samePorts(ZelPort_MakeTextField_updatedLayer, ZelPort_MakeTextField2_updatedLayer,
                        ZelPort_MakeTextField4_updatedLayer) &&
              samePorts(ZelPort_MakeTextField_updatedValue, ZelPort_MakeTextField2_updatedValue,
                        ZelPort_MakeTextField4_updatedValue));

using LayerTrigger = void (*)(ZelLayer);
using TextTrigger = void (*)(ZelText);
using RenderedLayersTrigger = void (*)(ZelRenderedLayers);

// Claims all 23 nodes under a new event id for the scope.
class AllNodesClaim {
public:
  explicit AllNodesClaim(ZelCompositionState *state) : m_state(state) {
    // Each claim gets its own event id, so two claims made one after the other count as separate
    // events.
    zelLockNodes(state, ZelCompositionGraph_allNodes, ZelNode_count, zelGetNextEventId(state));
  }
  // A copy would unlock the same nodes twice.
  AllNodesClaim(const AllNodesClaim &) = delete;
  AllNodesClaim &operator=(const AllNodesClaim &) = delete;
  ~AllNodesClaim() { zelUnlockNodes(m_state, ZelCompositionGraph_allNodes, ZelNode_count); }

private:
  ZelCompositionState *m_state;
};

// Storage of one null entry: the published-port arrays have no entries and are never written.
char *noPublishedPorts[1] = {nullptr};

} // namespace

// --- Instance life cycle ----------------------------------------------------------------------

extern "C" void *BrisquelzugRla__nodeInstanceInit(ZelCompositionState *state) {
  for (unsigned long nodeIndex : ZelCompositionGraph_statefulNodes) {
    const ZelNodeRow &node = ZelCompositionGraph_nodes[nodeIndex];
    // The call below fills this in, and json_object_put gives the reference back. The content is
    // not read, so a replaced node starts from a fresh instance.
    json_object *nodeState = nullptr;
    if (!zelIsNodeBeingAddedOrReplaced(state, node.identifier, &nodeState))
      continue;
    ZelNodeContext *context = zelGetNodeContext(state, nodeIndex);
    const StatefulClass *nodeClass = classOf(node);
    void *instance = nullptr;
    // Uses bracketed and not withSlot, since no slot exists until the box is made below.
    bracketed(state, [&] { instance = nodeClass->instanceInit(); });
    // The box has the instance twice: as the raw pointer that class code may overwrite, and in
    // held, which owns the reference. The memory comes from malloc, so it must be released with
    // free, not delete.
    auto *box =
        new (malloc(sizeof(ZelCompositionInstanceBox))) ZelCompositionInstanceBox{instance, ZelHeld<void *>(instance)};
    zelSetNodeContextInstanceData(context, box);
    json_object_put(nodeState);
  }
  return nullptr;
}

extern "C" void BrisquelzugRla__nodeInstanceFini(ZelCompositionState *state) {
  for (unsigned long nodeIndex : ZelCompositionGraph_statefulNodes) {
    const ZelNodeRow &node = ZelCompositionGraph_nodes[nodeIndex];
    json_object *nodeState = nullptr;
    if (!zelIsNodeBeingRemovedOrReplaced(state, node.identifier, &nodeState))
      continue;
    void **slot = slotOf(state, nodeIndex);
    // Without an instance there is nothing to finalise, but the JSON reference still has to be
    // given back before moving on.
    if (!slot) {
      ZEL_LOG("%s has no instance to finalise", node.identifier);
      json_object_put(nodeState);
      continue;
    }
    const StatefulClass *nodeClass = classOf(node);
    withSlot(state, slot, [&](void **s) { nodeClass->instanceFini(s); });
    // Must follow withSlot, which has just made the box hold what instanceFini left in the slot;
    // dropped earlier, the reference would be taken again.
    ZelCompositionInstanceBox_of(slot)->held.reset();
    json_object_put(nodeState);
  }
}

// The dialog nodes' stop hook, found when their module is linked (the composition's tests run
// with stand-ins for the dialog nodes and without it).
extern "C" void ZelUiFileDialogNode_cancelOpenDialogs(void) __attribute__((weak));
// A weak function that no module defines has a null address, so the callers test the name before
// calling it.
extern "C" void ZelUiFileDialogNode_allowDialogs(void) __attribute__((weak));

extern "C" void BrisquelzugRla__nodeInstanceTriggerStart(ZelCompositionState *state) {
  if (ZelUiFileDialogNode_allowDialogs)
    ZelUiFileDialogNode_allowDialogs();
  // Held to the end of the function, so the port values read below are not being changed by
  // another event that claims those nodes.
  AllNodesClaim claim(state);
  for (unsigned long nodeIndex : textFields) {
    void **slot = slotOf(state, nodeIndex);
    // A field without an instance is skipped, and the other fields still start.
    if (!slot)
      continue;
    auto renderedLayers =
        ZelCompositionGraph_readPort<ZelRenderedLayers>(state, nodeIndex, ZelPort_MakeTextField_renderedLayers);
    auto updatedLayer = triggerOf<LayerTrigger>(state, nodeIndex, ZelPort_MakeTextField_updatedLayer);
    auto updatedValue = triggerOf<TextTrigger>(state, nodeIndex, ZelPort_MakeTextField_updatedValue);
    withSlot(state, slot, [&](void **s) {
      zel_ui_make_text__nodeInstanceTriggerStart(s, renderedLayers, updatedLayer, updatedValue);
    });
  }
  if (void **slot = slotOf(state, ZelNode_RenderLayersToWindow)) {
    auto updatedWindow = triggerOf<RenderedLayersTrigger>(state, ZelNode_RenderLayersToWindow,
                                                          ZelPort_RenderLayersToWindow_updatedWindow);
    withSlot(state, slot, [&](void **s) { zel_layer_render_window2__nodeInstanceTriggerStart(s, updatedWindow); });
  }
}

extern "C" void BrisquelzugRla__nodeInstanceTriggerStop(ZelCompositionState *state) {
  // An open file dialog holds its node's claim until it is answered: cancel it first, or the
  // claims below would wait for the user.
  if (ZelUiFileDialogNode_cancelOpenDialogs)
    ZelUiFileDialogNode_cancelOpenDialogs();
  {
    // The inner block ends this claim before the wait that follows. Workers already scheduled need
    // their trigger nodes, and the wait has no time limit, so keeping the claim would block both
    // sides for good.
    AllNodesClaim claim(state);
    for (unsigned long nodeIndex : textFields) {
      void **slot = slotOf(state, nodeIndex);
      if (!slot)
        continue;
      auto updatedLayer = triggerOf<LayerTrigger>(state, nodeIndex, ZelPort_MakeTextField_updatedLayer);
      withSlot(state, slot, [&](void **s) { zel_ui_make_text__nodeInstanceTriggerStop(s, updatedLayer); });
    }
    if (void **slot = slotOf(state, ZelNode_RenderLayersToWindow))
      withSlot(state, slot, [&](void **s) { zel_layer_render_window2__nodeInstanceTriggerStop(s); });
  }
  // Every trigger worker already scheduled has released its trigger node once the group is
  // empty; the final claim then waits for the chains they started.
  ZelDispatchGroup_wait(zelGetTriggerWorkersScheduled(state), -1);
  // Released at once by the closing brace; only the wait to obtain it matters.
  AllNodesClaim finalClaim(state);
}

// --- Entry points ---------------------------------------------------------------------------

extern "C" void zelSetup(void) {
  EntryPointState state;
  // The order matters: the graph must be registered before the contexts are built from it, and the
  // contexts must exist before values are transmitted or trigger functions installed.
  BrisquelzugRla__compositionAddNodeMetadata(state.get());
  zelInitContextForTopLevelComposition(state.get(), true, 0);
  BrisquelzugRla__compositionPerformDataOnlyTransmissions(state.get());
  // Row i of the graph's triggers receives triggerFunctions[i], so both tables must keep the same
  // order. Swapping entries 0 and 1 would put a layer function on the first field's updatedValue
  // port, where triggerOf casts it to a text trigger.
  for (unsigned long i = 0; i < ZelCompositionGraph_triggerCount; ++i) {
    const ZelTriggerRow &trigger = ZelCompositionGraph_triggers[i];
    zelSetPortContextTriggerFunction(
        ZelCompositionGraph_getPortContext(state.get(), trigger.nodeIndex, trigger.portIndex), triggerFunctions[i]);
  }
}

extern "C" void zelCleanup(void) {
  EntryPointState state;
  // The state is still alive during the teardown; its destructor frees it afterwards.
  zelFiniContextForTopLevelComposition(state.get());
}

extern "C" void zelInstanceInit(void) {
  EntryPointState state;
  BrisquelzugRla__nodeInstanceInit(state.get());
}

// Takes no claims on the nodes, so it relies on zelInstanceTriggerStop having run first.
extern "C" void zelInstanceFini(void) {
  EntryPointState state;
  BrisquelzugRla__nodeInstanceFini(state.get());
}

extern "C" void zelInstanceTriggerStart(void) {
  EntryPointState state;
  BrisquelzugRla__nodeInstanceTriggerStart(state.get());
}

extern "C" void zelInstanceTriggerStop(void) {
  EntryPointState state;
  BrisquelzugRla__nodeInstanceTriggerStop(state.get());
}

extern "C" void zelSetInputPortValue(const char *portIdentifier, const char *valueAsString) {
  EntryPointState state;
  BrisquelzugRla__compositionSetPortValue(state.get(), portIdentifier, valueAsString, 1, 1, 1, 1, 1);
}

// --- Published ports ------------------------------------------------------------------------

extern "C" unsigned int getPublishedInputPortCount(void) {
  // The counts and the six array getters below must agree: publishing a port means changing its
  // count, name, type and details together.
  return 0;
}
extern "C" unsigned int getPublishedOutputPortCount(void) {
  return 0;
}
extern "C" char **getPublishedInputPortNames(void) {
  return noPublishedPorts;
}
extern "C" char **getPublishedOutputPortNames(void) {
  return noPublishedPorts;
}
extern "C" char **getPublishedInputPortTypes(void) {
  return noPublishedPorts;
}
extern "C" char **getPublishedOutputPortTypes(void) {
  return noPublishedPorts;
}
extern "C" char **getPublishedInputPortDetails(void) {
  return noPublishedPorts;
}
extern "C" char **getPublishedOutputPortDetails(void) {
  return noPublishedPorts;
}

extern "C" char *getPublishedInputPortValue(const char *, int) {
  EntryPointState state;
  return nullptr;
}

extern "C" char *getPublishedOutputPortValue(const char *, int) {
  EntryPointState state;
  return nullptr;
}

extern "C" void setPublishedInputPortValue(const char *portName, const char *valueAsString) {
  EntryPointState state;
  BrisquelzugRla__compositionSetPublishedInputPortValue(state.get(), portName, valueAsString);
}

// Reads neither argument, so a null list with a count of 0 is accepted.
extern "C" void firePublishedInputPortEvent(const char *const *, unsigned int) {}
