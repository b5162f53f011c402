// Text-field theme: the abstract class of every theme that draws a text field; the field asks
// ZelUiTheme_getSpecificTheme for kind "ZelUiThemeTextField".
#pragma once

#include "ZelUiThemeBase.h"

class ZelUiThemeTextField : public ZelUiThemeBase {};
