// The view slots of the application object: creating the host views, switching the visible view and naming
// a slot by its view name.

#include "app/CorvaneApp.h"

#include "services/FrameServices.h"
#include "controls/ActiveBar3.h"
#include "definitions/GenericDisplay.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/core/Handles.h"
#include "platform/trace/Trace.h"
#include "platform/ui/FrameWnd.h"
#include "app/CorvaneListsViews.h"

namespace {

constexpr int kLastListSlot = 7;

struct ListViewName {
  const char16_t* name;
  int slot;
  int variant;
};

const ListViewName kListViewNames[] = {
    {u"ALARMLIST_TEMP1", 1, 1000},  {u"ALARMLIST_TEMP2", 1, 1001},   {u"EVENTLIST", 2, -1},
    {u"BLOCKINGLIST", 3, -1},       {u"TRENDS_GRAPHICAL", 4, 0},     {u"TRENDS_TABULAR", 4, 1},
    {u"REPORTS_GRAPHICAL", 5, 0},   {u"REPORTS_TABULAR", 5, 1},      {u"UALLIST", 6, -1},
    {u"SIGNALLIST", 7, -1},
};

bool ListsWanted(int mode) { return mode == CCorvaneApp::kCreateAllViews || mode == CCorvaneApp::kCreateListViews; }
bool CustomWanted(int mode) { return mode == CCorvaneApp::kCreateAllViews || mode == CCorvaneApp::kCreateCustomViews; }

// Sends the initial update and hides the view: host views stay out of sight until switched to.
void InitialUpdateHidden(CView* view) {
  view->SendMessage(WM_INITIALUPDATE);
  view->ShowWindow(SW_HIDE);
}

}  // namespace

BOOL CCorvaneApp::CreateViews(int mode) {
  TRACE(u"CCorvaneApp::CreateViews(%d)\n", mode);
  if (!ListsWanted(mode) && !CustomWanted(mode)) return FALSE;
  // The slots must be in the state the mode builds on, or the new views would get the wrong slot numbers.
  const std::size_t expected = ListsWanted(mode) ? 1 : static_cast<std::size_t>(kFirstCustomSlot);
  if (m_views.size() != expected || m_views[kProcessDisplaySlot] == nullptr) return FALSE;

  const std::size_t first = m_views.size();
  if (ListsWanted(mode)) {
    for (int slot = kFirstListSlot; slot <= kLastListSlot; ++slot) m_views.push_back(new CCorvaneListsViews(slot));
  }
  CFrameWnd* frame = GetMainFrame();
  CLayoutHandling* layout = GetFrameLayout();
  if (CustomWanted(mode) && frame && layout) {
    std::vector<LONG> slotNumbers;
    std::vector<CString> identifiers;
    layout->GetGenericDisplay().GetCustomDisplayDefs(slotNumbers, identifiers);
    for (std::size_t k = 0; k < slotNumbers.size(); ++k) {
      m_views.push_back(new CCorvaneListsViews(static_cast<int>(m_views.size())));
    }
  }

  BOOL result = TRUE;
  CCreateContext context;
  for (std::size_t slot = first; slot < m_views.size(); ++slot) {
    auto* view = static_cast<CCorvaneListsViews*>(m_views[slot]);
    const RECT empty{0, 0, 0, 0};
    const UINT id = kFirstPaneId + static_cast<UINT>(slot);
    view->m_bAutoDelete = true;
    if (frame == nullptr || !view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, empty, frame, id, &context)) {
      // A view without a window would never delete itself; the slot stays empty instead.
      delete view;
      m_views[slot] = nullptr;
      result = FALSE;
      continue;
    }
    view->SetSlotList(&m_views);
    InitialUpdateHidden(view);
  }
  for (int slot = kFirstListSlot; slot <= kLastListSlot && static_cast<std::size_t>(slot) < m_views.size(); ++slot) {
    if (m_views[slot] && m_views[slot]->GetSafeHwnd()) InitialUpdateHidden(m_views[slot]);
  }
  return result;
}

BOOL CCorvaneApp::SwitchView(int slot, CActiveBar3* bar, BOOL& mainWindow, int alarmTemplate) {
  TRACE(u"CCorvaneApp::SwitchView(%d)\n", slot);
  if (alarmTemplate == 0 || alarmTemplate == -1) m_alarmListTemplate = -1;
  CFrameWnd* frame = GetMainFrame();
  if (frame == nullptr) {
    mainWindow = FALSE;
    return TRUE;
  }
  mainWindow = TRUE;
  if (slot < 0 || static_cast<std::size_t>(slot) >= m_views.size() || m_views[slot] == nullptr) return FALSE;
  m_currentView = slot;
  if (slot == kFirstListSlot && alarmTemplate != -1) m_alarmListTemplate = alarmTemplate;

  CView* view = m_views[slot];
  CView* active = frame->GetActiveView();
  if (active == nullptr) return FALSE;
  if (view == active) return TRUE;

  // The frame lays out the view that carries the first pane id.
  const int activeId = active->GetDlgCtrlID();
  active->SetDlgCtrlID(view->GetDlgCtrlID());
  view->SetDlgCtrlID(activeId);
  active->ShowWindow(SW_HIDE);
  if (bar) {
    try {
      bar->SetClientAreaHWnd(static_cast<LONG>(platform::HandleValue(view->GetSafeHwnd())));
    } catch (const COleDispatchException&) {
      TRACE(u"CCorvaneApp::SwitchView, SetClientAreaHWnd FAILED\n");
    } catch (const COleException&) {
      TRACE(u"CCorvaneApp::SwitchView, SetClientAreaHWnd FAILED\n");
    }
  }
  view->SendMessage(WM_PAINT);
  view->ShowWindow(SW_SHOW);
  frame->SetActiveView(view, TRUE);
  frame->RecalcLayout();
  view->Invalidate(TRUE);
  return TRUE;
}

void CCorvaneApp::CheckIfOneOfTheListViews(const CString& name, int& slot, int& variant) const {
  slot = -1;
  variant = -1;
  for (const ListViewName& entry : kListViewNames) {
    if (name.CompareNoCase(entry.name) != 0) continue;
    slot = entry.slot;
    variant = entry.variant;
    return;
  }
  // View names carry the slot itself after "CUSTOM_" (the first custom display is CUSTOM_8).
  if (name.Find(u"CUSTOM_") >= 0 && GetMainFrame() != nullptr) {
    slot = CGenericDisplay::GetCustomDisplayIndex(name, FALSE);
  }
}

int CCorvaneApp::GetViewTemplateId(int viewKind) const {
  switch (viewKind == -1 ? m_currentView : viewKind) {
    case 1: return m_alarmListTemplate;
    case 4: return m_trendsMode;
    case 5: return m_reportsMode;
    default: return -1;
  }
}
