#include "frame/MainFrame.h"

namespace {
CMainFrame* g_mainFrame = nullptr;
}

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  if (!g_mainFrame) g_mainFrame = this;
}

CMainFrame::~CMainFrame() {
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

CMainFrame* CMainFrame::GetMainFrame() { return g_mainFrame; }
