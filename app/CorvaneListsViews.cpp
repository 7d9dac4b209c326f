#include "app/CorvaneListsViews.h"

CCorvaneListsViews::CCorvaneListsViews(int slot) : m_slot(slot) {}

CCorvaneListsViews::~CCorvaneListsViews() { LeaveSlot(); }

void CCorvaneListsViews::PostNcDestroy() {
  LeaveSlot();
  CView::PostNcDestroy();
}

void CCorvaneListsViews::LeaveSlot() {
  if (m_slots == nullptr) return;
  if (m_slot >= 0 && static_cast<std::size_t>(m_slot) < m_slots->size() && (*m_slots)[m_slot] == this) {
    (*m_slots)[m_slot] = nullptr;
  }
  m_slots = nullptr;
}
