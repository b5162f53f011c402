// The runtime core's side of a running composition: the nodes and ports the composition
// registers, the node and port contexts built from them, lookups by port identifier, node
// claims, events and their chains, and the telemetry the composition sends.
//
// A composition state (ZelCompositionState.h) names its runtime state; the runtime core keeps
// one composition context per runtime state, made on first use, emptied by
// zelFiniContextForTopLevelComposition and freed with the runtime state
// (ZelCompositionContext_destroyForRuntimeState).
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include "ZelCompositionState.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ZelNodeContext;
struct ZelPortContext;
struct ZelCompositionContext;
struct json_object;
typedef struct ZelDispatchQueue ZelDispatchQueue;
typedef struct ZelDispatchGroup ZelDispatchGroup;

// The five callbacks every node is registered with.
typedef struct ZelNodeContext *(*ZelCreateContextForNodeFunction)(unsigned long nodeIndex);
typedef void (*ZelSetPortValueFunction)(struct ZelCompositionState *state, const char *portIdentifier,
                                        const char *valueAsString, int isThreadSafe, int shouldUpdateDownstream,
                                        int shouldSendTelemetry, int shouldReleaseOldValue, int shouldSetNewValue);
typedef char *(*ZelGetPortValueFunction)(struct ZelCompositionState *state, const char *portIdentifier,
                                         int serializationKind, int isThreadSafe);
typedef void (*ZelFireTriggerPortEventFunction)(struct ZelCompositionState *state, const char *portIdentifier);
typedef void (*ZelReleasePortDataFunction)(void *portData, unsigned long typeIndex);

// --- Registration -------------------------------------------------------------------------

// Registers the next node (index 0 for the first call) with its callbacks.
void zelAddNodeMetadata(struct ZelCompositionState *state, const char *nodeIdentifier,
                        ZelCreateContextForNodeFunction createContext, ZelSetPortValueFunction setPortValue,
                        ZelGetPortValueFunction getPortValue, ZelFireTriggerPortEventFunction fireTriggerPortEvent,
                        ZelReleasePortDataFunction releasePortData);

// Registers the next port of the node registered last. initialJson is the port's initial
// value as JSON text, "" for the type's default. Texts are copied.
void zelAddPortMetadata(struct ZelCompositionState *state, const char *portIdentifier, const char *portName,
                        unsigned long typeIndex, const char *initialJson);

// Builds every node's context through its create-context callback, then gives every data
// port its initial value through the node's set-port-value callback (set new value only).
void zelInitContextForTopLevelComposition(struct ZelCompositionState *state, bool isTopLevel, unsigned long unused);

// Releases every data port's value through the release-port-data callbacks, frees the
// contexts (instance slots included) and forgets the registrations.
void zelFiniContextForTopLevelComposition(struct ZelCompositionState *state);

// --- Node and port contexts ----------------------------------------------------------------

// A new node context; the other two arguments are unused.
struct ZelNodeContext *zelCreateNodeContext(bool hasInstanceData, bool unusedA, unsigned long unusedB);

// A new port context holding the buffer (owned by the context from now on, freed with free())
// as the port's data. A trigger port gets a serial dispatch queue with the label.
struct ZelPortContext *zelCreatePortContext(void *data, bool isTrigger, const char *triggerQueueLabel);

// The node context takes the malloc'ed array and its port contexts.
void zelSetNodeContextPortContexts(struct ZelNodeContext *nodeContext, struct ZelPortContext **portContexts,
                                   unsigned long count);

// Borrowed; null for an index out of range.
struct ZelNodeContext *zelGetNodeContext(struct ZelCompositionState *state, unsigned long nodeIndex);
struct ZelPortContext *zelGetNodeContextPortContext(struct ZelNodeContext *nodeContext, unsigned long portIndex);

// The instance slot (a malloc'ed block of one pointer) that the node context keeps and frees.
void zelSetNodeContextInstanceData(struct ZelNodeContext *nodeContext, void *instanceSlot);
void *zelGetNodeContextInstanceData(struct ZelNodeContext *nodeContext);

