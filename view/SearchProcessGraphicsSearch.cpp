// CSearchProcessGraphics: searching the display, the result rows, showing a hit and its highlight.

#include "view/SearchProcessGraphics.h"

#include "controls/ControlDispatchDriver.h"
#include "controls/DVColor.h"
#include "controls/DVGraphicAttributes.h"
#include "controls/DVMapping.h"
#include "controls/DVMappings.h"
#include "controls/DVObjects.h"
#include "controls/DVPlayer.h"
#include "controls/DVVariable.h"
#include "controls/DVView.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/Bstr.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/WinApi.h"
#include "view/CorvaneView.h"

#include <cstdlib>

namespace {

constexpr int kResultList = 1111;
constexpr int kZoomList = 1012;
constexpr int kShowButton = 1114;
constexpr int kNameEdit = 1023;
constexpr int kLnEdit = 1109;
constexpr int kIxEdit = 1115;
constexpr int kMatchAll = 1062;
constexpr LONG kSubdrawing = 21;
constexpr LONG kListDataType = 105;
constexpr LONG kWorld = 119;
constexpr UINT kMaxText = 61767;
// Embedded displays nest only a few levels; the bound keeps a broken object tree from running away.
constexpr int kMaxEmbeddingDepth = 16;
// Objects between two updates of the progress count in the caption.
constexpr long kProgressStep = 500;

CString FileTitle(const CString& file) {
  CString name = file.Mid(file.ReverseFind(u'\\') + 1);
  const int dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

CString RectText(const SearchResultItem& item) {
  return CString::Formatted(u"(%ld,%ld,%ld,%ld)", item.x1, item.y1, item.x2, item.y2);
}


}  // namespace

CString CSearchProcessGraphics::MappedOpcItemId(CDVMapping& mapping) {
  CDVVariable variable = mapping.GetMappedVariable();
  if (variable.IsEmpty()) return CString();
  CControlDispatchDriver data(variable.GetDispatchProperty5());
  if (data.IsEmpty() || data.GetLongProperty2() != kListDataType) return CString();
  CControlDispatchDriver values(variable.GetDispatchProperty1001());
  if (values.IsEmpty()) return CString();
  CControlDispatchDriver item(values.ItemOfCollection1001(COleVariant(2L)));
  if (item.IsEmpty()) return CString();
  const COleVariant value = item.InvokeVariantMethod3();
  return value.vt == VT_BSTR ? value.ToString() : CString();
}

// ---- matching ----

BOOL CSearchProcessGraphics::MatchLogicalName(const CString& opcItemId, const CString& ln) {
  if (opcItemId.IsEmpty() || ln.IsEmpty()) return FALSE;
  const int last = opcItemId.ReverseFind(u'\\');
  if (last <= 0) return FALSE;
  const int before = opcItemId.Left(last).ReverseFind(u'\\');
  if (before < 0) return FALSE;
  CString part = opcItemId.Mid(before + 1, last - before - 1);
  CString wanted(ln);
  return part.MakeLower().Find(wanted.MakeLower()) >= 0;
}

BOOL CSearchProcessGraphics::MatchIndex(const CString& opcItemId, const CString& ix) {
  if (opcItemId.IsEmpty() || ix.IsEmpty()) return FALSE;
  const int last = opcItemId.ReverseFind(u'\\');
  if (last < 0) return FALSE;
  CString lower(opcItemId);
  lower.MakeLower();
  return lower.Mid(last + 1) == ix;
}

// ---- searching ----

void CSearchProcessGraphics::Search() {
  CString name = ItemText(kNameEdit);
  CString ln = ItemText(kLnEdit);
  CString ix = ItemText(kIxEdit);
  auto* list = static_cast<CListBox*>(GetDlgItem(kResultList));
  if (list) list->ResetContent();
  m_results.clear();
  m_bFound = FALSE;
  const BOOL matchAll = Checked(kMatchAll);
  name.Trim(u'*');
  ln.Trim(u'*');
  ix.Trim(u'*');

  BOOL found = FALSE;
  std::vector<CDVObject> embedded = SearchObjects(name, ln, ix, matchAll, TRUE, TRUE, nullptr);
  found = m_bFound;
  for (CDVObject& display : embedded) {
    try {
      CDVView inner = display.GetSubdrawingView();
      if (inner.IsEmpty()) continue;
      CDVObjects objects(inner.GetDispatchProperty5());
      if (objects.IsEmpty()) continue;
      SearchObjects(name, ln, ix, matchAll, FALSE, FALSE, &objects);
      found = found || m_bFound;
    } catch (const COleDispatchException&) {
      TRACE(u"CSearchProcessGraphics::Search(), embedded display FAILED\n");
    }
  }
  m_bFound = found;

  if (m_bFound) FillResultList();
  if (m_bFound && (m_iRowPreference != -1 || GetOptions().autoSelRow) && list && list->GetCount() > 0) {
    const BOOL first = m_iRowPreference == 1 || GetOptions().selFirstRow;
    list->SetCurSel(first ? 0 : list->GetCount() - 1);
  }
  EnableControls({kResultList, kZoomList, kShowButton}, m_bFound);
  if (m_iRowPreference != -1 || GetOptions().autoZoom) ShowResult(list ? list->GetCurSel() : -1, 0);
  if (list) SetListBoxHorizontalExtent(list);
}

std::vector<CDVObject> CSearchProcessGraphics::SearchObjects(const CString& name, const CString& ln,
                                                             const CString& ix, BOOL matchAll, BOOL resetCounter,
                                                             BOOL collect, CDVObjects* objects) {
  std::vector<CDVObject> embedded;
  m_bFound = FALSE;
  if (resetCounter) m_lCounter = 0;
  if (!m_player) return embedded;
  CString lowerName(name);
  lowerName.MakeLower();
  CString lowerLn(ln);
  lowerLn.MakeLower();

  CDVObjects shown;
  CDVObjects* collection = objects;
  try {
    if (!collection) {
      CDVView view = m_player->GetView();
      if (view.IsEmpty()) return embedded;
      shown.AttachDispatch(view.GetDispatchProperty5());
      collection = &shown;
    }
    const LONG count = collection->GetLongProperty1();
    for (LONG i = 1; i <= count; ++i) {
      // A caption change reaches every workplace process's window list, so the count is shown in steps.
      if (m_lCounter % kProgressStep == 0) {
        SetWindowText(CString::Formatted(u"%s (%ld)", m_sInitialCaption, m_lCounter));
      }
      ++m_lCounter;
      CDVObject object = collection->Item(COleVariant(i));
      if (object.IsEmpty()) continue;
      CString file;
      if (collect && CCorvaneView::IsEmbeddedDisplay(object, file)) embedded.push_back(object);
      if (SearchOneObject(object, lowerName, lowerLn, ix, matchAll)) m_bFound = TRUE;
    }
  } catch (const COleDispatchException&) {
    TRACE(u"CSearchProcessGraphics::SearchObjects(...), FAILED\n");
  }
  CString caption;
  GetWindowText(caption);
  if (caption != m_sInitialCaption) SetWindowText(m_sInitialCaption);

  if (collect) {
    const size_t direct = embedded.size();
    for (size_t i = 0; i < direct; ++i) {
      CDVObject display = embedded[i];  // the list grows while it is walked
      CollectEmbeddedDisplays(display, embedded, 1);
    }
  }
  return embedded;
}

// One object against the lower-cased name and LN and the IX as typed; appends its record on a hit.
BOOL CSearchProcessGraphics::SearchOneObject(CDVObject& object, const CString& name, const CString& ln,
                                             const CString& ix, BOOL matchAll) {
  SearchResultItem item;
  BOOL hit = FALSE;
  try {
    item.name = object.GetBstrProperty1();
    CString lowerObjectName(item.name);
    lowerObjectName.MakeLower();
    const BOOL nameMatch = !name.IsEmpty() && lowerObjectName.Find(name) >= 0;
    hit = nameMatch;
    if (object.GetLongProperty2() == kSubdrawing) {
      CDVMappings mappings = object.GetMappings();
      const LONG count = mappings.IsEmpty() ? 0 : mappings.GetLongProperty1();
      for (LONG m = 1; m <= count; ++m) {
        CDVMapping mapping = mappings.Item(COleVariant(m));
        const CString opcItemId = mapping.IsEmpty() ? CString() : MappedOpcItemId(mapping);
        if (opcItemId.IsEmpty()) continue;
        CString lowerId(opcItemId);
        lowerId.MakeLower();
        if (matchAll) {
          if (name.IsEmpty() || nameMatch) {
            hit = (ln.IsEmpty() || MatchLogicalName(lowerId, ln)) && (ix.IsEmpty() || MatchIndex(lowerId, ix));
          }
        } else if (!hit) {
          hit = MatchLogicalName(lowerId, ln) || MatchIndex(lowerId, ix);
        }
        if (hit) {
          item.opcItemId = opcItemId;
          break;
        }
      }
      if (hit) item.file = object.GetSubdrawingFile();
    }
    if (!hit) return FALSE;
    LONG x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    if (object.GetExtent(&x1, &y1, &x2, &y2, kWorld)) {
      item.x1 = x1;
      item.y1 = y1;
      item.x2 = x2;
      item.y2 = y2;
    }
    item.value = object.GetLongProperty49();
  } catch (const COleDispatchException&) {
    TRACE(u"CSearchProcessGraphics::SearchOneObject(...), FAILED\n");
    if (!hit) return FALSE;
  }
  m_results.push_back(item);
  return TRUE;
}

void CSearchProcessGraphics::CollectEmbeddedDisplays(CDVObject& object, std::vector<CDVObject>& out, int depth) {
  if (depth > kMaxEmbeddingDepth) return;
  try {
    if (object.GetLongProperty2() != kSubdrawing) return;
    CDVView inner = object.GetSubdrawingView();
    if (inner.IsEmpty()) return;
    CDVObjects objects(inner.GetDispatchProperty5());
    if (objects.IsEmpty()) return;
    const LONG count = objects.GetLongProperty1();
    for (LONG i = 1; i <= count; ++i) {
      CDVObject child = objects.Item(COleVariant(i));
      CString file;
      if (child.IsEmpty() || !CCorvaneView::IsEmbeddedDisplay(child, file)) continue;
      out.push_back(child);
      CollectEmbeddedDisplays(child, out, depth + 1);
    }
  } catch (const COleDispatchException&) {
    TRACE(u"CSearchProcessGraphics::CollectEmbeddedDisplays(...), FAILED\n");
  }
}

// ---- rows ----

CString CSearchProcessGraphics::ShortRow(const SearchResultItem& item) const {
  CString row = item.name;
  if (!item.file.IsEmpty()) row += u", " + FileTitle(item.file);
  if (GetOptions().withOpcItemId && !item.opcItemId.IsEmpty()) row += u", " + item.opcItemId;
  if (GetOptions().withCoords) row += u", " + RectText(item);
  return row;
}

CString CSearchProcessGraphics::FullRow(const SearchResultItem& item) {
  CString row = item.name;
  if (!item.file.IsEmpty()) row += u", " + FileTitle(item.file);
  if (!item.opcItemId.IsEmpty()) row += u", " + item.opcItemId;
  return row + u", " + RectText(item);
}

void CSearchProcessGraphics::FillResultList() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kResultList));
  if (!list) return;
  for (size_t i = 0; i < m_results.size(); ++i) {
    const int row = list->AddString(ShortRow(m_results[i]));
    if (row >= 0) list->SetItemData(row, i);
  }
}

