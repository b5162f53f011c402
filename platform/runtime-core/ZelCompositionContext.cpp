/*
 * Keeps the bookkeeping of running compositions and schedules their events on dispatch queues.
 * Registration fills a list of nodes and ports, initialisation turns it into node and port
 * contexts with the same indices, and teardown swaps both out before releasing values. Firing a
 * trigger opens an event record, its chains are started as their upstream chains return, and the
 * last return closes the record, reports it and counts it. Registrations, event records and the
 * telemetry sink each have their own mutex, and node callbacks and dispatch calls run with the
 * first two released, because that code may call back in here.
 */
#include "ZelCompositionContext.h"

#include "ZelDispatch.h"
#include "ZelLog.h"
#include "ZelNodeClaims.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

// What the type-index lookup answers for an identifier that names no port.
static constexpr unsigned long unknownTypeIndex = ULONG_MAX;

// Owns its buffer and its queue reference. The destructor frees only the buffer's memory; the
// value stored in it has to be released earlier through the node's releasePortData callback, which
// knows the type.
struct ZelPortContext {
  void *data = nullptr;
  bool isTrigger = false;
  ZelDispatchQueue *triggerQueue = nullptr;
  // Atomic, as is triggerFunction, because the accessors read and write both without taking a
  // lock.
  std::atomic<bool> event{false};
  std::atomic<const void *> triggerFunction{nullptr};

  ~ZelPortContext() {
    free(data);
    if (triggerQueue)
      ZelDispatchQueue_release(triggerQueue);
  }
};

// Owns the port contexts and the block at instanceSlot. A port's position in ports is its
// registered portIndex, so a port without a context keeps its place as a null entry.
struct ZelNodeContext {
  bool hasInstanceData = false;
  void *instanceSlot = nullptr;
  std::vector<std::unique_ptr<ZelPortContext>> ports;

  ~ZelNodeContext() { free(instanceSlot); }
};

namespace {

// A port as it was registered. nodeIndex and portIndex lead from an identifier to the matching
// entries in nodeContexts and in that node context's ports.
struct PortRegistration {
  std::string identifier;
  std::string name;
  unsigned long typeIndex = 0;
  std::string initialJson;
  unsigned long nodeIndex = 0;
  unsigned long portIndex = 0;
};

struct NodeRegistration {
  std::string identifier;
  ZelCreateContextForNodeFunction createContext = nullptr;
  ZelSetPortValueFunction setPortValue = nullptr;
  ZelGetPortValueFunction getPortValue = nullptr;
  ZelFireTriggerPortEventFunction fireTriggerPortEvent = nullptr;
  ZelReleasePortDataFunction releasePortData = nullptr;
  std::vector<PortRegistration> ports;
};

// A chain held back until its upstream chains have returned. upstream keeps the full list rather
// than what is still missing, and it is checked again at each return.
struct PendingChain {
  ZelDispatchQueue *queue;
  void *context;
  void (*worker)(void *);
  unsigned long chainIndex;
  std::vector<unsigned long> upstream;
};

// State of one event from its first mention until endEvent erases it. Whichever of marking it spun
// off, scheduling its trigger worker or scheduling a chain comes first creates the record.
struct EventRecord {
  unsigned long chainCount = 0;
  // A set, so a chain index that is returned twice counts once towards chainCount.
  std::set<unsigned long> returnedChains;
  std::vector<PendingChain> waiting;
  // Set once zelSendEventFinished has reported the event, so that endEvent doesn't send the same
  // message again.
  bool finishReported = false;
  bool spunOff = false;
};

// Builds a JSON string literal, quotes included; null gives the empty literal. Bytes from 0x80 up
// pass through unchanged, so UTF-8 text stays as it is.
std::string jsonQuoted(const char *text) {
  std::string out = "\"";
  for (const char *p = text ? text : ""; *p; ++p) {
    // Where char is signed, a byte such as 0xC3 would be negative and would pass the test for
    // control characters below 0x20.
    unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (c < 0x20) {
        char buffer[8];
        snprintf(buffer, sizeof buffer, "\\u%04x", c);
        out += buffer;
      } else {
        out += static_cast<char>(c);
      }
    }
  }
  return out + "\"";
}

} // namespace

