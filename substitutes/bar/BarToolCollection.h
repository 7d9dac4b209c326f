#pragma once
// CBarToolCollection: the tools of a band, or the bar's collection of every tool. Numbered from 0; Item
// takes a position or a name (the bar's collection also a tool id in decimal) and raises a dispatch
// exception for a missing item. The collection holds one reference to each tool; objects it hands out
// are new references. UI thread only.

#include "platform/com/DispatchObject.h"

#include <vector>

class CBarTool;

class CBarToolCollection : public CDispatchObject {
 public:
  // `findsById`: Item also accepts a tool id written in decimal (the bar's own collection).
  static CBarToolCollection* Create(bool findsById);

  const std::vector<CBarTool*>& Items() const { return m_tools; }
  int Count() const { return static_cast<int>(m_tools.size()); }
  // Inserts `tool` at `position` (appends for a position outside 0..Count); adds a reference. A tool
  // already placed in another collection is copied, so every collection holds instances of its own.
  CBarTool* Insert(int position, CBarTool* tool);
  CBarTool* Append(CBarTool* tool) { return Insert(-1, tool); }
  // Null when absent. Name comparison is exact.
  CBarTool* Find(const VARIANT& key) const;
  CBarTool* FindByName(const CString& name) const;
  CBarTool* FindById(LONG id) const;
  bool Remove(CBarTool* tool);
  void RemoveAt(int index);
  void Clear();

 protected:
  explicit CBarToolCollection(bool findsById);
  ~CBarToolCollection() override;

 private:
  void AddMembers();
  CBarTool* ItemOrThrow(const VARIANT& key) const;

  bool m_findsById;
  std::vector<CBarTool*> m_tools;
};
