// The program's static initialisers, run in one fixed order before main.
//
// Static initialisers of different objects and libraries run in an order the toolchain
// chooses, so none of the program's modules has one of its own: each exposes an init
// function, and the single constructor in ZelStartup.cpp calls them from one table, in the
// order that start-up needs.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Runs every entry of the table, in order. The loader calls it once, before main; nothing
// else does.
void ZelStartup_runStaticInitializers(void);

#ifdef __cplusplus
}
#endif
