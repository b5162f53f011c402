// Orientation: 0 horizontal, any other value vertical.
#pragma once

#include <stdint.h>

typedef uint32_t ZelOrientation;

#define ZelOrientation_Horizontal 0u
#define ZelOrientation_Vertical 1u