struct ZelCompositionContext {
  // Guards nodes, portsByIdentifier and nodeContexts. It isn't recursive, so it must be released
  // before a node callback runs.
  std::mutex registrationMutex;
  std::vector<NodeRegistration> nodes;
  // Points into the ports vectors of nodes. The pointers hold because those vectors never grow
  // past their reserved capacity and because moving a NodeRegistration hands over its buffer
  // instead of copying the ports.
  std::unordered_map<std::string, PortRegistration *> portsByIdentifier;
  // Indexed like nodes, with null where a node made no context. These are owning raw pointers,
  // deleted by zelFiniContextForTopLevelComposition and not by the destructor.
  std::vector<ZelNodeContext *> nodeContexts;
  // Null until initialisation, which sizes it to the number of nodes. Teardown leaves it in place,
  // so a worker can still release claims afterwards.
  std::unique_ptr<ZelNodeClaims> claims;

  ZelDispatchGroup *triggerWorkersScheduled = ZelDispatchGroup_create();

  std::mutex eventsMutex;
  std::map<uint64_t, EventRecord> events;
  // Read without the lock by whoever waits for events to end.
  std::atomic<uint64_t> finishedEvents{0};

  // Just a flag for callers to query through zelIsPaused; the scheduling functions here don't look
  // at it.
  std::atomic<bool> paused{false};
  // Held shared for the whole of each call into the sink and exclusively to replace it, so once
  // a new sink is in place no call into the old one is still running.
  std::shared_mutex sinkMutex;
  ZelTelemetrySink sink;

  ~ZelCompositionContext() { ZelDispatchGroup_release(triggerWorkersScheduled); }

  // The lock is shared, so several threads can be inside send at once and the sink has to cope
  // with that. The sink must not replace itself from within send, since the replacement waits for
  // the lock that this call holds.
  void sendTelemetry(const std::string &message) {
    std::shared_lock lock(sinkMutex);
    // Checked again even after hasTelemetrySink, because the sink can be replaced between the two
    // calls.
    if (sink.send)
      sink.send(message);
  }

  // Whether a sink takes messages now: lets the senders skip composing one for nobody.
  bool hasTelemetrySink() {
    std::shared_lock lock(sinkMutex);
    return static_cast<bool>(sink.send);
  }

  // Ends the event: drops its record, counts it and reports it finished unless already reported.
  void endEvent(uint64_t eventId) {
    // Stays true when the event has no record, so such an event is still reported and counted.
    bool report = true;
    {
      // Takes eventsMutex itself, so callers must have released it. The block ends before the
      // telemetry goes out, which lets the sink ask about events without deadlocking.
      std::lock_guard lock(eventsMutex);
      auto it = events.find(eventId);
      if (it != events.end()) {
        report = !it->second.finishReported;
        if (!it->second.waiting.empty())
          ZEL_LOG("Event %llu ended with %zu chains still waiting", static_cast<unsigned long long>(eventId),
                  it->second.waiting.size());
        events.erase(it);
      }
    }
    if (report && hasTelemetrySink())
      sendTelemetry("{\"type\":\"eventFinished\",\"eventId\":" + std::to_string(eventId) + "}");
    // Counted after its telemetry, so whoever sees the count also sees the event's last message.
    finishedEvents.fetch_add(1, std::memory_order_release);
  }
};

namespace {

// Shared by all compositions of the process. Ids come from a pre-increment, so the first is 1 and
// 0 stays free to mean that no event holds a claim.
std::atomic<uint64_t> lastEventId{0};

// The composition contexts of the runtime states of this process.
class CompositionContexts {
public:
  static CompositionContexts &instance() {
    // Allocated once and never deleted, so threads that still run while the process exits don't
    // meet a destroyed map.
    static CompositionContexts *contexts = new CompositionContexts;
    return *contexts;
  }

  ZelCompositionContext *get(void *runtimeState) {
    std::lock_guard lock(m_mutex);
    // Inserts an empty slot for a new runtime state, filled just below. Callers may keep the
    // returned pointer while the map grows, because the context has its own heap allocation.
    auto &slot = m_contexts[runtimeState];
    if (!slot)
      slot = std::make_unique<ZelCompositionContext>();
    return slot.get();
  }

