// UI theme classes: registers the JSON factory of every theme class with the serializable
// registry, once, at start-up (before any theme is read from JSON or looked up).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Registers the rounded button, text-field, toggle and slider themes and the theme group, in that
// order, and leaves the serializable base's own type name empty. Calling it again changes nothing.
void ZelUiThemeClasses_register(void);

#ifdef __cplusplus
}
#endif
