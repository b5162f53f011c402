// The composition's event flow: how one firing of a trigger port becomes an event that runs
// through the graph.
//
// - A trigger function (Top__BrisquelzugRla__<Node>__<port>), called by a node class from any
//   thread, makes a composition state, enters the group of scheduled trigger workers, takes a
//   new event id, retains and boxes the fired value and schedules the port's trigger worker on
//   the port's serial queue. It never claims and never waits.
// - A trigger worker (BrisquelzugRla__<Node>__<port>) claims the trigger's claim set for the
//   event, stores the value in the trigger port, carries it along the port's cables, releases
//   the trigger node, leaves the group, and runs the event's chains: one itself, the others as
//   chain workers on the global queue. While the composition is paused it drops the event
//   instead (value released, event reported finished, threads returned).
// - A chain worker (<TriggerNode>__<port>__<FirstNode>__worker) runs one chain once its
//   upstream chains of the same event have returned their threads.
//
// A chain is a fixed sequence of node steps: execute, the claims of the nodes the node feeds,
// transmit, release of the node's own claim. Every step runs whether or not an event reached
// its node. The trigger and chain tables live in the source as data; the named functions are
// one engine applied to their rows.
#pragma once

#include "ZelCompositionContext.h"
#include "ZelLayer.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- Trigger functions ------------------------------------------------------------------------
// Value triggers take the fired value borrowed: the function takes a reference of its own,
// which the trigger port's buffer keeps (or the dropped event releases).

void Top__BrisquelzugRla__SaveButton2__updatedLayer(ZelLayer value);
void Top__BrisquelzugRla__SaveButton2__pressed(void);
void Top__BrisquelzugRla__RenderLayersToWindow__updatedWindow(ZelRenderedLayers value);
void Top__BrisquelzugRla__MakeActionButton__updatedLayer(ZelLayer value);
void Top__BrisquelzugRla__MakeActionButton__pressed(void);
void Top__BrisquelzugRla__MakeTextField__updatedLayer(ZelLayer value);
void Top__BrisquelzugRla__MakeTextField__updatedValue(ZelText value);
void Top__BrisquelzugRla__MakeTextField2__updatedLayer(ZelLayer value);
void Top__BrisquelzugRla__MakeTextField2__updatedValue(ZelText value);
void Top__BrisquelzugRla__MakeTextField4__updatedLayer(ZelLayer value);
void Top__BrisquelzugRla__MakeTextField4__updatedValue(ZelText value);
// Marks the new event as spun off; its worker claims the trigger node alone and runs no chain.
void Top__BrisquelzugRla__ManuallyFirableTrigger__spunOff(void);

// --- Trigger workers --------------------------------------------------------------------------
// Each takes the trigger worker context that its trigger function scheduled ({state, value
// box or null, event id box}) and frees it, with the state's reference, before returning.

void BrisquelzugRla__SaveButton2__updatedLayer(void *context);
void BrisquelzugRla__SaveButton2__pressed(void *context);
void BrisquelzugRla__RenderLayersToWindow__updatedWindow(void *context);
void BrisquelzugRla__MakeActionButton__updatedLayer(void *context);
void BrisquelzugRla__MakeActionButton__pressed(void *context);
void BrisquelzugRla__MakeTextField__updatedLayer(void *context);
void BrisquelzugRla__MakeTextField__updatedValue(void *context);
void BrisquelzugRla__MakeTextField2__updatedLayer(void *context);
void BrisquelzugRla__MakeTextField2__updatedValue(void *context);
void BrisquelzugRla__MakeTextField4__updatedLayer(void *context);
void BrisquelzugRla__MakeTextField4__updatedValue(void *context);
void BrisquelzugRla__ManuallyFirableTrigger__spunOff(void *context);

// --- Chain workers ----------------------------------------------------------------------------
// Each takes the chain worker context of its event ({state, event id box}, registered with
// the heap), runs its chain, returns the chain's threads and drops one reference to the
// context.

void SaveButton2__pressed__GetItemFromList3__worker(void *context);
void SaveButton2__pressed__GetItemFromList2__worker(void *context);
void SaveButton2__pressed__GetItemFromList__worker(void *context);
void RenderLayersToWindow__updatedWindow__SaveButton2__worker(void *context);
void RenderLayersToWindow__updatedWindow__MakeTextField4__worker(void *context);
void RenderLayersToWindow__updatedWindow__MakeTextField2__worker(void *context);
void RenderLayersToWindow__updatedWindow__MakeTextField__worker(void *context);
void RenderLayersToWindow__updatedWindow__MakeActionButton__worker(void *context);
void RenderLayersToWindow__updatedWindow__DisplaySaveWindow__worker(void *context);
void MakeActionButton__pressed__HoldValue__worker(void *context);
void MakeActionButton__pressed__SaveData3__worker(void *context);

// The deallocator of a chain worker context, run by the heap when its last reference goes:
// releases the composition state, frees the event id box and then the record.
void zelFreeChainWorkerContext(void *context);

#ifdef __cplusplus
}
#endif
