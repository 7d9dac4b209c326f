#pragma once
// CDisplayValueItemObject: one entry of a variable's value list; its value is the method DISPID 3 (and
// the default member). UI thread only.

#include "platform/com/DispatchObject.h"

#include <QString>

class CDisplayValueItemObject : public CDispatchObject {
 public:
  explicit CDisplayValueItemObject(const QString& value);
};
