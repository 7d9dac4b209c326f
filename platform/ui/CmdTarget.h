#pragma once
// CCmdTarget: an object that receives commands through its message map. The map is a static table per class
// that chains to the base class' table (see MessageMap.h); lookups walk from the most derived class to the root.
//
// UI-thread objects: a map is read on the thread that dispatches to the object.

#include "platform/com/ComTypes.h"
#include "platform/ui/Object.h"
#include "platform/ui/UiDefs.h"

#include <memory>

class CCmdTarget;
class CCmdUI;
class IDispatch;

// Arguments handed to a message-map thunk.
struct AFX_CALL {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT cmdId = 0;       // command or control id
  UINT notifyCode = 0;  // notification code
  void* extra = nullptr;  // CCmdUI* for update handlers, NMHDR* for notifications
  LRESULT* pResult = nullptr;
};

typedef LRESULT (*AFX_PMSG)(CCmdTarget* self, AFX_CALL& call);

// How an entry's thunk result is used.
enum AfxSig {
  AfxSig_Plain = 0,  // handled; the thunk's return value is the message result
  AfxSig_Ex = 1,     // the thunk returns whether it handled the message (routing goes on when it did not)
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  const UINT* pRegistered;  // registered messages: the variable holding the id (nMessage is then 0xC000)
  int sig;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Extra record of a routed WM_NOTIFY.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
};

#define WM_REFLECT_BASE 0xBC00
#define AFX_REGISTERED_MESSAGE 0xC000

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget();
  virtual ~CCmdTarget();
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Routes a command (nCode CN_COMMAND or a control notification code), an update request
  // (CN_UPDATE_COMMAND_UI, pExtra a CCmdUI*) or a notification (nCode MAKELONG(code, WM_NOTIFY), pExtra an
  // AFX_NOTIFY*) through this object's map. Returns TRUE when a handler took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // Finds the first entry for a plain message (registered messages included) in the map chain.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message);
  // Finds the first entry for a command-like message with a code and an id.
  static const AFX_MSGMAP_ENTRY* FindCommandEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

  // --- Automation (UI thread only) ---
  // Gives the object a dispatch interface of its own, which has no members: every name and DISPID is unknown
  // to it. Called by the constructor of a class that takes part in automation.
  void EnableAutomation();
  // The object's dispatch interface, null unless automation is enabled. With addRef the caller gets a
  // reference of its own; otherwise it borrows the object's.
  IDispatch* GetIDispatch(BOOL addRef);
  // References to the object's interfaces. The object starts with one, its creator's; the Release that takes
  // away the last one calls OnFinalRelease.
  DWORD ExternalAddRef();
  DWORD ExternalRelease();
  // The dispatch interface for IUnknown, IDispatch and the interfaces added with AddDispatchInterface (a new
  // reference); E_NOINTERFACE otherwise.
  HRESULT ExternalQueryInterface(REFIID iid, void** object);
  // Runs when the last reference is released: deletes the object, which must have been made with new.
  virtual void OnFinalRelease();

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Interface-map entry: the dispatch interface also answers `iid` (a dispinterface of the object's class).
  void AddDispatchInterface(REFIID iid);

 private:
  class XDispatch;
  std::unique_ptr<XDispatch> m_xDispatch;
  DWORD m_dwRef = 1;
};
