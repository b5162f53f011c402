/*
 * Turns each firing of a trigger port into an event and carries it through the graph. Constant
 * tables describe the triggers and their chains of node steps, and a small engine interprets them:
 * fire queues a worker, work claims nodes and stores the fired value, and runChain walks the
 * steps. The exported functions at the end only pick a table row, or a row and a chain index, for
 * that engine. Claims move along with the event: a node is claimed before anything is written to
 * it and released once its own output has been transmitted.
 */
#include "ZelCompositionEvents.h"

#include "ZelCompositionEntryPoints.h"
#include "ZelCompositionGraph.h"
#include "ZelCompositionNodes.h"
#include "ZelCompositionTypes.h"
#include "ZelDispatch.h"
#include "ZelHeap.h"
#include "ZelLog.h"

#include <cstdlib>
#include <cstring>

namespace {

// --- Tables ---------------------------------------------------------------------------------

// One node step: execute, then the claims of the nodes the node feeds in this event, then
// transmit, then the release of the node's own claim.
struct NodeStep {
  // Must already be claimed for the event when the step starts, by the trigger's claim set or an
  // earlier step, because runChain releases it at the end.
  unsigned long nodeIndex;
  ZelNodeExecuteFunction execute;
  ZelNodeTransmitFunction transmit;
  const unsigned long *claims;
  unsigned long claimCount;
};

// An ordered run of steps within one worker call. A chain is known by its index in its trigger's
// array and upstream holds such indexes, so reordering an array means changing the upstream lists,
// inlineChain and the indexes in the chain workers together.
struct Chain {
  const NodeStep *steps;
  unsigned long stepCount;
  const unsigned long *upstream;
  unsigned long upstreamCount;
  // Null for the chain that the trigger worker runs itself.
  void (*worker)(void *context);
};

// nodeIndex and portIndex also select the port's row in the graph tables, and the type found there
// decides whether a value is boxed.
struct Trigger {
  unsigned long nodeIndex;
  unsigned long portIndex;
  void (*worker)(void *context);
  int minThreads;
  // The number of this event's chains that can run side by side: 7 for the window trigger, whose
  // chains are independent, 3 for the Open road, whose field chains all wait for chain 0, and 1
  // for the Save road, whose chains follow one another.
  int maxThreads;
  // Null: the trigger node alone, with the single-node claim.
  const unsigned long *claimSet;
  unsigned long claimCount;
  const Chain *chains;
  unsigned long chainCount;
  // Has to be the chain with a null worker and no upstream, since runChains starts it directly and
  // waits for nothing.
  unsigned long inlineChain;
  // The updated-window trigger schedules its other chains before it runs its own.
  bool schedulesBeforeInlineChain;
  bool spinsOff;
};

// Expands to three arguments before step is called: ZEL_STEP(MakeList) becomes ZelNode_MakeList,
// MakeList__execute, MakeList__transmit. A claim array can follow as the fourth.
#define ZEL_STEP(Node) ZelNode_##Node, Node##__execute, Node##__transmit

// The array reference lets N be deduced, so the count always fits the array. Only the pointer is
// kept, so the array must outlive the step, as the namespace constants below do.
template <size_t N>
constexpr NodeStep step(unsigned long node, ZelNodeExecuteFunction execute, ZelNodeTransmitFunction transmit,
                        const unsigned long (&claims)[N]) {
  return {node, execute, transmit, claims, N};
}
constexpr NodeStep step(unsigned long node, ZelNodeExecuteFunction execute, ZelNodeTransmitFunction transmit) {
  return {node, execute, transmit, nullptr, 0};
}
template <size_t S> constexpr Chain chain(const NodeStep (&steps)[S], void (*worker)(void *) = nullptr) {
  return {steps, S, nullptr, 0, worker};
}
template <size_t S, size_t U>
constexpr Chain chain(const NodeStep (&steps)[S], const unsigned long (&upstream)[U], void (*worker)(void *)) {
  return {steps, S, upstream, U, worker};
}

// Claims taken inside the chains.
constexpr unsigned long claimWindow[] = {ZelNode_RenderLayersToWindow};
constexpr unsigned long claimAppend[] = {ZelNode_AppendTexts2};
constexpr unsigned long claimHold[] = {ZelNode_HoldValue};
constexpr unsigned long claimGetFirst[] = {ZelNode_GetFirstItemInList};
constexpr unsigned long claimFetch[] = {ZelNode_FetchData};
constexpr unsigned long claimDataToText[] = {ZelNode_ConvertDataToText2};
constexpr unsigned long claimSplit[] = {ZelNode_SplitText3};
// SplitText3 claims all three item nodes and all three field nodes in one call, before the road
// forks. Each item step then claims its field again with the same event id, and the field's own
// step releases it once.
constexpr unsigned long claimItemsAndFields[] = {ZelNode_GetItemFromList,  ZelNode_MakeTextField,
                                                 ZelNode_GetItemFromList2, ZelNode_MakeTextField2,
                                                 ZelNode_GetItemFromList3, ZelNode_MakeTextField4};
constexpr unsigned long claimField[] = {ZelNode_MakeTextField};
constexpr unsigned long claimField2[] = {ZelNode_MakeTextField2};
constexpr unsigned long claimField4[] = {ZelNode_MakeTextField4};
constexpr unsigned long claimSaveRoad[] = {ZelNode_HoldValue, ZelNode_ConvertTextToData2, ZelNode_SaveData3};
constexpr unsigned long claimTextToData[] = {ZelNode_ConvertTextToData2};
constexpr unsigned long claimSave[] = {ZelNode_SaveData3};

constexpr unsigned long afterChain0[] = {0};
constexpr unsigned long afterChains0And1[] = {0, 1};

// updatedLayer: MakeList, then the window.
constexpr NodeStep layerSteps[] = {step(ZEL_STEP(MakeList), claimWindow), step(ZEL_STEP(RenderLayersToWindow))};
constexpr Chain layerChains[] = {chain(layerSteps)};

// updatedValue: the three texts joined and held.
constexpr NodeStep valueSteps[] = {step(ZEL_STEP(MakeList2), claimAppend), step(ZEL_STEP(AppendTexts2), claimHold),
                                   step(ZEL_STEP(HoldValue))};
constexpr Chain valueChains[] = {chain(valueSteps)};

// SaveButton2:pressed, the Open road: the dialog, the file read and split, then one chain per field.
constexpr NodeStep openSteps[] = {
    step(ZEL_STEP(DisplayOpenWindow), claimGetFirst), step(ZEL_STEP(GetFirstItemInList), claimFetch),
    step(ZEL_STEP(FetchData), claimDataToText),       step(ZEL_STEP(ConvertDataToText2), claimSplit),
    step(ZEL_STEP(SplitText3), claimItemsAndFields),
};
constexpr NodeStep openItem3Steps[] = {step(ZEL_STEP(GetItemFromList3), claimField4), step(ZEL_STEP(MakeTextField4))};
constexpr NodeStep openItem2Steps[] = {step(ZEL_STEP(GetItemFromList2), claimField2), step(ZEL_STEP(MakeTextField2))};
constexpr NodeStep openItem1Steps[] = {step(ZEL_STEP(GetItemFromList), claimField), step(ZEL_STEP(MakeTextField))};
// Chains 1 to 3 need only chain 0 and touch separate node pairs (12 and 13, 10 and 11, 8 and 9),
// so they can overlap.
constexpr Chain openChains[] = {
    chain(openSteps),
    chain(openItem3Steps, afterChain0, SaveButton2__pressed__GetItemFromList3__worker),
    chain(openItem2Steps, afterChain0, SaveButton2__pressed__GetItemFromList2__worker),
    chain(openItem1Steps, afterChain0, SaveButton2__pressed__GetItemFromList__worker),
};

// RenderLayersToWindow:updatedWindow: every widget node takes the new window, each on its own chain.
constexpr NodeStep windowSaveButtonSteps[] = {step(ZEL_STEP(SaveButton2))};
constexpr NodeStep windowField4Steps[] = {step(ZEL_STEP(MakeTextField4))};
constexpr NodeStep windowField2Steps[] = {step(ZEL_STEP(MakeTextField2))};
constexpr NodeStep windowFieldSteps[] = {step(ZEL_STEP(MakeTextField))};
constexpr NodeStep windowActionButtonSteps[] = {step(ZEL_STEP(MakeActionButton))};
constexpr NodeStep windowSaveDialogSteps[] = {step(ZEL_STEP(DisplaySaveWindow))};
constexpr NodeStep windowOpenDialogSteps[] = {step(ZEL_STEP(DisplayOpenWindow))};
// No step here has claims of its own, because updatedWindowClaims already covers all seven target
// nodes.
constexpr Chain windowChains[] = {
    chain(windowSaveButtonSteps, RenderLayersToWindow__updatedWindow__SaveButton2__worker),
    chain(windowField4Steps, RenderLayersToWindow__updatedWindow__MakeTextField4__worker),
    chain(windowField2Steps, RenderLayersToWindow__updatedWindow__MakeTextField2__worker),
    chain(windowFieldSteps, RenderLayersToWindow__updatedWindow__MakeTextField__worker),
    chain(windowActionButtonSteps, RenderLayersToWindow__updatedWindow__MakeActionButton__worker),
    chain(windowSaveDialogSteps, RenderLayersToWindow__updatedWindow__DisplaySaveWindow__worker),
    chain(windowOpenDialogSteps),
};

// MakeActionButton:pressed, the Save road: the dialog, the held text as data, then the save
// once both the URL and the data have arrived.
constexpr NodeStep saveDialogSteps[] = {step(ZEL_STEP(DisplaySaveWindow), claimSaveRoad)};
constexpr NodeStep saveDataSteps[] = {step(ZEL_STEP(HoldValue), claimTextToData),
                                      step(ZEL_STEP(ConvertTextToData2), claimSave)};
constexpr NodeStep saveFileSteps[] = {step(ZEL_STEP(SaveData3))};
constexpr Chain saveChains[] = {
    chain(saveDialogSteps),
    chain(saveDataSteps, afterChain0, MakeActionButton__pressed__HoldValue__worker),
    chain(saveFileSteps, afterChains0And1, MakeActionButton__pressed__SaveData3__worker),
};

// Claim sets of the triggers, ascending.
constexpr unsigned long saveButtonLayerClaims[] = {0, 1, 14};
// The numbers are node indexes, that is, row positions in ZelCompositionGraph_nodes. Here 0 is
// SaveButton2, released by work, and 3 is DisplayOpenWindow, released by its own step in chain 0.
constexpr unsigned long saveButtonPressedClaims[] = {0, 3};
// Node 1 is the trigger node and the other seven are the targets, one per chain, so every widget
// is held before the new window is transmitted.
constexpr unsigned long updatedWindowClaims[] = {0, 1, 2, 3, 9, 11, 13, 18};
// The layer sets hold the window node, 1, along with MakeList, 14. MakeList's step claims 1 again
// for the same event, and the window's own step releases it.
constexpr unsigned long actionButtonLayerClaims[] = {1, 2, 14};
constexpr unsigned long actionButtonPressedClaims[] = {2, 18};
constexpr unsigned long fieldLayerClaims[] = {1, 9, 14};
constexpr unsigned long fieldValueClaims[] = {9, 15};
constexpr unsigned long field2LayerClaims[] = {1, 11, 14};
constexpr unsigned long field2ValueClaims[] = {11, 15};
constexpr unsigned long field4LayerClaims[] = {1, 13, 14};
constexpr unsigned long field4ValueClaims[] = {13, 15};

template <size_t C, size_t N>
constexpr Trigger trigger(unsigned long node, unsigned long port, void (*worker)(void *), int maxThreads,
                          const unsigned long (&claims)[C], const Chain (&chains)[N]) {
  return {node, port, worker, 1, maxThreads, claims, C, chains, N, 0, false, false};
}

constexpr Trigger saveButtonLayer =
    trigger(ZelNode_SaveButton2, ZelPort_SaveButton2_updatedLayer, BrisquelzugRla__SaveButton2__updatedLayer, 1,
            saveButtonLayerClaims, layerChains);
constexpr Trigger saveButtonPressed =
    trigger(ZelNode_SaveButton2, ZelPort_SaveButton2_pressed, BrisquelzugRla__SaveButton2__pressed, 3,
            saveButtonPressedClaims, openChains);
// Starts from the common row and changes two fields, with the lambda keeping the result constexpr.
// No window chain depends on another, so six can be queued before the seventh, index 6, runs
// inline.
constexpr Trigger updatedWindow = [] {
  Trigger t = trigger(ZelNode_RenderLayersToWindow, ZelPort_RenderLayersToWindow_updatedWindow,
                      BrisquelzugRla__RenderLayersToWindow__updatedWindow, 7, updatedWindowClaims, windowChains);
  t.inlineChain = 6;
  t.schedulesBeforeInlineChain = true;
  return t;
}();
constexpr Trigger actionButtonLayer =
    trigger(ZelNode_MakeActionButton, ZelPort_MakeActionButton_updatedLayer,
            BrisquelzugRla__MakeActionButton__updatedLayer, 1, actionButtonLayerClaims, layerChains);
constexpr Trigger actionButtonPressed =
    trigger(ZelNode_MakeActionButton, ZelPort_MakeActionButton_pressed, BrisquelzugRla__MakeActionButton__pressed, 1,
            actionButtonPressedClaims, saveChains);
constexpr Trigger fieldLayer = trigger(ZelNode_MakeTextField, ZelPort_MakeTextField_updatedLayer,
                                       BrisquelzugRla__MakeTextField__updatedLayer, 1, fieldLayerClaims, layerChains);
constexpr Trigger fieldValue = trigger(ZelNode_MakeTextField, ZelPort_MakeTextField_updatedValue,
                                       BrisquelzugRla__MakeTextField__updatedValue, 1, fieldValueClaims, valueChains);
constexpr Trigger field2Layer =
    trigger(ZelNode_MakeTextField2, ZelPort_MakeTextField2_updatedLayer, BrisquelzugRla__MakeTextField2__updatedLayer,
            1, field2LayerClaims, layerChains);
constexpr Trigger field2Value =
    trigger(ZelNode_MakeTextField2, ZelPort_MakeTextField2_updatedValue, BrisquelzugRla__MakeTextField2__updatedValue,
            1, field2ValueClaims, valueChains);
constexpr Trigger field4Layer =
    trigger(ZelNode_MakeTextField4, ZelPort_MakeTextField4_updatedLayer, BrisquelzugRla__MakeTextField4__updatedLayer,
            1, field4LayerClaims, layerChains);
constexpr Trigger field4Value =
    trigger(ZelNode_MakeTextField4, ZelPort_MakeTextField4_updatedValue, BrisquelzugRla__MakeTextField4__updatedValue,
            1, field4ValueClaims, valueChains);
constexpr Trigger spunOff = {ZelNode_ManuallyFirableTrigger,
                             ZelPort_ManuallyFirableTrigger_spunOff,
                             BrisquelzugRla__ManuallyFirableTrigger__spunOff,
                             1,
                             1,
                             nullptr,
                             0,
                             nullptr,
                             0,
                             0,
                             false,
                             true};

// --- Contexts -------------------------------------------------------------------------------

// Laid out as the runtime core makes it from the three words.
struct TriggerWorkerContext {
  ZelCompositionState *state;
  // Null for an event-only trigger. Otherwise a bitwise copy that owns one reference, which moves
  // into the port or is released when the composition is paused.
  void *valueBox;
  uint64_t *eventIdBox;
};

// Shared by the chains of one event; registered with the heap, made in malloc'ed memory and
// destroyed by zelFreeChainWorkerContext.
struct ChainWorkerContext {
  // Keeps the state alive for chain workers that outlast work, which drops its own reference after
  // the inline chain.
  ZelHeld<ZelCompositionState *> state;
  ZelFreePtr<uint64_t> eventIdBox;
};

// The port type of a value trigger; null for an event-only trigger.
const ZelCompositionType *valueTypeOf(const Trigger &t) {
  const ZelPortRow *port = ZelCompositionGraph_getPort(t.nodeIndex, t.portIndex);
  return port ? ZelCompositionTypes_get(port->typeIndex) : nullptr;
}

// --- The engine -----------------------------------------------------------------------------

void fire(const Trigger &t, const void *value) {
  // Not yet registered with the heap, so the early exit has to free it explicitly. Once registered
  // below, it is freed through its reference count.
  ZelCompositionState *state = zelCreateCompositionState(zelRuntimeState, zelTopLevelCompositionIdentifier);
  ZelDispatchQueue *queue =
      zelGetPortContextTriggerQueue(zelGetNodeContextPortContext(zelGetNodeContext(state, t.nodeIndex), t.portIndex));
  if (!queue) {
    // Fired before set-up or after clean-up: there is no port to carry the event.
    const ZelPortRow *port = ZelCompositionGraph_getPort(t.nodeIndex, t.portIndex);
    ZEL_LOG("%s fired while the composition has no node contexts", port ? port->identifier : "A trigger");
    zelFreeCompositionState(state);
    return;
  }
  ZelRegisterF(state, free, nullptr, 0, nullptr, nullptr);
  // This reference travels with the worker context, and work gives it back as its last act.
  ZelRetain(state);
  // Entered before the worker is queued, so the group already counts it if it starts at once. Both
  // paths through work leave the group again.
  ZelDispatchGroup_enter(zelGetTriggerWorkersScheduled(state));
  uint64_t eventId = zelGetNextEventId(state);

  void *valueBox = nullptr;
  if (const ZelCompositionType *type = valueTypeOf(t)) {
    // The caller only lends the value, so a reference is taken before the bits are copied and this
    // call returns.
    type->retain(value);
    valueBox = malloc(type->bufferSize);
    memcpy(valueBox, value, type->bufferSize);
  }
  if (t.spinsOff)
    zelSpunOffExecutingEvent(zelGetCompositionContext(state), eventId);

  auto *eventIdBox = static_cast<uint64_t *>(malloc(sizeof(uint64_t)));
  *eventIdBox = eventId;
  void *context = zelCreateTriggerWorkerContext(state, valueBox, eventIdBox);
  zelScheduleTriggerWorker(state, queue, context, t.worker, t.minThreads, t.maxThreads, eventId, t.chainCount);
}

// Hands claims forward along the chain. For the value chain, node 15 executes, 17 is claimed, 15
// transmits and is released; 17 then does the same towards 19, which ends the chain without
// claiming anything.
void runChain(ZelCompositionState *state, uint64_t eventId, const Chain &c, unsigned long chainIndex) {
  for (unsigned long s = 0; s < c.stepCount; ++s) {
    const NodeStep &node = c.steps[s];
    // The result goes to transmit and does not end the loop: stopping here would leave this node
    // and the later ones claimed, since this loop is what releases them.
    bool ran = node.execute(state, eventId, chainIndex);
    // Comes before the transmit because that is when the event reaches these nodes. With a
    // claimCount of 0 neither call is made.
    if (node.claimCount == 1)
      zelLockNode(state, node.claims[0], eventId);
    else if (node.claimCount > 1)
      zelLockNodes(state, node.claims, node.claimCount, eventId);
    node.transmit(state, ran);
    zelUnlockNode(state, node.nodeIndex);
  }
}

void schedule(ZelCompositionState *state, uint64_t eventId, const Trigger &t, unsigned long chainIndex,
              ChainWorkerContext *context) {
  const Chain &c = t.chains[chainIndex];
  // The scheduler gets a heap copy, which is not freed here. At least one element is allocated,
  // since malloc of zero bytes may return null, and the copy is skipped for an empty list, whose
  // source pointer is null.
  auto *upstream =
      static_cast<unsigned long *>(malloc(sizeof(unsigned long) * (c.upstreamCount ? c.upstreamCount : 1)));
  if (c.upstreamCount)
    memcpy(upstream, c.upstream, sizeof(unsigned long) * c.upstreamCount);
  // Taken before the worker is queued, because the worker could otherwise finish and drop its
  // reference first.
  ZelRetain(context);
  zelScheduleChainWorker(state, ZelDispatch_getGlobalQueue(0), context, c.worker, 1, 1, eventId, chainIndex, upstream,
                         c.upstreamCount);
}

void runChains(ZelCompositionState *state, uint64_t eventId, const Trigger &t) {
  // A second box is needed: the trigger context goes away with its own box at the end of work,
  // while chain workers may still be running.
  auto *eventIdBox = static_cast<uint64_t *>(malloc(sizeof(uint64_t)));
  *eventIdBox = eventId;
  auto *context = new (malloc(sizeof(ChainWorkerContext)))
      ChainWorkerContext{ZelHeld<ZelCompositionState *>(state), ZelFreePtr<uint64_t>(eventIdBox)};
  // For the window trigger, seven references are taken in all: one by the guard below and six by
  // schedule. The guard also stops an early worker from freeing the context while the loop is
  // still scheduling the others.
  ZelRegisterF(context, zelFreeChainWorkerContext, nullptr, 0, nullptr, nullptr);
  // The inline chain's reference; each scheduled chain takes one of its own.
  ZelRetainGuard inlineChainHold(context);

  const unsigned long inlineChain = t.inlineChain;
  zelGrantThreadsToChain(state, 1, 1, eventId, inlineChain);
  if (t.schedulesBeforeInlineChain) {
    for (unsigned long c = 0; c < t.chainCount; ++c)
      if (c != inlineChain)
        schedule(state, eventId, t, c, context);
    runChain(state, eventId, t.chains[inlineChain], inlineChain);
  } else {
    runChain(state, eventId, t.chains[inlineChain], inlineChain);
    for (unsigned long c = 0; c < t.chainCount; ++c)
      if (c != inlineChain)
        schedule(state, eventId, t, c, context);
  }
  // Chains that list the inline chain as upstream wait for this return, so it must follow the last
  // step. On the Open road, chains 1 to 3 are queued by now but can't start before it.
  zelReturnThreadsForChainWorker(state, eventId, inlineChain);
}

void work(const Trigger &t, void *rawContext) {
  auto *context = static_cast<TriggerWorkerContext *>(rawContext);
  ZelCompositionState *state = context->state;
  const uint64_t eventId = *context->eventIdBox;
  ZelDispatchGroup *scheduled = zelGetTriggerWorkersScheduled(state);
  const ZelCompositionType *type = valueTypeOf(t);

  // Tested before any claim is taken, so a dropped event has no node to release.
  if (zelIsPaused(state)) {
    if (type)
      type->release(context->valueBox);
    zelSendEventFinished(state, eventId);
    ZelDispatchGroup_leave(scheduled);
    zelReturnThreadsForTriggerWorker(state, eventId);
  } else {
    if (t.claimSet)
      zelLockNodes(state, t.claimSet, t.claimCount, eventId);
    else
      zelLockNode(state, t.nodeIndex, eventId);

    // Done under the trigger node's claim. The old bits are saved, the new ones moved in, and only
    // then is the old reference released, so the port never holds a released value.
    if (type) {
      // The port takes over the trigger function's reference.
      void *buffer = ZelCompositionGraph_getPortData(state, t.nodeIndex, t.portIndex);
      // Room for the old value, so a trigger port's type must have a bufferSize of at most 16.
      alignas(16) unsigned char previous[16];
      memcpy(previous, buffer, type->bufferSize);
      memcpy(buffer, context->valueBox, type->bufferSize);
      type->release(previous);
    }
    ZelCompositionNodes_transmitOutput(state, t.nodeIndex, t.portIndex);
    zelUnlockNode(state, t.nodeIndex);
    // Left before the chains run, so the group covers the trigger's part of an event and not its
    // chains.
    ZelDispatchGroup_leave(scheduled);

    // With chains, threads are returned chain by chain, so this call is needed only when there are
    // none.
    if (t.chainCount == 0)
      zelReturnThreadsForTriggerWorker(state, eventId);
    else
      runChains(state, eventId, t);
  }
  zelFreeTriggerWorkerContext(context);
  ZelRelease(state);
}

void runChainWorker(const Trigger &t, unsigned long chainIndex, void *rawContext) {
  auto *context = static_cast<ChainWorkerContext *>(rawContext);
  ZelCompositionState *state = context->state;
  const uint64_t eventId = *context->eventIdBox;
  runChain(state, eventId, t.chains[chainIndex], chainIndex);
  // Called while the context still holds the state; the release after it may free both.
  zelReturnThreadsForChainWorker(state, eventId, chainIndex);
  ZelRelease(context);
}

} // namespace