void *zelGetPortContextData(struct ZelPortContext *portContext);
bool zelGetPortContextEvent(struct ZelPortContext *portContext);
void zelSetPortContextEvent(struct ZelPortContext *portContext, bool event);
void zelResetNodeContextEvents(struct ZelNodeContext *nodeContext);
void zelSetPortContextTriggerFunction(struct ZelPortContext *portContext, const void *triggerFunction);
const void *zelGetPortContextTriggerFunction(struct ZelPortContext *portContext);
// Borrowed; null for a port that is not a trigger.
ZelDispatchQueue *zelGetPortContextTriggerQueue(struct ZelPortContext *portContext);

// Without live editing every node is added when the composition starts and removed when it
// stops: both answer true. The JSON out-parameter is left as it is.
bool zelIsNodeBeingAddedOrReplaced(struct ZelCompositionState *state, const char *nodeIdentifier,
                                   struct json_object **nodeState);
bool zelIsNodeBeingRemovedOrReplaced(struct ZelCompositionState *state, const char *nodeIdentifier,
                                     struct json_object **nodeState);

struct ZelCompositionContext *zelGetCompositionContext(struct ZelCompositionState *state);

// --- Lookups by port identifier ------------------------------------------------------------

// The port's data buffer; null for an unknown identifier or a port without a buffer.
void *zelGetDataForPort(struct ZelCompositionState *state, const char *portIdentifier);
// The registered type index; ULONG_MAX for an unknown identifier.
unsigned long zelGetTypeIndexForPort(struct ZelCompositionState *state, const char *portIdentifier);
// The node's index; ULONG_MAX for an unknown identifier.
unsigned long zelGetNodeIndexForPort(struct ZelCompositionState *state, const char *portIdentifier);

// --- Events and claims ---------------------------------------------------------------------

// A new event id, never 0 and never repeated within the process.
uint64_t zelGetNextEventId(struct ZelCompositionState *state);
void zelLockNodes(struct ZelCompositionState *state, const unsigned long *nodeIndices, unsigned long count,
                  uint64_t eventId);
void zelUnlockNodes(struct ZelCompositionState *state, const unsigned long *nodeIndices, unsigned long count);
void zelLockNode(struct ZelCompositionState *state, unsigned long nodeIndex, uint64_t eventId);
void zelUnlockNode(struct ZelCompositionState *state, unsigned long nodeIndex);

// --- Scheduling ----------------------------------------------------------------------------

// Borrowed: one group per composition, entered by each trigger function, left by each trigger worker.
ZelDispatchGroup *zelGetTriggerWorkersScheduled(struct ZelCompositionState *state);

// The three-word trigger worker context {state, valueBox, eventIdBox}; it takes the boxes.
void *zelCreateTriggerWorkerContext(struct ZelCompositionState *state, void *valueBox, uint64_t *eventIdBox);
// Frees the context and both boxes; the value in the value box is left alone.
void zelFreeTriggerWorkerContext(void *triggerWorkerContext);

// Runs worker(context) later on the trigger queue and returns at once. The event's
// bookkeeping starts here: it ends when all chainCount chains have returned their threads, or
// when the trigger worker returns its own.
void zelScheduleTriggerWorker(struct ZelCompositionState *state, ZelDispatchQueue *triggerQueue, void *context,
                              void (*worker)(void *), int minThreadsNeeded, int maxThreadsNeeded, uint64_t eventId,
                              unsigned long chainCount);

// Bookkeeping for the chain that a trigger worker runs itself.
void zelGrantThreadsToChain(struct ZelCompositionState *state, int minThreadsNeeded, int maxThreadsNeeded,
                            uint64_t eventId, unsigned long chainIndex);

