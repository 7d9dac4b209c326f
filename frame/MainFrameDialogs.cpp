// CMainFrame: the Select Window dialog the frame shows itself, and the bar's look that every dialog the
// frame shows takes over (the login dialog: login/MainFrameLoginDialog.cpp).

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "frame/SelectWindow.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleVariant.h"
#include "platform/trace/Trace.h"

void CMainFrame::SelectWindowDeleter::operator()(SelectWindow* dialog) const { delete dialog; }

SelectWindow& CMainFrame::GetSelectWindowDialog() {
  if (!m_selectWindowDialog) m_selectWindowDialog.reset(new SelectWindow);
  return *m_selectWindowDialog;
}

void CMainFrame::TakeOverBarLook(CFontModifierDialog& dialog) {
  COLORREF fore = 0;
  COLORREF back = 0;
  COLORREF selection = 0;
  HFONT font = nullptr;
  int pointSize = -1;
  // The bar's font object is released when the driver goes; the dialog keeps a copy of the font.
  const COleDispatchDriver barFont(GetActbarUtils().GetDlgColorsAndFont(fore, back, selection, font, pointSize, TRUE));
  dialog.SetModifiedFont(font, fore);
  dialog.ApplyDialogFont();
}

// ---------------------------------------------------------------------------------------------------------
// Select Window dialog

void CMainFrame::FillSelectWindowDialog() {
  CCorvaneApp* app = App();
  if (!m_selectWindowDialog || !m_selectWindowDialog->GetSafeHwnd() || !app || !app->m_instanceHandler) return;
  COleVariant windows;
  const HRESULT hr =
      platform::com::TryInvokeByName(app->m_instanceHandler, u"WindowsOfAllInstances", DISPATCH_METHOD, VT_EMPTY,
                                     nullptr, VTS_PVARIANT, static_cast<VARIANT*>(&windows));
  if (FAILED(hr)) {
    TRACE(u"CMainFrame::FillSelectWindowDialog, instance handler FAILED (0x%lX)\n", static_cast<unsigned long>(hr));
    return;
  }
  m_selectWindowDialog->FillWindowList(windows);
}

void CMainFrame::ShowSelectWindowDialog() {
  TRACE(u"CMainFrame::ShowSelectWindowDialog()\n");
  SelectWindow& dialog = GetSelectWindowDialog();
  if (!dialog.GetSafeHwnd()) {
    if (!dialog.CreateSelectWindow()) return;
    dialog.m_ownWindow = m_hWnd;
  }
  if (!dialog.GetSafeHwnd()) return;
  FillSelectWindowDialog();
  TakeOverBarLook(dialog);
  dialog.CenterWindow(this);
  dialog.UpdateWindow();
  dialog.ShowWindow(SW_SHOW);
}

void CMainFrame::RefreshSelectWindowDialog() {
  TRACE(u"CMainFrame::RefreshSelectWindowDialog()\n");
  FillSelectWindowDialog();
}

void CMainFrame::DestroySelectWindowDialogWindow() {
  if (m_selectWindowDialog && m_selectWindowDialog->GetSafeHwnd()) m_selectWindowDialog->DestroyWindow();
}