extern "C" void zelFreeChainWorkerContext(void *rawContext) {
  auto *context = static_cast<ChainWorkerContext *>(rawContext);
  if (!context)
    return;
  // Called by hand because the object was built with placement new. It lets the members go before
  // free takes back the raw memory.
  context->~ChainWorkerContext();
  free(context);
}

// --- Trigger functions ------------------------------------------------------------------------

extern "C" void Top__BrisquelzugRla__SaveButton2__updatedLayer(ZelLayer value) {
  // The address of this call's own parameter is enough, because fire copies the bits before it
  // returns.
  fire(saveButtonLayer, &value);
}
extern "C" void Top__BrisquelzugRla__SaveButton2__pressed(void) {
  fire(saveButtonPressed, nullptr);
}
extern "C" void Top__BrisquelzugRla__RenderLayersToWindow__updatedWindow(ZelRenderedLayers value) {
  fire(updatedWindow, &value);
}
extern "C" void Top__BrisquelzugRla__MakeActionButton__updatedLayer(ZelLayer value) {
  fire(actionButtonLayer, &value);
}
extern "C" void Top__BrisquelzugRla__MakeActionButton__pressed(void) {
  fire(actionButtonPressed, nullptr);
}
extern "C" void Top__BrisquelzugRla__MakeTextField__updatedLayer(ZelLayer value) {
  fire(fieldLayer, &value);
}
extern "C" void Top__BrisquelzugRla__MakeTextField__updatedValue(ZelText value) {
  fire(fieldValue, &value);
}
extern "C" void Top__BrisquelzugRla__MakeTextField2__updatedLayer(ZelLayer value) {
  fire(field2Layer, &value);
}
extern "C" void Top__BrisquelzugRla__MakeTextField2__updatedValue(ZelText value) {
  fire(field2Value, &value);
}
extern "C" void Top__BrisquelzugRla__MakeTextField4__updatedLayer(ZelLayer value) {
  fire(field4Layer, &value);
}
extern "C" void Top__BrisquelzugRla__MakeTextField4__updatedValue(ZelText value) {
  fire(field4Value, &value);
}
extern "C" void Top__BrisquelzugRla__ManuallyFirableTrigger__spunOff(void) {
  fire(spunOff, nullptr);
}