  void destroy(void *runtimeState) {
    // Declared outside the locked block so that the context's destructor runs after m_mutex is
    // released.
    std::unique_ptr<ZelCompositionContext> doomed;
    {
      std::lock_guard lock(m_mutex);
      auto it = m_contexts.find(runtimeState);
      if (it == m_contexts.end())
        return;
      doomed = std::move(it->second);
      m_contexts.erase(it);
    }
  }

private:
  std::mutex m_mutex;
  std::unordered_map<void *, std::unique_ptr<ZelCompositionContext>> m_contexts;
};

// Composition states that name the same runtime state share one context. Asking for a runtime
// state whose context was destroyed makes a new, empty one.
ZelCompositionContext *contextOf(ZelCompositionState *state) {
  if (!state) {
    ZEL_LOG("No composition state");
    return nullptr;
  }
  return CompositionContexts::instance().get(state->runtimeState);
}

// The result is used after the lock is gone. It stays valid while further ports and nodes are
// registered, but not past zelFiniContextForTopLevelComposition, which drops the registrations.
PortRegistration *findPort(ZelCompositionContext *c, const char *portIdentifier) {
  if (!c || !portIdentifier)
    return nullptr;
  std::lock_guard lock(c->registrationMutex);
  auto it = c->portsByIdentifier.find(portIdentifier);
  return it == c->portsByIdentifier.end() ? nullptr : it->second;
}

} // namespace

// --- Registration ---------------------------------------------------------------------------

extern "C" void zelAddNodeMetadata(ZelCompositionState *state, const char *nodeIdentifier,
                                   ZelCreateContextForNodeFunction createContext, ZelSetPortValueFunction setPortValue,
                                   ZelGetPortValueFunction getPortValue,
                                   ZelFireTriggerPortEventFunction fireTriggerPortEvent,
                                   ZelReleasePortDataFunction releasePortData) {
  ZelCompositionContext *c = contextOf(state);
  if (!c)
    return;
  std::lock_guard lock(c->registrationMutex);
  NodeRegistration node;
  node.identifier = nodeIdentifier ? nodeIdentifier : "";
  node.createContext = createContext;
  node.setPortValue = setPortValue;
  node.getPortValue = getPortValue;
  node.fireTriggerPortEvent = fireTriggerPortEvent;
  node.releasePortData = releasePortData;
  // Port registrations are pointed to by the identifier map: reserve so they never move.
  node.ports.reserve(64);
  // The move passes on the reserved buffer with its capacity, and so do the moves made when nodes
  // itself grows, so port addresses survive both.
  c->nodes.push_back(std::move(node));
}

extern "C" void zelAddPortMetadata(ZelCompositionState *state, const char *portIdentifier, const char *portName,
                                   unsigned long typeIndex, const char *initialJson) {
  ZelCompositionContext *c = contextOf(state);
  if (!c)
    return;
  std::lock_guard lock(c->registrationMutex);
  if (c->nodes.empty()) {
    ZEL_LOG("Port %s registered before any node", portIdentifier ? portIdentifier : "(null)");
    return;
  }
  // Ports carry no node argument: they belong to the node added last, so each node's ports must be
  // registered before the next node.
  NodeRegistration &node = c->nodes.back();
  // One more push_back would reallocate the vector and leave the map pointing at freed ports, so
  // the port is refused. With a capacity of 64, that is the 65th port.
  if (node.ports.size() == node.ports.capacity()) {
    ZEL_LOG("Node %s has too many ports", node.identifier.c_str());
    return;
  }
  PortRegistration port;
  port.identifier = portIdentifier ? portIdentifier : "";
  port.name = portName ? portName : "";
  port.typeIndex = typeIndex;
  port.initialJson = initialJson ? initialJson : "";
  // Both indices count from 0: the first port of the third node gets nodeIndex 2 and portIndex 0.
  port.nodeIndex = c->nodes.size() - 1;
  port.portIndex = node.ports.size();
  node.ports.push_back(std::move(port));
  // The key is read from the stored port because the local one has been moved from. If an
  // identifier is registered again, lookups find the later port.
  c->portsByIdentifier[node.ports.back().identifier] = &node.ports.back();
}

extern "C" void zelInitContextForTopLevelComposition(ZelCompositionState *state, bool, unsigned long) {
  ZelCompositionContext *c = contextOf(state);
  if (!c)
    return;
  // These pointers are used after the lock is released, so no node may be registered while
  // initialisation runs: growing nodes would move them.
  std::vector<NodeRegistration *> nodes;
  {
    std::lock_guard lock(c->registrationMutex);
    // A second initialisation would lose the existing contexts; they have to be torn down first.
    if (!c->nodeContexts.empty()) {
      ZEL_LOG("The node contexts already exist");
      return;
    }
    c->claims = std::make_unique<ZelNodeClaims>(c->nodes.size());
    for (auto &node : c->nodes)
      nodes.push_back(&node);
  }
  std::vector<ZelNodeContext *> contexts;
  // Runs unlocked because the callback may call back into this API. A node without the callback
  // still gets a null entry, which keeps the contexts aligned with the node indices.
  for (size_t i = 0; i < nodes.size(); ++i)
    contexts.push_back(nodes[i]->createContext ? nodes[i]->createContext(i) : nullptr);
  {
    std::lock_guard lock(c->registrationMutex);
    // The contexts must be published before the initial values are set, since zelGetDataForPort
    // finds the buffers through nodeContexts.
    c->nodeContexts = contexts;
  }
  // Initial values, outside the registration lock: the callbacks look ports up again.
  for (NodeRegistration *node : nodes) {
    if (!node->setPortValue)
      continue;
    for (const PortRegistration &port : node->ports) {
      // Event-only ports have no buffer and so no value.
      if (!zelGetDataForPort(state, port.identifier.c_str()))
        continue;
      // The flags ask for no claiming, no downstream update, no telemetry and no release of an old
      // value, just setting the new one. The buffer holds no earlier value yet, so there is
      // nothing to release.
      node->setPortValue(state, port.identifier.c_str(), port.initialJson.c_str(), 0, 0, 0, 0, 1);
    }
  }
}

