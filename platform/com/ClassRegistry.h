#pragma once
// The registry of creatable classes: class id and ProgID -> factory. Components (the substitutes) register
// their factories at start-up; the program creates objects by class id or ProgID only. Thread-safe.

#include "platform/com/Unknown.h"

#include <functional>

class QWidget;
class CString;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = 0x17;

namespace platform {
namespace com {

// What a factory hands back: the object (one reference, passed to the caller) and, for a control created
// as a window, its widget.
struct CreatedObject {
  IUnknown* object = nullptr;
  QWidget* widget = nullptr;
};

// `parent` is the window to host the control in, or null when the object is created without a window
// (then the factory creates no widget, or keeps any it creates to itself). Returns S_OK with `out` filled
// or a failure code.
using ClassFactory = std::function<HRESULT(QWidget* parent, CreatedObject* out)>;

// Registers (or replaces) the factory of a class; `progId` may be empty.
void RegisterClassFactory(REFCLSID clsid, const CString& progId, ClassFactory factory);
void UnregisterClassFactory(REFCLSID clsid);
// Creates an object; REGDB_E_CLASSNOTREG for a class nobody registered.
HRESULT CreateClassObject(REFCLSID clsid, QWidget* parent, CreatedObject* out);

}  // namespace com
}  // namespace platform

// Creates an object of a registered class and queries it for `iid`. `outer` must be null
// (CLASS_E_NOAGGREGATION). A class without a factory here is created through a class object this process runs
// (ClassObjects.h) or, with CLSCTX_LOCAL_SERVER in `context`, by its server program (LocalServer.h), which
// hands back a proxy. REGDB_E_CLASSNOTREG for a class registered nowhere.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// A registered ProgID (ignoring case) or a "{...}" class id text; CO_E_CLASSSTRING otherwise.
HRESULT CLSIDFromProgID(const CString& progId, CLSID* clsid);
// "{...}" only; CO_E_CLASSSTRING for bad text.
HRESULT CLSIDFromString(const CString& text, CLSID* clsid);
CString StringFromCLSID(REFCLSID clsid);
