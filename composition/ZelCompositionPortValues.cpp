/*
 * Reads, sets and fires ports addressed by their identifier, and recomputes the two list nodes
 * whose result reaches another node as data alone. The get and set callbacks resolve the
 * identifier to a buffer, a type row and a node index, and then work on the buffer through that
 * row. NodeClaim holds a node while its ports are in use; setting takes its claims before touching
 * the buffer and drops them before sending the port's own telemetry. Setting a port of a list node
 * can go on into reevaluate, which rebuilds the list and copies it into the fed input; set-up runs
 * the same function for both links.
 */
#include "ZelCompositionPortValues.h"

#include "ZelCompositionGraph.h"
#include "ZelCompositionTypes.h"
#include "ZelLayer.h"
#include "ZelList_ZelLayer.h"
#include "ZelList_ZelText.h"
#include "ZelLog.h"
#include "ZelRenderedLayers.h"
#include "ZelText.h"
#include "zel.list.make.3.ZelText.h"
#include "zel.list.make.5.ZelLayer.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// A claim of one node under a fresh event id, released when the scope ends.
class NodeClaim {
public:
  // An empty claim has no state, so releasing or destroying it does nothing. Functions can
  // therefore declare claims up front and fill them only when locking is wanted.
  NodeClaim() = default;
  NodeClaim(ZelCompositionState *state, unsigned long nodeIndex) : m_state(state), m_node(nodeIndex) {
    zelLockNode(state, nodeIndex, zelGetNextEventId(state));
  }
  // Two copies of one claim would unlock the same node twice.
  NodeClaim(const NodeClaim &) = delete;
  NodeClaim &operator=(const NodeClaim &) = delete;
  // The moved-from claim forgets its state, so only the new owner unlocks the node.
  NodeClaim(NodeClaim &&other) noexcept : m_state(other.m_state), m_node(other.m_node) { other.m_state = nullptr; }
  NodeClaim &operator=(NodeClaim &&other) noexcept {
    if (this != &other) {
      // In an assignment from a new NodeClaim, the right side has already locked its node by now;
      // the node held before is unlocked only at this point.
      release();
      m_state = other.m_state;
      m_node = other.m_node;
      other.m_state = nullptr;
    }
    return *this;
  }
  ~NodeClaim() { release(); }

  void release() {
    if (m_state)
      zelUnlockNode(m_state, m_node);
    // Makes a second release do nothing: the set callback releases by hand, and the destructors
    // still run at the end of its scope.
    m_state = nullptr;
  }

private:
  ZelCompositionState *m_state = nullptr;
  unsigned long m_node = 0;
};

// A list node whose list is pushed into the input it feeds as data alone.
struct DataOnlyLink {
  unsigned long listNode;
  unsigned long listPort;
  unsigned long fedNode;
  unsigned long fedPort;
  // Type of both linked ports: its table row retains, releases and summarises the list and governs
  // the copy into the fed buffer.
  ZelTypeIndex listType;
  // Calls the node class with the item ports' values and events, writing the list buffer.
  void (*evaluate)(ZelCompositionState *state, void *listBuffer, bool *listEvent);
};

ZelPortContext *portContext(ZelCompositionState *state, unsigned long node, unsigned long port) {
  return ZelCompositionGraph_getPortContext(state, node, port);
}

template <typename T> T itemValue(ZelCompositionState *state, unsigned long node, unsigned long port) {
  return ZelCompositionGraph_readPort<T>(state, node, port);
}

bool itemEvent(ZelCompositionState *state, unsigned long node, unsigned long port) {
  return zelGetPortContextEvent(portContext(state, node, port));
}

void evaluateMakeList(ZelCompositionState *state, void *listBuffer, bool *listEvent) {
  constexpr unsigned long n = ZelNode_MakeList;
  // Values and events go in as pairs, one pair per item port. The node class writes over the list
  // buffer, so the caller must have put the previous list aside.
  zel_list_make_5_ZelLayer__nodeEvent(
      itemValue<ZelLayer>(state, n, ZelPort_MakeList_1), itemEvent(state, n, ZelPort_MakeList_1),
      itemValue<ZelLayer>(state, n, ZelPort_MakeList_2), itemEvent(state, n, ZelPort_MakeList_2),
      itemValue<ZelLayer>(state, n, ZelPort_MakeList_3), itemEvent(state, n, ZelPort_MakeList_3),
      itemValue<ZelLayer>(state, n, ZelPort_MakeList_4), itemEvent(state, n, ZelPort_MakeList_4),
      itemValue<ZelLayer>(state, n, ZelPort_MakeList_5), itemEvent(state, n, ZelPort_MakeList_5),
      static_cast<ZelList_ZelLayer *>(listBuffer), listEvent);
}

