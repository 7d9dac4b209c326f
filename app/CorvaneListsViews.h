#pragma once
// CCorvaneListsViews: the host view of one view slot from 1 on: the alarm, event, blocking, trend,
// measurement-report and user-activity-log controls live in slots 1 to 6 (slot 7 is the signal list), the
// custom displays from slot 8. The view draws nothing: it keeps its control filling the pane (at every
// paint and every size change), activates the control when the frame activates the pane while a user is logged in, and hands
// every key and mouse button to the application's view shortcuts before anything else sees it.
//
// A view keeps its slot number for its life. Like every view of the frame it deletes itself when its window
// goes; it then clears its entry in the slot list it was entered into, so the list never points at a
// deleted view. UI thread only.

#include "platform/ui/View.h"

#include <vector>

class CCorvaneListsViews : public CView {
  DECLARE_DYNCREATE(CCorvaneListsViews)

 public:
  // The dispatch id of the method that activates the control of slots 1 to 6; 0 for other slots.
  static DISPID ActivationMethod(int slot);

  // Dynamic creation: slot 0.
  CCorvaneListsViews();
  explicit CCorvaneListsViews(int slot);
  ~CCorvaneListsViews() override;

  int GetSlot() const { return m_slot; }
  // The slot list whose entry GetSlot() this view is; null: none (the list's owner goes first).
  void SetSlotList(std::vector<CView*>* slotList) { m_slots = slotList; }

  void OnActivateFrame(UINT state, CFrameWnd* frame) override;
  // Key and mouse-button messages go to the application's view shortcuts first; a key they consume goes
  // no further. WM_SIZE carries the view's client size on.
  BOOL PreTranslateMessage(MSG* msg) override;

  // The view takes the focus on a click that no part of its control takes.
  int OnCreate(LPCREATESTRUCT cs);
  // Both move the control to the view's client rectangle when they differ (slots 1 to 6).
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  // Keys that reach the view itself are dropped.
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);

  // The control hosted in this view (a child window showing the slot's control), null without one.
  CWnd* GetControlWindow() const;

 protected:
  void PostNcDestroy() override;

  DECLARE_MESSAGE_MAP()

 private:
  void LeaveSlot();
  BOOL IsRegisteredInSlot() const;
  void FitControl();

  const int m_slot;
  std::vector<CView*>* m_slots = nullptr;
};