// --- Trigger workers --------------------------------------------------------------------------

extern "C" void BrisquelzugRla__SaveButton2__updatedLayer(void *context) {
  // The row passed here must be the one that names this function as its worker, or the context
  // would be read against another port's type and chains.
  work(saveButtonLayer, context);
}
extern "C" void BrisquelzugRla__SaveButton2__pressed(void *context) {
  work(saveButtonPressed, context);
}
extern "C" void BrisquelzugRla__RenderLayersToWindow__updatedWindow(void *context) {
  work(updatedWindow, context);
}
extern "C" void BrisquelzugRla__MakeActionButton__updatedLayer(void *context) {
  work(actionButtonLayer, context);
}
extern "C" void BrisquelzugRla__MakeActionButton__pressed(void *context) {
  work(actionButtonPressed, context);
}
extern "C" void BrisquelzugRla__MakeTextField__updatedLayer(void *context) {
  work(fieldLayer, context);
}
extern "C" void BrisquelzugRla__MakeTextField__updatedValue(void *context) {
  work(fieldValue, context);
}
extern "C" void BrisquelzugRla__MakeTextField2__updatedLayer(void *context) {
  work(field2Layer, context);
}
extern "C" void BrisquelzugRla__MakeTextField2__updatedValue(void *context) {
  work(field2Value, context);
}
extern "C" void BrisquelzugRla__MakeTextField4__updatedLayer(void *context) {
  work(field4Layer, context);
}
extern "C" void BrisquelzugRla__MakeTextField4__updatedValue(void *context) {
  work(field4Value, context);
}
extern "C" void BrisquelzugRla__ManuallyFirableTrigger__spunOff(void *context) {
  work(spunOff, context);
}

