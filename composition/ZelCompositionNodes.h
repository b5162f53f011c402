// Node execution and transmission: each runnable node's execute step (gather the port
// values, call the node class with the composition state in thread-local storage, set the
// output events, take the port references of what the class wrote) and its transmit step
// (carry every output that has an event along its cables, with port telemetry, then clear the
// node's events).
//
// One engine runs over three tables held as data: the class call of each node, its
// output-event rule and the composition's cables. The named <Node>__execute and
// <Node>__transmit functions are that engine applied to one node.
//
// Both steps run on the thread of the chain that reaches the node, while the event holds the
// node's claim (and, for transmit, the claims of every node its outputs feed); they take no
// claim or lock themselves, report no error and log nothing.
#pragma once

#include "ZelCompositionContext.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A port of the graph by node and port index.
typedef struct ZelPortReference {
  unsigned long nodeIndex;
  unsigned long portIndex;
} ZelPortReference;

// One source port with its cable targets in the order they are served.
typedef struct ZelCable {
  ZelPortReference source;
  const ZelPortReference *targets;
  unsigned long targetCount;
} ZelCable;

// The cables leaving a port (trigger ports included), borrowed (static); null when the port
// has no entry in the cable table (it feeds nothing). The spin-off trigger and the cancel and
// done events have entries without targets.
const ZelCable *ZelCompositionNodes_getCable(unsigned long nodeIndex, unsigned long portIndex);

// Runs node N for the current event: false, and nothing else happens (no class call, no
// telemetry), when none of N's input ports has an event; otherwise sends execution started,
// calls the class, sets the output events, retains each reference-counted value the class
// wrote (and the instance now in the slot) and releases the one held before, sends execution
// finished and returns true. False for a node that has no class call (index 16 or 22), an
// index out of range, or a stateful node whose instance doesn't exist yet (logged).
bool ZelCompositionNodes_execute(struct ZelCompositionState *state, unsigned long nodeIndex);

// Serves every output of N that has an event, in port order (trigger ports excepted: their
// trigger workers serve them), then clears all of N's event flags. Does nothing at all when
// ran is false.
void ZelCompositionNodes_transmit(struct ZelCompositionState *state, unsigned long nodeIndex, bool ran);

// Carries the value in one output port (or trigger port) along its cables: output telemetry
// (the value's summary made at most once, only when a listener wants the data of a data
// target or of the port), then each target in cable order gets a reference to the value (the
// one it held before released), its event flag and its input telemetry. An event-only port
// or target carries the event alone. Used by transmit and by the trigger workers.
void ZelCompositionNodes_transmitOutput(struct ZelCompositionState *state, unsigned long nodeIndex,
                                        unsigned long portIndex);

// --- The generated steps of the 21 runnable nodes ---------------------------------------------
// <Node>__execute(state, eventId, chainIndex): ZelCompositionNodes_execute for the node; the
// event id and the chain index are passed by every chain and used by no node.
// <Node>__transmit(state, ran): ZelCompositionNodes_transmit for the node.

typedef bool (*ZelNodeExecuteFunction)(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
typedef void (*ZelNodeTransmitFunction)(struct ZelCompositionState *state, bool ran);

bool SaveButton2__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void SaveButton2__transmit(struct ZelCompositionState *state, bool ran);
bool RenderLayersToWindow__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void RenderLayersToWindow__transmit(struct ZelCompositionState *state, bool ran);
bool MakeActionButton__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void MakeActionButton__transmit(struct ZelCompositionState *state, bool ran);
bool DisplayOpenWindow__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void DisplayOpenWindow__transmit(struct ZelCompositionState *state, bool ran);
bool GetFirstItemInList__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void GetFirstItemInList__transmit(struct ZelCompositionState *state, bool ran);
bool FetchData__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void FetchData__transmit(struct ZelCompositionState *state, bool ran);
bool ConvertDataToText2__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void ConvertDataToText2__transmit(struct ZelCompositionState *state, bool ran);
bool SplitText3__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void SplitText3__transmit(struct ZelCompositionState *state, bool ran);
bool GetItemFromList__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void GetItemFromList__transmit(struct ZelCompositionState *state, bool ran);
bool MakeTextField__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void MakeTextField__transmit(struct ZelCompositionState *state, bool ran);
bool GetItemFromList2__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void GetItemFromList2__transmit(struct ZelCompositionState *state, bool ran);
bool MakeTextField2__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void MakeTextField2__transmit(struct ZelCompositionState *state, bool ran);
bool GetItemFromList3__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void GetItemFromList3__transmit(struct ZelCompositionState *state, bool ran);
bool MakeTextField4__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void MakeTextField4__transmit(struct ZelCompositionState *state, bool ran);
bool MakeList__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void MakeList__transmit(struct ZelCompositionState *state, bool ran);
bool MakeList2__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void MakeList2__transmit(struct ZelCompositionState *state, bool ran);
bool AppendTexts2__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void AppendTexts2__transmit(struct ZelCompositionState *state, bool ran);
bool DisplaySaveWindow__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void DisplaySaveWindow__transmit(struct ZelCompositionState *state, bool ran);
bool HoldValue__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void HoldValue__transmit(struct ZelCompositionState *state, bool ran);
bool ConvertTextToData2__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void ConvertTextToData2__transmit(struct ZelCompositionState *state, bool ran);
bool SaveData3__execute(struct ZelCompositionState *state, uint64_t eventId, uint64_t chainIndex);
void SaveData3__transmit(struct ZelCompositionState *state, bool ran);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include "ZelGuard.h"

#include <cstddef>
#include <type_traits>

// What a stateful node's context keeps as its instance data: the slot its class reads and
// writes (first, so a pointer to the box is a pointer to the slot), and the composition's own
// reference to the instance the slot held after the last call into the class. The instance
// init makes it in malloc'ed memory holding the new instance; the instance fini empties it;
// the runtime core frees the memory with the node context.
struct ZelCompositionInstanceBox {
  void *slot;
  ZelHeld<void *> held;
};
static_assert(std::is_standard_layout_v<ZelCompositionInstanceBox> && offsetof(ZelCompositionInstanceBox, slot) == 0);

// The box whose slot this is.
inline ZelCompositionInstanceBox *ZelCompositionInstanceBox_of(void **slot) {
  return reinterpret_cast<ZelCompositionInstanceBox *>(slot);
}

// After a class call: the composition holds the instance now in the slot, and lets go of the
// one it held before (a class that replaces its instance hands the reference over).
inline void ZelCompositionInstanceBox_holdSlot(void **slot) {
  ZelCompositionInstanceBox *box = ZelCompositionInstanceBox_of(slot);
  box->held.reset(box->slot);
}
#endif