// Runs worker(context) on the queue once every upstream chain of the same event has returned
// its threads; returns at once. Takes the malloc'ed upstream array.
void zelScheduleChainWorker(struct ZelCompositionState *state, ZelDispatchQueue *queue, void *context,
                            void (*worker)(void *), int minThreadsNeeded, int maxThreadsNeeded, uint64_t eventId,
                            unsigned long chainIndex, unsigned long *upstreamChainIndices, unsigned long upstreamCount);

// A chain of the event is done; the chains waiting for it may start.
void zelReturnThreadsForChainWorker(struct ZelCompositionState *state, uint64_t eventId, unsigned long chainIndex);
// The event's trigger worker ran no chain (or dropped the event): the event is over.
void zelReturnThreadsForTriggerWorker(struct ZelCompositionState *state, uint64_t eventId);

// Whether events are dropped right now.
bool zelIsPaused(struct ZelCompositionState *state);
void zelSpunOffExecutingEvent(struct ZelCompositionContext *compositionContext, uint64_t eventId);

// --- Telemetry -----------------------------------------------------------------------------

void zelSendEventFinished(struct ZelCompositionState *state, uint64_t eventId);
bool zelShouldSendPortDataTelemetry(struct ZelCompositionState *state, const char *portIdentifier);
// The summaries stay the caller's.
void zelSendOutputPortsUpdated(struct ZelCompositionState *state, const char *portIdentifier, bool sentEvent,
                               bool sentData, const char *summary);
void zelSendInputPortsUpdated(struct ZelCompositionState *state, const char *portIdentifier, bool receivedEvent,
                              bool receivedData, const char *summary);
void zelSendNodeExecutionStarted(struct ZelCompositionState *state, const char *nodeIdentifier);
void zelSendNodeExecutionFinished(struct ZelCompositionState *state, const char *nodeIdentifier);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <functional>
#include <string>

// What the runtime state hands a composition context: where telemetry goes and whether a
// listener wants port data. Messages are one-line JSON objects with a "type" member
// ("nodeExecutionStarted", "nodeExecutionFinished", "inputPortsUpdated", "outputPortsUpdated",
// "eventFinished"); see ZelCompositionContext.cpp for their members.
struct ZelTelemetrySink {
  std::function<void(const std::string &message)> send;
  std::function<bool(const char *portIdentifier)> wantsPortData;
};

// The composition context of a runtime state, made on first use. Borrowed.
struct ZelCompositionContext *ZelCompositionContext_forRuntimeState(void *runtimeState);
// Frees a runtime state's composition context, when the runtime state is deleted: after
// zelFiniContextForTopLevelComposition, once no event can still be returning its threads.
void ZelCompositionContext_destroyForRuntimeState(void *runtimeState);

// A port's value through its node's get-port-value callback (claiming the node): its summary
// for serializationKind 0, else its JSON text; a malloc'ed text the caller frees, null for an
// unknown port.
extern "C" char *ZelCompositionContext_getPortValue(struct ZelCompositionState *state, const char *portIdentifier,
                                                    int serializationKind);
// Fires a trigger port through its node's fire-trigger-port callback; an unknown port is logged.
extern "C" void ZelCompositionContext_fireTriggerPortEvent(struct ZelCompositionState *state,
                                                           const char *portIdentifier);

// Replaces the sink; once it returns, no call into the previous sink is still running.
void ZelCompositionContext_setTelemetrySink(struct ZelCompositionContext *context, ZelTelemetrySink sink);
void ZelCompositionContext_setPaused(struct ZelCompositionContext *context, bool paused);

// The number of events that have ended (all chains returned, or the trigger worker returned).
uint64_t ZelCompositionContext_getFinishedEventCount(struct ZelCompositionContext *context);
// Whether an event was marked spun off and has not ended yet.
bool ZelCompositionContext_isSpunOff(struct ZelCompositionContext *context, uint64_t eventId);
// The event holding a node's claim, 0 when free.
uint64_t ZelCompositionContext_getClaimHolder(struct ZelCompositionContext *context, unsigned long nodeIndex);
#endif

#pragma GCC visibility pop
