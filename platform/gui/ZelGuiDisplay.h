// The displays as the toolkit reports them, for code that needs no more than a number.
#pragma once

// The primary screen's refresh rate in refreshes per second (60 where the toolkit knows none,
// as under a virtual X server). Main thread.
double ZelGuiDisplay_primaryRefreshRate();
