// UI theme classes: the base of every theme class, and the handle conversions. A ZelUiTheme
// handle is the address of a ZelUiThemeBase object (single inheritance throughout, so it is
// also the address the heap knows).
#pragma once

#include "ZelSerializable.h"
#include "ZelUiTheme.h"

class ZelUiThemeBase : public ZelSerializable {
public:
  ZelUiTheme handle() const { return reinterpret_cast<ZelUiTheme>(const_cast<ZelUiThemeBase *>(this)); }
  static ZelUiThemeBase *fromHandle(ZelUiTheme theme) { return reinterpret_cast<ZelUiThemeBase *>(theme); }

  // Whether the object's class name begins with kind.
  bool isOfKind(const char *kind) const;

  // The order of two themes of different classes: their class names compared byte-wise.
  bool typeIsLessThan(const ZelSerializable &other) const;
};