extern "C" void zelFiniContextForTopLevelComposition(ZelCompositionState *state) {
  if (!state)
    return;
  ZelCompositionContext *c = contextOf(state);
  std::vector<NodeRegistration> nodes;
  std::vector<ZelNodeContext *> contexts;
  {
    std::lock_guard lock(c->registrationMutex);
    // Swapping everything out under the lock makes lookups by identifier or index come up empty
    // from here on, and lets the release callbacks run unlocked. It also leaves the context ready
    // for a new round of registration.
    nodes.swap(c->nodes);
    contexts.swap(c->nodeContexts);
    c->portsByIdentifier.clear();
  }
  for (size_t i = 0; i < contexts.size(); ++i) {
    ZelNodeContext *context = contexts[i];
    if (!context)
      continue;
    if (i < nodes.size() && nodes[i].releasePortData) {
      for (const PortRegistration &port : nodes[i].ports) {
        // Event-only ports have no buffer and may have no context, so there is no value to release
        // for them.
        if (port.portIndex < context->ports.size() && context->ports[port.portIndex] &&
            context->ports[port.portIndex]->data)
          nodes[i].releasePortData(context->ports[port.portIndex]->data, port.typeIndex);
      }
    }
    // Has to follow the release callbacks: it frees the buffers that those callbacks read the
    // values from.
    delete context;
  }
  // The composition context itself stays: a chain worker may still be returning its threads
  // (after its last claim was released). ZelCompositionContext_destroyForRuntimeState frees it
  // with the runtime state.
}

// --- Node and port contexts -----------------------------------------------------------------

extern "C" ZelNodeContext *zelCreateNodeContext(bool hasInstanceData, bool, unsigned long) {
  auto *context = new ZelNodeContext;
  context->hasInstanceData = hasInstanceData;
  return context;
}

extern "C" ZelPortContext *zelCreatePortContext(void *data, bool isTrigger, const char *triggerQueueLabel) {
  auto *context = new ZelPortContext;
  context->data = data;
  context->isTrigger = isTrigger;
  // Other ports keep a null queue. As the queue is serial, the workers of one trigger port run one
  // after another, in the order they were scheduled.
  if (isTrigger)
    context->triggerQueue = ZelDispatchQueue_createSerial(triggerQueueLabel ? triggerQueueLabel : "trigger",
                                                          ZelDispatchQueueAttribute_default);
  return context;
}

extern "C" void zelSetNodeContextPortContexts(ZelNodeContext *nodeContext, ZelPortContext **portContexts,
                                              unsigned long count) {
  if (!nodeContext) {
    free(portContexts);
    return;
  }
  // Destroys any port contexts set earlier, along with their buffers and queues.
  nodeContext->ports.clear();
  // Each pointer passes into a unique_ptr. Null entries are kept so that later ports don't shift
  // to a lower index.
  for (unsigned long i = 0; i < count; ++i)
    nodeContext->ports.emplace_back(portContexts ? portContexts[i] : nullptr);
  free(portContexts);
}

extern "C" ZelNodeContext *zelGetNodeContext(ZelCompositionState *state, unsigned long nodeIndex) {
  ZelCompositionContext *c = contextOf(state);
  if (!c)
    return nullptr;
  std::lock_guard lock(c->registrationMutex);
  // The list is empty before initialisation and after teardown, so every index gives null then.
  return nodeIndex < c->nodeContexts.size() ? c->nodeContexts[nodeIndex] : nullptr;
}

extern "C" ZelPortContext *zelGetNodeContextPortContext(ZelNodeContext *nodeContext, unsigned long portIndex) {
  if (!nodeContext || portIndex >= nodeContext->ports.size())
    return nullptr;
  return nodeContext->ports[portIndex].get();
}

