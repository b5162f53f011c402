// Action-button theme: the abstract class of every theme that draws an action button; the
// button asks ZelUiTheme_getSpecificTheme for kind "ZelUiThemeButton".
#pragma once

#include "ZelUiThemeBase.h"

class ZelUiThemeButton : public ZelUiThemeBase {};
