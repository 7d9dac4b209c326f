#include "app/WaitServiceDlg.h"

#include "services/AppServices.h"
#include "foundation/DialogLocalizer.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleVariant.h"
#include "platform/sync/Sync.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

namespace {

constexpr int kText = 1208;
constexpr int kContinueButton = 1082;
constexpr int kExitButton = 1083;
constexpr UINT kWaitingForInstancesText = 63384;
constexpr UINT kWaitingForBaseSystemText = 63381;
const char16_t* const kDots[] = {u"", u".", u"..", u"..."};

const CDialogLocalizer::Text kTexts[] = {{0, 63380}, {kContinueButton, 63382}, {kExitButton, 63383}};

}  // namespace

BEGIN_MESSAGE_MAP(CWaitServiceDlg, CFontModifierDialog)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_BN_CLICKED(kContinueButton, &CWaitServiceDlg::OnBnClickedSkipwait)
  ON_BN_CLICKED(kExitButton, &CWaitServiceDlg::OnBnClickedExitskyl)
END_MESSAGE_MAP()

CWaitServiceDlg::CWaitServiceDlg(HANDLE mutex, CWnd* parent) : CFontModifierDialog(IDD, 0, parent), m_mutex(mutex) {}

BOOL CWaitServiceDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  const CDialogLocalizer::Text text = {kText, m_mutex ? kWaitingForInstancesText : kWaitingForBaseSystemText};
  CDialogLocalizer::Apply(*this, IDD, &text, 1);

  if (m_mutex != nullptr) {
    for (int id : {kContinueButton, kExitButton}) {
      if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
    }
    StartTimers();
    TRACE(u"CWaitServiceDlg::OnInitDialog(), waiting for the other instance's start...\n");
    return TRUE;
  }
  if (GetAppServices() != nullptr && GetAppServices()->GetInstanceHandler() != nullptr && IsBaseSystemRunning()) {
    TRACE(u"CWaitServiceDlg::OnInitDialog(), service already started...\n");
    Close(kConditionHolds);
    return TRUE;
  }
  StartTimers();
  TRACE(u"CWaitServiceDlg::OnInitDialog(), started service checking timer...\n");
  return TRUE;
}

BOOL CWaitServiceDlg::IsBaseSystemRunning() {
  IDispatch* handler = GetAppServices() ? GetAppServices()->GetInstanceHandler() : nullptr;
  if (handler == nullptr) return FALSE;
  COleVariant answer;
  const HRESULT hr =
      platform::com::TryInvokeByName(handler, u"NamedValue", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_PVARIANT,
                                     CString(u"SYSINFO_SYS_RUNNING"), static_cast<VARIANT*>(&answer));
  if (FAILED(hr)) {
    // The next tick asks again.
    TRACE(u"CWaitServiceDlg, asking the instance handler whether TORMAN runs failed (0x%08x)\n",
          static_cast<unsigned int>(hr));
    return FALSE;
  }
  return answer.vt == VT_BOOL && answer.boolVal == VARIANT_TRUE;
}

void CWaitServiceDlg::StartTimers() {
  if (m_animationTimer == 0) m_animationTimer = SetTimer(kAnimationTimer, kAnimationPeriodMs);
  if (m_checkTimer == 0) m_checkTimer = SetTimer(kCheckTimer, kCheckPeriodMs);
}

void CWaitServiceDlg::StopTimers() {
  if (m_animationTimer != 0) KillTimer(kAnimationTimer);
  if (m_checkTimer != 0) KillTimer(kCheckTimer);
  m_animationTimer = m_checkTimer = 0;
}

void CWaitServiceDlg::Close(int result) {
  StopTimers();
  m_ended = TRUE;
  EndDialog(result);
}

void CWaitServiceDlg::OnTimer(UINT_PTR id) {
  // Ticks that piled up meanwhile are taken out of the queue and handled once each here: a check tick that
  // falls due together with an animation tick is not lost, so the wait always sees its condition.
  BOOL check = id == kCheckTimer;
  BOOL animate = id == kAnimationTimer;
  MSG pending;
  while (::PeekMessage(&pending, m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    check = check || pending.wParam == kCheckTimer;
    animate = animate || pending.wParam == kAnimationTimer;
  }
  if (check && CheckCondition()) return;
  if (animate) AnimateCaption();
}

BOOL CWaitServiceDlg::CheckCondition() {
  if (m_mutex != nullptr) {
    if (WaitForSingleObject(m_mutex, kMutexWaitMs) == WAIT_TIMEOUT) return FALSE;
    TRACE(u"CWaitServiceDlg::OnTimer(), lock file free...\n");
    Close(kConditionHolds);
    return TRUE;
  }
  if (!IsBaseSystemRunning()) return FALSE;
  TRACE(u"CWaitServiceDlg::OnTimer(), started...\n");
  Close(kConditionHolds);
  return TRUE;
}

void CWaitServiceDlg::AnimateCaption() {
  if (!m_captionKept) {
    GetWindowText(m_caption);
    m_captionKept = TRUE;
  }
  SetWindowText(m_caption + kDots[m_animationStep]);
  m_animationStep = (m_animationStep + 1) % 4;
}

void CWaitServiceDlg::OnBnClickedSkipwait() {
  TRACE(u"CWaitServiceDlg::OnBnClickedSkipwait()\n");
  Close(kContinue);
}

void CWaitServiceDlg::OnBnClickedExitskyl() {
  TRACE(u"CWaitServiceDlg::OnBnClickedExitskyl()\n");
  Close(kExit);
}

void CWaitServiceDlg::OnDestroy() {
  StopTimers();
  if (!m_ended) {
    m_ended = TRUE;
    EndDialog(kContinue);
  }
  CFontModifierDialog::OnDestroy();
}