extern "C" void zelSetNodeContextInstanceData(ZelNodeContext *nodeContext, void *instanceSlot) {
  if (!nodeContext)
    return;
  // Setting the same slot again must not free it, as it would stay in use.
  if (nodeContext->instanceSlot && nodeContext->instanceSlot != instanceSlot)
    free(nodeContext->instanceSlot);
  nodeContext->instanceSlot = instanceSlot;
}

extern "C" void *zelGetNodeContextInstanceData(ZelNodeContext *nodeContext) {
  return nodeContext ? nodeContext->instanceSlot : nullptr;
}

extern "C" void *zelGetPortContextData(ZelPortContext *portContext) {
  return portContext ? portContext->data : nullptr;
}

extern "C" bool zelGetPortContextEvent(ZelPortContext *portContext) {
  return portContext && portContext->event.load();
}

extern "C" void zelSetPortContextEvent(ZelPortContext *portContext, bool event) {
  if (portContext)
    portContext->event = event;
}

extern "C" void zelResetNodeContextEvents(ZelNodeContext *nodeContext) {
  if (!nodeContext)
    return;
  for (auto &port : nodeContext->ports)
    if (port)
      port->event = false;
}

extern "C" void zelSetPortContextTriggerFunction(ZelPortContext *portContext, const void *triggerFunction) {
  if (portContext)
    portContext->triggerFunction = triggerFunction;
}

extern "C" const void *zelGetPortContextTriggerFunction(ZelPortContext *portContext) {
  return portContext ? portContext->triggerFunction.load() : nullptr;
}

extern "C" ZelDispatchQueue *zelGetPortContextTriggerQueue(ZelPortContext *portContext) {
  return portContext ? portContext->triggerQueue : nullptr;
}

extern "C" bool zelIsNodeBeingAddedOrReplaced(ZelCompositionState *, const char *, json_object **) {
  return true;
}

extern "C" bool zelIsNodeBeingRemovedOrReplaced(ZelCompositionState *, const char *, json_object **) {
  return true;
}

extern "C" ZelCompositionContext *zelGetCompositionContext(ZelCompositionState *state) {
  return contextOf(state);
}

// --- Lookups by port identifier -------------------------------------------------------------

extern "C" void *zelGetDataForPort(ZelCompositionState *state, const char *portIdentifier) {
  ZelCompositionContext *c = contextOf(state);
  PortRegistration *port = findPort(c, portIdentifier);
  if (!port)
    return nullptr;
  // Follows the registered indices: nodeIndex 2 and portIndex 1 lead to the data of the second
  // port of the third node context. Each helper accepts null, so a gap anywhere on the way gives
  // null.
  ZelNodeContext *node = zelGetNodeContext(state, port->nodeIndex);
  return zelGetPortContextData(zelGetNodeContextPortContext(node, port->portIndex));
}

extern "C" unsigned long zelGetTypeIndexForPort(ZelCompositionState *state, const char *portIdentifier) {
  PortRegistration *port = findPort(contextOf(state), portIdentifier);
  // Zero is a valid type index, so an unknown port needs a value outside the normal range.
  return port ? port->typeIndex : unknownTypeIndex;
}

extern "C" unsigned long zelGetNodeIndexForPort(ZelCompositionState *state, const char *portIdentifier) {
  PortRegistration *port = findPort(contextOf(state), portIdentifier);
  return port ? port->nodeIndex : ULONG_MAX;
}

// --- Events and claims ----------------------------------------------------------------------

extern "C" uint64_t zelGetNextEventId(ZelCompositionState *) {
  return ++lastEventId;
}

extern "C" void zelLockNodes(ZelCompositionState *state, const unsigned long *nodeIndices, unsigned long count,
                             uint64_t eventId) {
  ZelCompositionContext *c = contextOf(state);
  if (!c || !c->claims) {
    ZEL_LOG("Can't claim nodes before the node contexts exist");
    return;
  }
  c->claims->claim(nodeIndices, count, eventId);
}

extern "C" void zelUnlockNodes(ZelCompositionState *state, const unsigned long *nodeIndices, unsigned long count) {
  ZelCompositionContext *c = contextOf(state);
  if (c && c->claims)
    c->claims->release(nodeIndices, count);
}

extern "C" void zelLockNode(ZelCompositionState *state, unsigned long nodeIndex, uint64_t eventId) {
  zelLockNodes(state, &nodeIndex, 1, eventId);
}

extern "C" void zelUnlockNode(ZelCompositionState *state, unsigned long nodeIndex) {
  zelUnlockNodes(state, &nodeIndex, 1);
}

