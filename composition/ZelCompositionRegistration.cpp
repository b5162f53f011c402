/*
 * Describes the graph to the runtime core and builds the port storage for it. Metadata and
 * contexts both come from the same node and port rows, so a port has the same position in its row
 * and in its node context. The metadata call hands over the create-context callback, through which
 * contexts are made later by node index.
 */
#include "ZelCompositionRegistration.h"

#include "ZelCompositionGraph.h"
#include "ZelCompositionPortValues.h"

#include <cstdlib>
#include <string>

const char *BrisquelzugRla__moduleDetails =
    R"({"title":"Brisquel","description":"Three text fields that are saved to a file and opened from one.",)"
    R"("keywords":["text","file","form"],"dependencies":["zel.data.fetch","zel.data.hold2.ZelText",)"
    R"("zel.data.save","zel.event.spinOffEvent2","zel.layer.render.window2","zel.list.get.ZelText",)"
    R"("zel.list.get.first.ZelText","zel.list.make.3.ZelText","zel.list.make.5.ZelLayer","zel.text.append",)"
    R"("zel.text.split.ZelText","zel.type.data.text","zel.type.text.data","zel.ui.make.button",)"
    R"("zel.ui.make.text","zel.ui.open","zel.ui.save","zel.window.size2"],"node":{}})";

extern "C" void BrisquelzugRla__compositionAddNodeMetadata(ZelCompositionState *state) {
  for (const ZelNodeRow &node : ZelCompositionGraph_nodes) {
    zelAddNodeMetadata(state, node.identifier, BrisquelzugRla__compositionCreateContextForNode,
                       BrisquelzugRla__compositionSetPortValue, BrisquelzugRla__compositionGetPortValue,
                       BrisquelzugRla__compositionFireTriggerPortEvent, BrisquelzugRla__compositionReleasePortData);
    for (unsigned long p = 0; p < node.portCount; ++p) {
      const ZelPortRow &port = node.ports[p];
      zelAddPortMetadata(state, port.identifier, port.name, port.typeIndex, port.initialJson);
    }
  }
}

extern "C" ZelNodeContext *BrisquelzugRla__compositionCreateContextForNode(unsigned long nodeIndex) {
  const ZelNodeRow *node = ZelCompositionGraph_getNode(nodeIndex);
  if (!node)
    return nullptr;
  ZelNodeContext *context = zelCreateNodeContext(node->isStateful, false, 0);
  // Ownership of the array and the port contexts passes on with the node context; nothing is freed
  // here.
  auto **ports = static_cast<ZelPortContext **>(malloc(node->portCount * sizeof(ZelPortContext *)));
  for (unsigned long p = 0; p < node->portCount; ++p) {
    const ZelPortRow &port = node->ports[p];
    // Null for an event-only port, which therefore gets no buffer. A value trigger gets both a
    // buffer and a queue label, a data port a buffer and an empty label.
    const ZelCompositionType *type = ZelCompositionTypes_get(port.typeIndex);
    // The runtime core gives every buffer its initial value before the contexts are used;
    // zeroed, a buffer holds the type's empty value even before that.
    void *data = type ? calloc(1, type->bufferSize) : nullptr;
    bool isTrigger = port.kind == ZelPortKind_Trigger;
    // Lives until the end of this loop pass, which keeps the c_str pointer valid during the call
    // below.
    std::string label = isTrigger ? std::string(ZEL_COMPOSITION_TRIGGER_QUEUE_PREFIX) + port.identifier : "";
    ports[p] = zelCreatePortContext(data, isTrigger, label.c_str());
  }
  zelSetNodeContextPortContexts(context, ports, node->portCount);
  return context;
}
