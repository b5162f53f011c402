// Toggle theme: the abstract class of every theme that draws a toggle button; a toggle asks
// ZelUiTheme_getSpecificTheme for kind "ZelUiThemeToggle".
#pragma once

#include "ZelUiThemeBase.h"

class ZelUiThemeToggle : public ZelUiThemeBase {};
