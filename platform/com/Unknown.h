#pragma once
// IUnknown: reference counting and interface query. An object starts with one reference owned by whoever
// created it; every AddRef is matched by one Release, and the last Release destroys the object.
// Objects of the object model live on the UI thread; reference counts are atomic all the same.

#include "platform/com/ComTypes.h"

constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IUnknown {
 public:
  // On success *object holds a new reference to the interface `iid`; E_NOINTERFACE and null otherwise.
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

typedef IUnknown* LPUNKNOWN;