// ---- showing a hit ----

LONG CSearchProcessGraphics::ZoomMargin(LONG size, int zoomFactor) {
  if (zoomFactor <= 0) return 0;
  const LONG s = std::labs(size);
  const LONG base = s <= 99 ? 80 : s <= 499 ? 100 : s <= 1999 ? 133 : s <= 3999 ? 200 : 400;
  return base * (50 / zoomFactor);
}

int CSearchProcessGraphics::ZoomFactor() const {
  auto* zoom = static_cast<CComboBox*>(GetDlgItem(kZoomList));
  if (!zoom || zoom->GetCurSel() < 0) return 0;
  CString shown;
  zoom->GetLBText(zoom->GetCurSel(), shown);
  if (shown == CNLSResourceLoader::LoadLocalizedString(kMaxText)) return 0;
  return _wtoi(shown);
}

void CSearchProcessGraphics::ShowResult(int row, int mode) {
  auto* list = static_cast<CListBox*>(GetDlgItem(kResultList));
  if (!list || list->GetCount() == 0) return;
  if (mode == 1) row = 0;
  if (mode == 2) row = list->GetCount() - 1;
  if (row < 0 || row >= list->GetCount()) return;
  const std::uintptr_t index = list->GetItemData(row);
  if (index >= m_results.size()) return;
  const SearchResultItem& item = m_results[index];
  const int factor = ZoomFactor();

  HighlightObject(item.x1, item.y1, item.x2, item.y2, item.value);
  LONG x1 = item.x1, y1 = item.y1, x2 = item.x2, y2 = item.y2;
  const bool known = x1 != -1 && y1 != -1 && x2 != -1 && y2 != -1;
  if (known && factor > 0) {
    const LONG dx = ZoomMargin(x2 - x1, factor);
    const LONG dy = ZoomMargin(y2 - y1, factor);
    x1 -= dx;
    x2 += dx;
    y1 -= dy;
    y2 += dy;
  }
  const CString target = CString::Formatted(u"%ld,%ld,%ld,%ld", x1, y1, x2, y2);
  if (!m_owner || !m_owner->GetSafeHwnd()) return;
  ::SendMessage(m_owner->GetSafeHwnd(), kZoomMessage, reinterpret_cast<WPARAM>(SysAllocString(target)), 0);
}