// --- Scheduling -----------------------------------------------------------------------------

extern "C" ZelDispatchGroup *zelGetTriggerWorkersScheduled(ZelCompositionState *state) {
  ZelCompositionContext *c = contextOf(state);
  return c ? c->triggerWorkersScheduled : nullptr;
}

namespace {
// Holds the three pointers in the order state, value box, event id box. It is plain malloc'ed
// memory, handed around as void * and given back through zelFreeTriggerWorkerContext.
struct TriggerWorkerContext {
  ZelCompositionState *state;
  void *valueBox;
  uint64_t *eventIdBox;
};
} // namespace

extern "C" void *zelCreateTriggerWorkerContext(ZelCompositionState *state, void *valueBox, uint64_t *eventIdBox) {
  auto *context = static_cast<TriggerWorkerContext *>(malloc(sizeof(TriggerWorkerContext)));
  if (!context) {
    // The boxes were handed over with the call, so they are freed even when no context can be made
    // to hold them.
    free(valueBox);
    free(eventIdBox);
    return nullptr;
  }
  *context = {state, valueBox, eventIdBox};
  return context;
}

extern "C" void zelFreeTriggerWorkerContext(void *triggerWorkerContext) {
  auto *context = static_cast<TriggerWorkerContext *>(triggerWorkerContext);
  if (!context)
    return;
  free(context->valueBox);
  free(context->eventIdBox);
  free(context);
}

extern "C" void zelScheduleTriggerWorker(ZelCompositionState *state, ZelDispatchQueue *triggerQueue, void *context,
                                         void (*worker)(void *), int, int, uint64_t eventId, unsigned long chainCount) {
  ZelCompositionContext *c = contextOf(state);
  if (!c || !triggerQueue || !worker) {
    ZEL_LOG("Can't schedule the trigger worker of event %llu", static_cast<unsigned long long>(eventId));
    return;
  }
  {
    // Must happen before the dispatch: the worker may start at once, and a chain that returns
    // needs the record and its chainCount to tell whether the event is over.
    std::lock_guard lock(c->eventsMutex);
    // Looks up or creates the record, so a spunOff mark set earlier is kept.
    c->events[eventId].chainCount = chainCount;
  }
  ZelDispatch_asyncF(triggerQueue, context, worker);
}

// No thread budget is kept, so there is nothing to grant; the thread counts passed to the
// scheduling functions are ignored as well.
extern "C" void zelGrantThreadsToChain(ZelCompositionState *, int, int, uint64_t, unsigned long) {}

extern "C" void zelScheduleChainWorker(ZelCompositionState *state, ZelDispatchQueue *queue, void *context,
                                       void (*worker)(void *), int, int, uint64_t eventId, unsigned long chainIndex,
                                       unsigned long *upstreamChainIndices, unsigned long upstreamCount) {
  // The array is copied and freed before any check, so it is consumed on every path.
  std::vector<unsigned long> upstream(upstreamChainIndices, upstreamChainIndices + upstreamCount);
  free(upstreamChainIndices);
  ZelCompositionContext *c = contextOf(state);
  if (!c || !queue || !worker) {
    ZEL_LOG("Can't schedule chain %lu of event %llu", chainIndex, static_cast<unsigned long long>(eventId));
    return;
  }
  {
    // The test and the parking share one lock with the return of a chain. Otherwise the last
    // upstream chain could return between them and this chain would never be started.
    std::lock_guard lock(c->eventsMutex);
    EventRecord &event = c->events[eventId];
    // One missing upstream chain is enough to wait: with upstream 0 and 1 and only 0 returned, the
    // loop parks the chain at 1. Moving upstream while looping over it works because the function
    // returns right after.
    for (unsigned long u : upstream) {
      if (!event.returnedChains.count(u)) {
        event.waiting.push_back({queue, context, worker, chainIndex, std::move(upstream)});
        return;
      }
    }
  }
  // Reached when the upstream list is empty or all of it has returned.
  ZelDispatch_asyncF(queue, context, worker);
}

