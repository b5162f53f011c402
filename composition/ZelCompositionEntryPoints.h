// The composition's exported entry points, which the runtime core finds by name and calls:
// set-up and clean-up of the node contexts, the stateful nodes' instances, starting and
// stopping the triggers that node classes fire between events, setting an input from
// outside, and the published-port interface (this composition publishes no ports).
//
// Each entry point makes a composition state of its own from zelRuntimeState and "Top" and
// frees it at its end; every call into a node class is made with that state in the calling
// thread's local storage.
#pragma once

#include "ZelCompositionContext.h"

#ifdef __cplusplus
extern "C" {
#endif

// The process's runtime state, published by start-up before any entry point runs (defined
// by the runtime).
extern void *zelRuntimeState;

// "Top": the identifier of the top-level composition. Static.
extern const char *zelTopLevelCompositionIdentifier;

// Registers the graph, has the runtime core build the node contexts (every data port then
// holds its initial value), runs the data-only transmissions and installs the twelve
// trigger functions. First of all entry points.
void zelSetup(void);

// Has the runtime core tear the node contexts down. Last of all.
void zelCleanup(void);

// Creates the instance of each stateful node the runtime core reports as being added, in
// identifier order: a new instance slot, given to the node context, holding one reference.
void zelInstanceInit(void);

// Finalises the instance of each stateful node the runtime core reports as being removed, and
// drops the composition's reference. The slots stay with the node contexts.
void zelInstanceFini(void);

// Starts the triggers of the three text fields and the window node while it holds claims on
// all 23 nodes.
void zelInstanceTriggerStart(void);

// Stops those triggers under claims on all 23 nodes, then waits (without a time limit) until
// every scheduled trigger worker has passed its trigger node, and claims and releases all
// nodes once more. No class fires after it returns.
void zelInstanceTriggerStop(void);

// Sets a port by identifier from a JSON text, thread-safe, with downstream update,
// telemetry, and the old value released.
void zelSetInputPortValue(const char *portIdentifier, const char *valueAsString);

// --- Published ports: none ------------------------------------------------------------------

// 0.
unsigned int getPublishedInputPortCount(void);
unsigned int getPublishedOutputPortCount(void);

// A non-null static array with no entries (room for one null entry); never to be freed.
char **getPublishedInputPortNames(void);
char **getPublishedOutputPortNames(void);
char **getPublishedInputPortTypes(void);
char **getPublishedOutputPortTypes(void);
char **getPublishedInputPortDetails(void);
char **getPublishedOutputPortDetails(void);

// Null: there is no published port. The arguments are ignored.
char *getPublishedInputPortValue(const char *portName, int shouldUseInterprocessSerialization);
char *getPublishedOutputPortValue(const char *portName, int shouldUseInterprocessSerialization);

// No effect.
void setPublishedInputPortValue(const char *portName, const char *valueAsString);
void firePublishedInputPortEvent(const char *const *portNames, unsigned int portNameCount);

// --- The composition functions behind them ----------------------------------------------------

// Returns null.
void *BrisquelzugRla__nodeInstanceInit(struct ZelCompositionState *state);
void BrisquelzugRla__nodeInstanceFini(struct ZelCompositionState *state);
void BrisquelzugRla__nodeInstanceTriggerStart(struct ZelCompositionState *state);
void BrisquelzugRla__nodeInstanceTriggerStop(struct ZelCompositionState *state);

#ifdef __cplusplus
}
#endif