// --- Chain workers ----------------------------------------------------------------------------

extern "C" void SaveButton2__pressed__GetItemFromList3__worker(void *context) {
  // The number is the position in openChains of the entry that names this worker. Chain 0 has no
  // worker function, so numbering starts at 1, whereas the window workers use 0 to 5 because their
  // inline chain is last.
  runChainWorker(saveButtonPressed, 1, context);
}
extern "C" void SaveButton2__pressed__GetItemFromList2__worker(void *context) {
  runChainWorker(saveButtonPressed, 2, context);
}
extern "C" void SaveButton2__pressed__GetItemFromList__worker(void *context) {
  runChainWorker(saveButtonPressed, 3, context);
}
extern "C" void RenderLayersToWindow__updatedWindow__SaveButton2__worker(void *context) {
  runChainWorker(updatedWindow, 0, context);
}
extern "C" void RenderLayersToWindow__updatedWindow__MakeTextField4__worker(void *context) {
  runChainWorker(updatedWindow, 1, context);
}
extern "C" void RenderLayersToWindow__updatedWindow__MakeTextField2__worker(void *context) {
  runChainWorker(updatedWindow, 2, context);
}
extern "C" void RenderLayersToWindow__updatedWindow__MakeTextField__worker(void *context) {
  runChainWorker(updatedWindow, 3, context);
}
extern "C" void RenderLayersToWindow__updatedWindow__MakeActionButton__worker(void *context) {
  runChainWorker(updatedWindow, 4, context);
}
extern "C" void RenderLayersToWindow__updatedWindow__DisplaySaveWindow__worker(void *context) {
  runChainWorker(updatedWindow, 5, context);
}
extern "C" void MakeActionButton__pressed__HoldValue__worker(void *context) {
  runChainWorker(actionButtonPressed, 1, context);
}
extern "C" void MakeActionButton__pressed__SaveData3__worker(void *context) {
  runChainWorker(actionButtonPressed, 2, context);
}