extern "C" void zelReturnThreadsForChainWorker(ZelCompositionState *state, uint64_t eventId, unsigned long chainIndex) {
  ZelCompositionContext *c = contextOf(state);
  if (!c)
    return;
  // Collected under the lock and dispatched after it, so no dispatch call is made while
  // eventsMutex is held.
  std::vector<PendingChain> ready;
  bool finished = false;
  {
    std::lock_guard lock(c->eventsMutex);
    auto it = c->events.find(eventId);
    if (it == c->events.end()) {
      ZEL_LOG("Chain %lu returned for event %llu, which isn't running", chainIndex,
              static_cast<unsigned long long>(eventId));
      return;
    }
    EventRecord &event = it->second;
    // Inserted before the scan, so chains waiting for just this one are found ready in the same
    // call.
    event.returnedChains.insert(chainIndex);
    for (auto w = event.waiting.begin(); w != event.waiting.end();) {
      bool allReturned = true;
      // A chain waiting for 0 and 2 stays parked when 0 returns and becomes ready when 2 does.
      for (unsigned long u : w->upstream)
        allReturned = allReturned && event.returnedChains.count(u);
      if (allReturned) {
        ready.push_back(std::move(*w));
        // erase returns the element after the removed one, so the iterator advances only in the
        // other branch.
        w = event.waiting.erase(w);
      } else {
        ++w;
      }
    }
    // With a chainCount of 3, the return of the third distinct chain ends the event. The result is
    // kept in a local because endEvent takes the lock again and erases the record.
    finished = event.returnedChains.size() >= event.chainCount;
  }
  for (PendingChain &p : ready)
    ZelDispatch_asyncF(p.queue, p.context, p.worker);
  if (finished)
    c->endEvent(eventId);
}

extern "C" void zelReturnThreadsForTriggerWorker(ZelCompositionState *state, uint64_t eventId) {
  ZelCompositionContext *c = contextOf(state);
  // Ends the event whatever its chainCount says. An event without chains has no chain return to
  // end it, so this call does.
  if (c)
    c->endEvent(eventId);
}

extern "C" bool zelIsPaused(ZelCompositionState *state) {
  ZelCompositionContext *c = contextOf(state);
  return c && c->paused.load();
}

extern "C" void zelSpunOffExecutingEvent(ZelCompositionContext *c, uint64_t eventId) {
  if (!c)
    return;
  // The trigger function marks the event before it schedules the worker, so the event's
  // record may not exist yet: make it here.
  std::lock_guard lock(c->eventsMutex);
  c->events[eventId].spunOff = true;
}

// --- Telemetry ------------------------------------------------------------------------------

extern "C" void zelSendEventFinished(ZelCompositionState *state, uint64_t eventId) {
  ZelCompositionContext *c = contextOf(state);
  if (!c)
    return;
  {
    // Testing and setting the mark under one lock means that of two threads reporting a recorded
    // event, just one sends the message. An event without a record is reported each time.
    std::lock_guard lock(c->eventsMutex);
    auto it = c->events.find(eventId);
    if (it != c->events.end()) {
      if (it->second.finishReported)
        return;
      it->second.finishReported = true;
    }
  }
  if (c->hasTelemetrySink())
    c->sendTelemetry("{\"type\":\"eventFinished\",\"eventId\":" + std::to_string(eventId) + "}");
}

extern "C" bool zelShouldSendPortDataTelemetry(ZelCompositionState *state, const char *portIdentifier) {
  ZelCompositionContext *c = contextOf(state);
  if (!c)
    return false;
  // Held throughout the call, which gives wantsPortData the same guarantee as send when the sink
  // is replaced. Without a sink the answer is false.
  std::shared_lock lock(c->sinkMutex);
  return c->sink.wantsPortData && c->sink.wantsPortData(portIdentifier);
}

// Composes messages such as
// {"type":"outputPortsUpdated","portIdentifier":"p1","sentEvent":true,"sentData":false}. A null
// summary leaves that member out, while an empty one is sent as an empty string. The type and the
// two keys go in unescaped, so they must be plain literals.
static void sendPortsUpdated(ZelCompositionState *state, const char *type, const char *portIdentifier,
                             const char *eventKey, bool event, const char *dataKey, bool data, const char *summary) {
  ZelCompositionContext *c = contextOf(state);
  if (!c || !c->hasTelemetrySink())
    return;
  std::string message = std::string("{\"type\":\"") + type + "\",\"portIdentifier\":" + jsonQuoted(portIdentifier) +
                        ",\"" + eventKey + "\":" + (event ? "true" : "false") + ",\"" + dataKey +
                        "\":" + (data ? "true" : "false");
  if (summary)
    message += ",\"summary\":" + jsonQuoted(summary);
  c->sendTelemetry(message + "}");
}

extern "C" void zelSendOutputPortsUpdated(ZelCompositionState *state, const char *portIdentifier, bool sentEvent,
                                          bool sentData, const char *summary) {
  sendPortsUpdated(state, "outputPortsUpdated", portIdentifier, "sentEvent", sentEvent, "sentData", sentData, summary);
}

