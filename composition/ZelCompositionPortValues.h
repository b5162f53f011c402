// Port values by identifier: the four composition callbacks through which the runtime core
// reaches port buffers (release, get, set, fire), the empty published-port setter, and the
// data-only transmissions of the two list-making nodes.
#pragma once

#include "ZelCompositionContext.h"

#ifdef __cplusplus
extern "C" {
#endif

// Releases the value stored in the buffer when the type is reference counted (type indices
// 0, 1, 3, 4, 8, 11, 12, 13); does nothing for any other index. The buffer is neither freed
// nor cleared.
void BrisquelzugRla__compositionReleasePortData(void *portData, unsigned long typeIndex);

// The port's value as a new malloc'ed text the caller frees: its JSON text when
// serializationKind is nonzero, else its summary. Null for an unknown identifier or a port
// without a buffer (then nothing is claimed). Thread-safe claims the port's node under a new
// event id while it reads.
char *BrisquelzugRla__compositionGetPortValue(struct ZelCompositionState *state, const char *portIdentifier,
                                              int serializationKind, int isThreadSafe);

// Sets a port from a JSON text (copied as needed; stays the caller's). Flags, each nonzero for
// true: claim the port's node meanwhile; re-evaluate MakeList / MakeList2 when the port is
// theirs and copy the list into the input it feeds; send input telemetry with the new
// value's summary; release the previous value (reference-counted types; the new one is
// retained first); parse and store the new value. Releasing without setting leaves the
// buffer empty (null), never pointing at the released value. An unknown identifier or a
// port without a buffer does nothing.
void BrisquelzugRla__compositionSetPortValue(struct ZelCompositionState *state, const char *portIdentifier,
                                             const char *valueAsString, int isThreadSafe, int shouldUpdateDownstream,
                                             int shouldSendTelemetry, int shouldReleaseOldValue, int shouldSetNewValue);

// Fires one of the twelve trigger ports through its installed trigger function: event-only
// triggers with no argument and no claim; value triggers with the value the port holds, read
// under a claim of its node. Any other identifier does nothing.
void BrisquelzugRla__compositionFireTriggerPortEvent(struct ZelCompositionState *state, const char *portIdentifier);

// Does nothing: the composition publishes no ports.
void BrisquelzugRla__compositionSetPublishedInputPortValue(struct ZelCompositionState *state,
                                                           const char *portIdentifier, const char *valueAsString);

// Evaluates MakeList and MakeList2 once and copies their lists into RenderLayersToWindow:layers
// and AppendTexts2:texts, without events, claims or telemetry. Runs once, at set-up.
void BrisquelzugRla__compositionPerformDataOnlyTransmissions(struct ZelCompositionState *state);

#ifdef __cplusplus
}
#endif
