// Registration of the composition's graph with the runtime core: the 23 nodes with their
// five callbacks, their 136 ports with types and initial JSON texts, the node contexts the
// runtime core builds through the create-context callback, and the composition's metadata.
#pragma once

#include "ZelCompositionContext.h"

#ifdef __cplusplus
extern "C" {
#endif

// The composition's metadata, one compact JSON text (title, description, keywords, the 18
// node-class dependencies, node). Static; nothing in the program reads it.
extern const char *BrisquelzugRla__moduleDetails;

// Registers every node in node-index order, each followed by its ports in port order: 23
// zelAddNodeMetadata and 136 zelAddPortMetadata calls, nothing else.
void BrisquelzugRla__compositionAddNodeMetadata(struct ZelCompositionState *state);

// The create-context callback of every node: a new node context (owned by the runtime core
// from now on) with one port context per port, a fresh zeroed buffer for each data
// port and a serial queue labelled "org.brisquel.composition.<Node>:<port>" for each trigger
// port. Null for an index outside 0 to 22.
struct ZelNodeContext *BrisquelzugRla__compositionCreateContextForNode(unsigned long nodeIndex);

#ifdef __cplusplus
}
#endif
