#pragma once
// CCorvaneListsViews: the host view of one view slot from 1 on: the list, trend, report, user-activity-log and
// signal-list controls live in slots 1 to 7, the custom displays from slot 8. A view keeps its slot number for
// its life. Like every view of the frame it deletes itself when its window goes; it then clears its entry in
// the slot list it was entered into, so the list never points at a deleted view. UI thread only.

#include "platform/ui/View.h"

#include <vector>

class CCorvaneListsViews : public CView {
 public:
  explicit CCorvaneListsViews(int slot);
  ~CCorvaneListsViews() override;

  int GetSlot() const { return m_slot; }
  // The slot list whose entry GetSlot() this view is; null: none (the list's owner goes first).
  void SetSlotList(std::vector<CView*>* slotList) { m_slots = slotList; }

 protected:
  void PostNcDestroy() override;

 private:
  void LeaveSlot();

  const int m_slot;
  std::vector<CView*>* m_slots = nullptr;
};