void evaluateMakeList2(ZelCompositionState *state, void *listBuffer, bool *listEvent) {
  constexpr unsigned long n = ZelNode_MakeList2;
  zel_list_make_3_ZelText__nodeEvent(
      itemValue<ZelText>(state, n, ZelPort_MakeList2_1), itemEvent(state, n, ZelPort_MakeList2_1),
      itemValue<ZelText>(state, n, ZelPort_MakeList2_2), itemEvent(state, n, ZelPort_MakeList2_2),
      itemValue<ZelText>(state, n, ZelPort_MakeList2_3), itemEvent(state, n, ZelPort_MakeList2_3),
      static_cast<ZelList_ZelText *>(listBuffer), listEvent);
}

constexpr DataOnlyLink dataOnlyLinks[] = {
    {ZelNode_MakeList, ZelPort_MakeList_list, ZelNode_RenderLayersToWindow, ZelPort_RenderLayersToWindow_layers,
     ZelTypeIndex_ZelList_ZelLayer, evaluateMakeList},
    {ZelNode_MakeList2, ZelPort_MakeList2_list, ZelNode_AppendTexts2, ZelPort_AppendTexts2_texts,
     ZelTypeIndex_ZelList_ZelText, evaluateMakeList2},
};

// Gives null for a node without a row, and the set callback then changes the port alone. The first
// matching row wins, so through this table a list node feeds one input.
const DataOnlyLink *dataOnlyLinkOf(unsigned long nodeIndex) {
  for (const DataOnlyLink &link : dataOnlyLinks)
    if (link.listNode == nodeIndex)
      return &link;
  return nullptr;
}

// Re-evaluates a list node and copies its list into the input it feeds. On the set-port-value
// path (withTelemetry) it sends the list port's and the fed input's telemetry; the caller
// holds the fed node's claim there.
void reevaluate(ZelCompositionState *state, const DataOnlyLink &link, bool withTelemetry) {
  const ZelNodeRow *listNode = ZelCompositionGraph_getNode(link.listNode);
  ZelNodeContext *listContext = zelGetNodeContext(state, link.listNode);
  ZelPortContext *listPort = zelGetNodeContextPortContext(listContext, link.listPort);
  void *listBuffer = zelGetPortContextData(listPort);
  void *fedBuffer = ZelCompositionGraph_getPortData(state, link.fedNode, link.fedPort);
  const ZelCompositionType *listType = ZelCompositionTypes_get(link.listType);
  // Leaves before any event or value is changed, so both ports stay as they were.
  if (!listBuffer || !fedBuffer || !listType) {
    ZEL_LOG("The node contexts of %s aren't there", listNode->identifier);
    return;
  }

  // Every item port gets an event; refresh keeps its own.
  for (unsigned long p = 1; p < link.listPort; ++p)
    zelSetPortContextEvent(zelGetNodeContextPortContext(listContext, p), true);

  // A list is stored as one pointer, so these bytes keep the whole old value, together with the
  // reference the port owned.
  alignas(void *) unsigned char oldList[sizeof(void *)];
  memcpy(oldList, listBuffer, sizeof oldList);
  bool listEvent = false;
  zelAddCompositionStateToThreadLocalStorage(state);
  link.evaluate(state, listBuffer, &listEvent);
  zelRemoveCompositionStateFromThreadLocalStorage();
  zelSetPortContextEvent(listPort, listEvent);
  // The buffer now holds the new list without a reference of its own. Retaining it before
  // releasing the old one matters when both are the same list: a count of 1 goes to 2 and back to
  // 1 instead of touching 0.
  listType->retain(listBuffer);
  listType->release(oldList);

  bool anyInputEvent = false;
  for (unsigned long p = 0; p < link.listPort; ++p)
    anyInputEvent = anyInputEvent || zelGetPortContextEvent(zelGetNodeContextPortContext(listContext, p));
  zelSetPortContextEvent(listPort, anyInputEvent);

  const char *fedIdentifier = ZelCompositionGraph_getPort(link.fedNode, link.fedPort)->identifier;
  const char *listIdentifier = listNode->ports[link.listPort].identifier;
  bool fedWantsData = false;
  char *summary = nullptr;
  // One summary serves both messages and is made if either port wants data. If only the list port
  // wants it, the fed input's message gets null; if only the fed input wants it, the list port's
  // message carries it too.
  if (withTelemetry) {
    fedWantsData = zelShouldSendPortDataTelemetry(state, fedIdentifier);
    bool listWantsData = zelShouldSendPortDataTelemetry(state, listIdentifier);
    bool sentData = fedWantsData || listWantsData;
    if (sentData)
      summary = listType->getSummary(listBuffer);
    zelSendOutputPortsUpdated(state, listIdentifier, false, sentData, summary);
  }

  // Takes a second reference, so each of the two buffers owns one to the same list, and releases
  // the list the fed input held before.
  ZelCompositionTypes_copyValue(link.listType, fedBuffer, listBuffer);

  if (withTelemetry) {
    zelSendInputPortsUpdated(state, fedIdentifier, false, fedWantsData, fedWantsData ? summary : nullptr);
    // The summary was also used by the fed input's message, so it can't be freed any earlier.
    free(summary);
  }
  zelResetNodeContextEvents(listContext);
}

