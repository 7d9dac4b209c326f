#pragma once
// CBandToolFinder: finds the bands and tools of a bar control by name, tool id, running index, sub-band,
// object identity or equal properties, and collects band lists, sub-band names and tool ids.
//
// Every finder takes an optional bar; without one it searches the default bar, which the frame points at
// its main bar right after creating it (null after construction: a finder without a bar finds nothing).
// Walking finders visit, in this "walk order", the bar's bands in collection order and for each band
// first the band itself (or its tools, in order), then its child bands in order with their tools; child
// bands of child bands are never visited. A band-type filter of 0 to 4 keeps only bands of that type (a
// band that fails it is skipped with its child bands); any other value, -1 in practice, keeps every band.
//
// A band or tool returned is a new reference that the caller releases; objects the caller passes in stay
// the caller's. Identity is pointer equality: the bar hands out one object per band or tool. GetBand,
// GetTool and GetToolById turn the bar's dispatch exception for a missing item into null; the walking
// finders let dispatch exceptions pass. User-interface thread only.

#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <map>
#include <vector>

class CActiveBar3;

class CBandToolFinder {
 public:
  CBandToolFinder() = default;
  virtual ~CBandToolFinder();
  CBandToolFinder(const CBandToolFinder&) = delete;
  CBandToolFinder& operator=(const CBandToolFinder&) = delete;

  // The default bar (not owned).
  CActiveBar3* m_pActiveBar = nullptr;

  // Lookups through the collections' Item: a top-level band by name, a tool of the bar's Tools collection
  // by name, or by its id written in decimal.
  LPDISPATCH GetBand(const CString& name, CActiveBar3* bar = nullptr);
  LPDISPATCH GetTool(const CString& name, CActiveBar3* bar = nullptr);
  LPDISPATCH GetToolById(LONG toolId, CActiveBar3* bar = nullptr);

  // The first band or child band of that name (case-sensitive) that passes the type filter. Both indexes
  // are set to -1 first; a top-level match sets bandIndex (its place in the bar's bands), a child band
  // childIndex (its place among its parent's child bands).
  LPDISPATCH FindBandEx(const CString& name, int& bandIndex, int& childIndex, LONG bandType,
                        CActiveBar3* bar = nullptr);
  LPDISPATCH FindBand(const CString& name, CActiveBar3* bar = nullptr);
  // The top-level band whose child band has that name.
  LPDISPATCH FindParentBand(const CString& name, CActiveBar3* bar = nullptr);
  // The caption of the band (any band or child band when searchChildBands, else a top-level band); empty
  // when there is none.
  CString GetBandCaption(const CString& name, BOOL searchChildBands, CActiveBar3* bar = nullptr);

  // The first tool of the bar's Tools collection with that id (walking the collection).
  LPDISPATCH FindToolById(LONG toolId, CActiveBar3* bar = nullptr);
  // The first tool instance with that id in the bands, in walk order, with the type filter.
  LPDISPATCH FindBandToolById(LONG toolId, LONG bandType = -1, CActiveBar3* bar = nullptr);
  // The tool of that name in the band or child band that FindBand finds.
  LPDISPATCH FindToolInBand(const CString& bandName, const CString& toolName, CActiveBar3* bar = nullptr);
  // The first tool of that name in the bands named bandName (every band when it is empty): their own tools,
  // then the tools of their child bands.
  LPDISPATCH FindToolInBands(const CString& bandName, const CString& toolName, CActiveBar3* bar = nullptr);
  // The first tool in walk order (type filter applied) that opens subBandName and is named toolName; an
  // empty subBandName or toolName matches any. bandNameOut gets the name of the band holding it.
  LPDISPATCH FindToolBySubBand(const CString& toolName, CString& bandNameOut, LONG bandType,
                               const CString& subBandName, CActiveBar3* bar = nullptr);
  // For every tool name of the bands, the tool that FindToolBySubBand gives for that name (any band, any
  // sub-band): one walk for many lookups. The tools are AddRef'd; the caller releases them.
  std::map<CString, LPDISPATCH> FirstToolOfEachName(CActiveBar3* bar = nullptr);
  // The band or child band that holds exactly this tool object; inChildBand is 1 for a child band, else 0.
  LPDISPATCH FindBandOfTool(LPDISPATCH tool, int& inChildBand, CActiveBar3* bar = nullptr);
  // The first band or child band in walk order (no type filter) whose own tools hold one with an id from
  // firstId to lastId: the band of the first such tool instance, asked of the bar's index of its bands'
  // tools instead of walking them. Null when there is none.
  LPDISPATCH FindBandHoldingToolIds(LONG firstId, LONG lastId, CActiveBar3* bar = nullptr);
  // The first tool instance in the bands equal to `tool` in all twelve compared properties.
  LPDISPATCH FindEqualToolInBands(LPDISPATCH tool, CActiveBar3* bar = nullptr);
  // The first tool of the bar's Tools collection equal to `tool` (by id only when idsOnly).
  LPDISPATCH FindEqualToolInBar(LPDISPATCH tool, BOOL idsOnly, CActiveBar3* bar = nullptr);

  // Tool instances of the bands counted in walk order from 0: the instance at a running index (null past
  // the last one), and the running index of a given tool object (FALSE and the number of instances when it
  // is in no band).
  LPDISPATCH GetToolByRunningIndex(LONG runningIndex, CActiveBar3* bar = nullptr);
  BOOL GetToolRunningIndex(LPDISPATCH tool, LONG& runningIndex, CActiveBar3* bar = nullptr);

  // The names of the popup bands reachable from the band's own tools, depth first, with repeats when
  // several tools open the same band. A band is followed only once, so popups that open each other end.
  std::vector<CString> GetSubBandNames(const CString& bandName, CActiveBar3* bar = nullptr);
  // Top-level toolbars and menu bars whose flags have bit 0x40, in collection order. The pointers are
  // borrowed (no reference added): valid while the bar holds the bands.
  std::vector<LPDISPATCH> GetToolbarBandsWithFlag40(CActiveBar3* bar = nullptr);
  // Tool id -> tool text, ordered by id; the first text met wins. Scope 101 reads the bands in walk order
  // (the own tools of a top-level band stop at the first id in [lowExcluded, highExcluded] when both are
  // other than -1), 100 the bar's Tools collection, 102 both.
  std::map<LONG, CString> GetToolIdTextMap(CActiveBar3* bar, int scope, LONG lowExcluded, LONG highExcluded);

  // With idsOnly, whether the ids are equal; otherwise whether caption, category, sub-band, control type,
  // id, property 27, visible, checked, tooltip, name, enabled and text are all equal (texts exactly).
  static BOOL AreToolsEqual(LPDISPATCH tool, LPDISPATCH other, BOOL idsOnly);

 protected:
  // The bar to search: the given one, else the default bar (null when neither exists).
  CActiveBar3* BarOrDefault(CActiveBar3* bar) const { return bar ? bar : m_pActiveBar; }

 private:
  void CollectSubBandNames(const CString& bandName, CActiveBar3* bar, std::vector<CString>& names,
                           std::vector<CString>& followed);
};
