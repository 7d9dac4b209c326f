/*
 * Registers the living frames and the one that counts as main, the first added while there was
 * none, and finds the frame behind a window pointer.
 */
#include "frame/MainFrame.h"

#include <algorithm>
#include <vector>

namespace {

CMainFrame* g_mainFrame = nullptr;
std::vector<CMainFrame*> g_livingFrames;

}  // namespace

void CMainFrame::AddLivingFrame(CMainFrame* frame) {
  if (!g_mainFrame) g_mainFrame = frame;
  g_livingFrames.push_back(frame);
}

void CMainFrame::RemoveLivingFrame(CMainFrame* frame) {
  // No surviving frame is promoted; the place stays empty until another is added.
  if (g_mainFrame == frame) g_mainFrame = nullptr;
  g_livingFrames.erase(std::remove(g_livingFrames.begin(), g_livingFrames.end(), frame), g_livingFrames.end());
}

CMainFrame* CMainFrame::GetMainFrame() { return g_mainFrame; }

CMainFrame* CMainFrame::FromWindow(const CWnd* window) {
  for (CMainFrame* frame : g_livingFrames) {
    if (static_cast<const CWnd*>(frame) == window) return frame;
  }
  return nullptr;
}