// Calls a value trigger's function with the exact parameter type of its port.
void callValueTrigger(const void *function, unsigned long typeIndex, const void *value) {
  // The stored pointer has lost its signature, and calling a function through a mismatched type is
  // undefined behaviour, so each value type needs its own cast. A trigger with a new value type
  // needs a case here; otherwise firing it only logs.
  switch (typeIndex) {
  case ZelTypeIndex_ZelLayer:
    reinterpret_cast<void (*)(ZelLayer)>(const_cast<void *>(function))(*static_cast<const ZelLayer *>(value));
    break;
  case ZelTypeIndex_ZelText:
    reinterpret_cast<void (*)(ZelText)>(const_cast<void *>(function))(*static_cast<const ZelText *>(value));
    break;
  case ZelTypeIndex_ZelRenderedLayers:
    reinterpret_cast<void (*)(ZelRenderedLayers)>(const_cast<void *>(function))(
        *static_cast<const ZelRenderedLayers *>(value));
    break;
  default:
    ZEL_LOG("No trigger carries type index %lu", typeIndex);
  }
}

} // namespace

extern "C" void BrisquelzugRla__compositionReleasePortData(void *portData, unsigned long typeIndex) {
  // The arguments change places: this callback takes the buffer first, the type table takes the
  // index first.
  ZelCompositionTypes_releaseValue(typeIndex, portData);
}

extern "C" char *BrisquelzugRla__compositionGetPortValue(ZelCompositionState *state, const char *portIdentifier,
                                                         int serializationKind, int isThreadSafe) {
  void *data = zelGetDataForPort(state, portIdentifier);
  if (!data)
    return nullptr;
  const ZelCompositionType *type = ZelCompositionTypes_get(zelGetTypeIndexForPort(state, portIdentifier));
  unsigned long nodeIndex = zelGetNodeIndexForPort(state, portIdentifier);
  NodeClaim claim;
  if (isThreadSafe)
    claim = NodeClaim(state, nodeIndex);
  if (!type)
    return nullptr;
  // The return expression is evaluated before the claim's destructor runs, so the text is complete
  // by the time the node is unlocked.
  return serializationKind ? type->getString(data) : type->getSummary(data);
}

