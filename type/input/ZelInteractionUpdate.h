// Private to the interaction module and its tests: the update step with the clock passed in, so
// that the timing rules (drag delay, click duration, double-click interval) can be exercised
// without waiting. ZelInteraction_update calls it with the runtime core's clock.
#pragma once

#include <cmath>
#include <cstdint>

#include "ZelInteraction.h"

namespace zel {

// Drag delay and click duration, in seconds; drag distances in scene units.
constexpr double interactionDragDelay = 0.2;
constexpr double interactionClickDuration = 0.2;
constexpr double interactionDoubleClickInterval = 0.5;
constexpr float interactionSlowDragDistance = 0.001f;
constexpr float interactionFastDragDistance = 0.08f;

// now() is read afresh at each step that needs the current time.
template <typename Clock>
bool updateInteraction(bool held, ZelInteraction &interaction, ZelPoint2d position, Clock now) {
  const ZelInteraction entry = interaction;
  const bool wasDragging = entry.type == ZelInteractionType_DragStart || entry.type == ZelInteractionType_Drag;
  interaction.type = ZelInteractionType_None;
  bool changed = false;

  bool dragging = false;
  if (held && entry.isPressed) {
    dragging = wasDragging;
    if (!dragging) {
      const float dx = position.x - entry.origin.x, dy = position.y - entry.origin.y;
      const float distance = sqrtf(dx * dx + dy * dy);
      dragging = (now() - entry.timestamp > interactionDragDelay && distance > interactionSlowDragDistance) ||
                 distance > interactionFastDragDistance;
    }
    if (dragging) {
      interaction.type = wasDragging ? ZelInteractionType_Drag : ZelInteractionType_DragStart;
      interaction.position = position;
      interaction.clickCount = 0;
      changed = true;
    }
  }
  if (!dragging && !ZelPoint2d_areEqual(position, interaction.position)) {
    interaction.type = ZelInteractionType_Move;
    interaction.position = position;
    interaction.clickCount = 0;
    changed = true;
  }

  if (held == entry.isPressed)
    return changed;
  if (held) {
    interaction.type = ZelInteractionType_Press;
    interaction.origin = position;
    const double pressedAt = now();
    interaction.timestamp = pressedAt;
    const bool quick = pressedAt - entry.timestamp < interactionDoubleClickInterval;
    // Saturates: a count read from outside may already be the largest integer.
    const ZelInteger counted = entry.clickCount == INT64_MAX ? INT64_MAX : entry.clickCount + 1;
    interaction.clickCount = entry.clickCount < 1 || quick ? counted : 1;
  } else if (wasDragging) {
    interaction.clickCount = 0;
    interaction.type = ZelInteractionType_DragFinish;
  } else {
    // A release restores the count a move in this same update may have reset.
    interaction.clickCount = entry.clickCount;
    interaction.type = now() - interaction.timestamp < interactionClickDuration ? ZelInteractionType_Click
                                                                                : ZelInteractionType_Release;
  }
  interaction.isPressed = held;
  return true;
}

} // namespace zel
