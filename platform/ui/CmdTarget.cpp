/*
 * Finds and calls handlers through message maps, a chain of entry tables walked from the object's
 * own map to its bases. The first match wins, so an entry nearer the start hides one in a base
 * map. OnCmdMsg unpacks the code, searches the chain and calls the handler; the two Find methods
 * only return the entry.
 */
#include "platform/ui/CmdTarget.h"

#include "platform/ui/CmdUI.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
// An entry with a null pfn ends each table, so this one is empty; the root map's null base getter
// ends the chain.
const AFX_MSGMAP_ENTRY kNoEntries[] = {{0, 0, 0, 0, nullptr, 0, nullptr}};
const AFX_MSGMAP kRootMap = {nullptr, &kNoEntries[0]};

// A registered message's number is read through the pointer at each lookup, not copied into the
// table.
UINT EntryMessage(const AFX_MSGMAP_ENTRY& e) { return e.pRegistered ? *e.pRegistered : e.nMessage; }
}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() { return &kRootMap; }
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      // The zero code and ids keep a command or notification entry from being taken for a plain
      // message handler.
      if (EntryMessage(*e) == message && e->nCode == 0 && e->nID == 0 && e->nLastID == 0) return e;
    }
  }
  return nullptr;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindCommandEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (EntryMessage(*e) == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = WM_COMMAND;
  UINT code = static_cast<UINT>(nCode);
  // Other codes may carry a message in the high word: 0x004E0005 gives message 0x004E and code 5.
  // The update code is tested first so that it is not split.
  if (nCode != static_cast<int>(CN_UPDATE_COMMAND_UI) && HIWORD(nCode) != 0) {
    message = HIWORD(nCode);
    code = LOWORD(nCode);
  }
  const AFX_MSGMAP* map = GetMessageMap();
  {
    const AFX_MSGMAP_ENTRY* e = nullptr;
    // Notification codes are 32-bit negative values; entries keep them whole, callers pass the low word.
    for (const AFX_MSGMAP* m = map; m && !e; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
      for (const AFX_MSGMAP_ENTRY* it = m->lpEntries; it->pfn; ++it) {
        // An entry code of -2 (0xFFFFFFFE) is masked to 0xFFFE, which is what LOWORD left of the
        // caller's code.
        const UINT entryCode = (message == WM_COMMAND) ? it->nCode : (it->nCode & 0xffff);
        if (EntryMessage(*it) == message && entryCode == code && nID >= it->nID && nID <= it->nLastID) {
          e = it;
          break;
        }
      }
    }
    if (!e) return FALSE;
    // With handler info the call is only a query: it names the target and runs nothing.
    if (pHandlerInfo) {
      pHandlerInfo->pTarget = this;
      return TRUE;
    }
    AFX_CALL call;
    call.message = message;
    call.cmdId = nID;
    call.notifyCode = code;
    call.extra = pExtra;
    LRESULT result = 0;
    call.pResult = &result;
    if (message == WM_COMMAND && code == CN_UPDATE_COMMAND_UI) {
      auto* ui = static_cast<CCmdUI*>(pExtra);
      // Cleared first, so a value left by an earlier handler is not taken for this one's.
      ui->m_bEnableChanged = FALSE;
      e->pfn(this, call);
      return TRUE;
    }
    if (message != WM_COMMAND) {
      auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
      // The handler gets the bare NMHDR and writes its result straight to the sender's; the local
      // result serves when there is no notify record.
      call.extra = notify ? notify->pNMHDR : nullptr;
      call.pResult = notify ? notify->pResult : &result;
    }
    const LRESULT r = e->pfn(this, call);
    if (e->sig == AfxSig_Ex && !r) return FALSE;  // _EX handler declined: routing goes on
    return TRUE;
  }
}