void CSearchProcessGraphics::HighlightObject(LONG x1, LONG y1, LONG x2, LONG y2, LONG value) {
  RemoveHighlightObjects();
  if (!m_player) return;
  try {
    CDVView view = m_player->GetView();
    if (view.IsEmpty()) return;
    CDVGraphicAttributes attributes;
    CDVColor color;
    if (!attributes.CreateDispatch(CDVGraphicAttributes::GetClsid()) || !color.CreateDispatch(CDVColor::GetClsid())) {
      TRACE(u"CSearchProcessGraphics::HighlightObject(...), creation FAILED\n");
      return;
    }
    color.SetColorIndex(1);
    attributes.SetColor(color);
    attributes.SetLineStyle(3);
    attributes.SetLineWidth(2);
    CDVObject rectangle = view.AddRectangle(x1 - 10, y1 - 10, x2 + 10, y2 + 10, kWorld, attributes);
    if (rectangle.IsEmpty()) return;
    if (value != -1) rectangle.SetLongProperty49(value);
    rectangle.SetLongProperty19(1);
    m_highlights.push_back(std::move(rectangle));
  } catch (const COleDispatchException&) {
    TRACE(u"CSearchProcessGraphics::HighlightObject(...), FAILED\n");
  }
}

void CSearchProcessGraphics::RemoveHighlightObjects() {
  for (CDVObject& object : m_highlights) {
    try {
      object.Erase();
      object.Delete();
    } catch (const COleDispatchException&) {
      TRACE(u"CSearchProcessGraphics::RemoveHighlightObjects(), FAILED\n");
    }
  }
  m_highlights.clear();
}
