#include "ZelUiThemeClasses.h"

#include "ZelUiThemeButtonRounded.h"
#include "ZelUiThemeGroup.h"
#include "ZelUiThemeTextFieldRounded.h"

extern "C" void ZelUiThemeClasses_register(void) {
  ZelSerializable::registerSubclass(ZelUiThemeButtonRounded::type, ZelUiThemeButtonRounded::makeFromJson);
  ZelSerializable::registerSubclass(ZelUiThemeTextFieldRounded::type, ZelUiThemeTextFieldRounded::makeFromJson);
  ZelSerializable::registerSubclass(ZelUiThemeGroup::type, ZelUiThemeGroup::makeFromJson);
}
