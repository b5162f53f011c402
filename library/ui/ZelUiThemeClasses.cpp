/*
 * Pairs the type string of each concrete theme class with its static makeFromJson, so that JSON
 * naming that type can be turned back into an object; a theme class with no line here gets no
 * factory from this function.
 */
#include "ZelUiThemeClasses.h"

#include "ZelUiThemeButtonRounded.h"
#include "ZelUiThemeGroup.h"
#include "ZelUiThemeSliderRounded.h"
#include "ZelUiThemeTextFieldRounded.h"
#include "ZelUiThemeToggleRounded.h"

extern "C" void ZelUiThemeClasses_register(void) {
  ZelSerializable::registerSubclass(ZelUiThemeButtonRounded::type, ZelUiThemeButtonRounded::makeFromJson);
  ZelSerializable::registerSubclass(ZelUiThemeTextFieldRounded::type, ZelUiThemeTextFieldRounded::makeFromJson);
  ZelSerializable::registerSubclass(ZelUiThemeToggleRounded::type, ZelUiThemeToggleRounded::makeFromJson);
  ZelSerializable::registerSubclass(ZelUiThemeSliderRounded::type, ZelUiThemeSliderRounded::makeFromJson);
  ZelSerializable::registerSubclass(ZelUiThemeGroup::type, ZelUiThemeGroup::makeFromJson);
}
