#pragma once
// Creation of objects that another process serves (the client side of the object model across processes,
// docs/automation-transport.md). Only classes registered on the simulated machine can be created this way:
// the class's LocalServer32 entry below HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID\{class id} names the
// program, and nothing is ever loaded by name or path into this process.

#include "platform/com/ComTypes.h"
#include "platform/text/String.h"

namespace platform {
namespace com {

// The LocalServer32 command line of the class; empty when the class has none.
CString LocalServerCommand(REFCLSID clsid);

// Creates an object of `clsid` in its server and returns a proxy (CRemoteDispatch) for `iid` in *object.
// A running class object of the class (its bus name owned by a process of this user) is used first;
// otherwise the LocalServer32 program is started with its own arguments and "/Automation" as an argument list
// (never through a shell), and the creation waits up to the server start timeout for the program to claim the
// class's bus name. REGDB_E_CLASSNOTREG without a LocalServer32 entry; CO_E_SERVER_EXEC_FAILURE when there is
// no session bus, the program cannot be started, ends, or does not register in time (a program that never
// registered is then ended); E_ACCESSDENIED when the name is held by a process of another user; otherwise the
// server's own failure (E_NOINTERFACE when the object does not answer `iid` as a dispatch interface).
HRESULT CreateLocalServerObject(REFCLSID clsid, REFIID iid, void** object);

}  // namespace com
}  // namespace platform