extern "C" void BrisquelzugRla__compositionSetPortValue(ZelCompositionState *state, const char *portIdentifier,
                                                        const char *valueAsString, int isThreadSafe,
                                                        int shouldUpdateDownstream, int shouldSendTelemetry,
                                                        int shouldReleaseOldValue, int shouldSetNewValue) {
  void *data = zelGetDataForPort(state, portIdentifier);
  if (!data)
    return;
  unsigned long typeIndex = zelGetTypeIndexForPort(state, portIdentifier);
  unsigned long nodeIndex = zelGetNodeIndexForPort(state, portIdentifier);
  const ZelCompositionType *type = ZelCompositionTypes_get(typeIndex);
  // The lookup goes by node, not by port: a change to any port of a linked list node leads to a
  // re-evaluation.
  const DataOnlyLink *link = shouldUpdateDownstream ? dataOnlyLinkOf(nodeIndex) : nullptr;
  char *summary = nullptr;

  // Events claim their nodes in ascending order (an updatedLayer event holds
  // RenderLayersToWindow, 1, while it waits for MakeList, 14). Taking the two claims of a set
  // with re-evaluation in the other order would deadlock against it, so the lower node is
  // claimed first; each claim keeps its own event id.
  NodeClaim lowerClaim, higherClaim, fedClaim;
  if (isThreadSafe && link) {
    // For a port of MakeList (14), which feeds RenderLayersToWindow (1), 1 < 14 makes fedFirst
    // true, so node 1 is claimed first and node 14 second.
    bool fedFirst = link->fedNode < nodeIndex;
    lowerClaim = NodeClaim(state, fedFirst ? link->fedNode : nodeIndex);
    higherClaim = NodeClaim(state, fedFirst ? nodeIndex : link->fedNode);
  } else if (isThreadSafe) {
    lowerClaim = NodeClaim(state, nodeIndex);
  } else if (link) {
    // The caller's flag covers the port's own node only. The re-evaluation also writes into the
    // fed node, so that one is claimed even without isThreadSafe.
    fedClaim = NodeClaim(state, link->fedNode);
  }

  if (type) {
    alignas(16) unsigned char old[16];
    // Must come before parsing, because makeFromString overwrites the buffer without releasing its
    // content. The row's bufferSize may not exceed these 16 bytes.
    memcpy(old, data, type->bufferSize);
    if (shouldSetNewValue) {
      type->makeFromString(valueAsString, data);
      type->retain(data);
      if (shouldSendTelemetry)
        summary = type->getSummary(data);
    }
    if (shouldReleaseOldValue && type->isReferenceCounted) {
      type->release(old);
      // Released and not replaced: the buffer must not keep pointing at the value.
      if (!shouldSetNewValue)
        ZelCompositionTypes_clearValue(typeIndex, data);
    }
  }

  // Runs after the new value is in place, since the node class reads its items from the port
  // buffers.
  if (link)
    reevaluate(state, *link, true);
  // Released by hand so that the telemetry below goes out without the claims; it needs only the
  // summary made earlier, not the buffer.
  lowerClaim.release();
  higherClaim.release();
  fedClaim.release();

  if (shouldSendTelemetry) {
    zelSendInputPortsUpdated(state, portIdentifier, false, true, summary);
    // Still null when no new value was set, which free accepts.
    free(summary);
  }
}

extern "C" void BrisquelzugRla__compositionFireTriggerPortEvent(ZelCompositionState *state,
                                                                const char *portIdentifier) {
  unsigned long nodeIndex = 0, portIndex = 0;
  if (!ZelCompositionGraph_findPort(portIdentifier, &nodeIndex, &portIndex))
    return;
  const ZelPortRow *port = ZelCompositionGraph_getPort(nodeIndex, portIndex);
  if (port->kind != ZelPortKind_Trigger)
    return;
  ZelPortContext *context = ZelCompositionGraph_getPortContext(state, nodeIndex, portIndex);
  const void *function = zelGetPortContextTriggerFunction(context);
  if (!function) {
    ZEL_LOG("The trigger %s has no trigger function yet", port->identifier);
    return;
  }
  // An event-only trigger has no buffer to read, so it is called before the claim is taken.
  if (port->typeIndex == ZelTypeIndex_Event) {
    reinterpret_cast<void (*)(void)>(const_cast<void *>(function))();
    return;
  }
  // Lasts until the trigger function has returned, so that function runs with this node already
  // claimed.
  NodeClaim claim(state, nodeIndex);
  callValueTrigger(function, port->typeIndex, zelGetPortContextData(context));
}

extern "C" void BrisquelzugRla__compositionSetPublishedInputPortValue(ZelCompositionState *, const char *,
                                                                      const char *) {}

// Follows the table's order, MakeList before MakeList2. The item ports still get their events
// inside reevaluate, which resets them before it returns.
extern "C" void BrisquelzugRla__compositionPerformDataOnlyTransmissions(ZelCompositionState *state) {
  for (const DataOnlyLink &link : dataOnlyLinks)
    reevaluate(state, link, false);
}