extern "C" void zelSendInputPortsUpdated(ZelCompositionState *state, const char *portIdentifier, bool receivedEvent,
                                         bool receivedData, const char *summary) {
  sendPortsUpdated(state, "inputPortsUpdated", portIdentifier, "receivedEvent", receivedEvent, "receivedData",
                   receivedData, summary);
}

static void sendNodeExecution(ZelCompositionState *state, const char *type, const char *nodeIdentifier) {
  ZelCompositionContext *c = contextOf(state);
  if (c && c->hasTelemetrySink())
    c->sendTelemetry(std::string("{\"type\":\"") + type + "\",\"nodeIdentifier\":" + jsonQuoted(nodeIdentifier) + "}");
}

extern "C" void zelSendNodeExecutionStarted(ZelCompositionState *state, const char *nodeIdentifier) {
  sendNodeExecution(state, "nodeExecutionStarted", nodeIdentifier);
}

extern "C" void zelSendNodeExecutionFinished(ZelCompositionState *state, const char *nodeIdentifier) {
  sendNodeExecution(state, "nodeExecutionFinished", nodeIdentifier);
}

// --- The runtime state's side ---------------------------------------------------------------

namespace {
// The callbacks registered with the node that a port belongs to.
const NodeRegistration *nodeOfPort(ZelCompositionContext *c, const char *portIdentifier) {
  if (!c || !portIdentifier)
    return nullptr;
  std::lock_guard lock(c->registrationMutex);
  auto it = c->portsByIdentifier.find(portIdentifier);
  if (it == c->portsByIdentifier.end() || it->second->nodeIndex >= c->nodes.size())
    return nullptr;
  // Points into nodes, so it is good only until another node is registered or the composition is
  // torn down.
  return &c->nodes[it->second->nodeIndex];
}
} // namespace

char *ZelCompositionContext_getPortValue(ZelCompositionState *state, const char *portIdentifier,
                                         int serializationKind) {
  const NodeRegistration *node = nodeOfPort(contextOf(state), portIdentifier);
  if (!node || !node->getPortValue) {
    ZEL_LOG("No port %.64s", portIdentifier ? portIdentifier : "(null)");
    return nullptr;
  }
  // The final 1 is isThreadSafe, which makes the callback claim the node. It is called with
  // registrationMutex released, so the callback can look ports up itself.
  return node->getPortValue(state, portIdentifier, serializationKind, 1);
}

void ZelCompositionContext_fireTriggerPortEvent(ZelCompositionState *state, const char *portIdentifier) {
  const NodeRegistration *node = nodeOfPort(contextOf(state), portIdentifier);
  if (!node || !node->fireTriggerPortEvent) {
    ZEL_LOG("No port %.64s", portIdentifier ? portIdentifier : "(null)");
    return;
  }
  node->fireTriggerPortEvent(state, portIdentifier);
}

ZelCompositionContext *ZelCompositionContext_forRuntimeState(void *runtimeState) {
  return CompositionContexts::instance().get(runtimeState);
}

void ZelCompositionContext_destroyForRuntimeState(void *runtimeState) {
  CompositionContexts::instance().destroy(runtimeState);
}

void ZelCompositionContext_setTelemetrySink(ZelCompositionContext *context, ZelTelemetrySink sink) {
  if (!context)
    return;
  // Waits until running calls into the old sink have left and holds new ones back. Calling this
  // from inside the sink would therefore wait for itself.
  std::unique_lock lock(context->sinkMutex);
  context->sink = std::move(sink);
}

void ZelCompositionContext_setPaused(ZelCompositionContext *context, bool paused) {
  if (context)
    context->paused = paused;
}

uint64_t ZelCompositionContext_getFinishedEventCount(ZelCompositionContext *context) {
  if (!context)
    return 0;
  // Pairs with the release increment in endEvent, so a thread that sees the new count also sees
  // what was done before it.
  return context->finishedEvents.load(std::memory_order_acquire);
}

bool ZelCompositionContext_isSpunOff(ZelCompositionContext *context, uint64_t eventId) {
  if (!context)
    return false;
  std::lock_guard lock(context->eventsMutex);
  // Uses find rather than operator[], so that asking about an unknown or ended event doesn't
  // create a record for it.
  auto it = context->events.find(eventId);
  return it != context->events.end() && it->second.spunOff;
}

uint64_t ZelCompositionContext_getClaimHolder(ZelCompositionContext *context, unsigned long nodeIndex) {
  if (!context || !context->claims)
    return 0;
  return context->claims->holder(nodeIndex);
}
