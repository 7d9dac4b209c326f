/*
 * Keeps two parallel lists, keys and captions, plus a current position, and walks through them by
 * asking the Host to open things. Newly shown views come in through the SetNew methods and end in
 * Record; Back and Forward move the position first and then reopen the entry there. The two record
 * flags keep such a reopening from being recorded as a new view, which would cut off the entries
 * ahead. RemoveAt does not adjust the position, so its callers do that themselves.
 */
#include "frame/ViewHistory.h"

#include "services/AppServices.h"
#include "foundation/CommonUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/trace/Trace.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>

namespace {

CString Lower(const CString& text) {
  CString lower(text);
  return lower.MakeLower();
}

// Only the logo display itself: a file named "logo.v", not one whose name merely ends so ("catalogo.v").
BOOL IsLogoDisplay(const CString& path) {
  // ReverseFind gives -1 when there is no separator, so slash + 1 is 0 and the whole text is
  // compared. For "pics\logo.v" slash is 4 and "logo.v" remains.
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return path.Mid(slash + 1).CompareNoCase(u"logo.v") == 0;
}

}  // namespace

BOOL CViewHistory::IsDisplayKey(const CString& key) {
  int position = -1;
  return CAppServices::CheckVOrSDSuffixesFound(key, position);
}

int CViewHistory::Find(const CString& key) const {
  for (size_t i = 0; i < m_keys.size(); ++i) {
    if (m_keys[i].CompareNoCase(key) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Erases from both lists, since an index must mean the same entry in each. Later entries slide
// down by one while m_currentPosition stays, so it may then name the next entry or lie one past
// the end.
void CViewHistory::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  m_keys.erase(m_keys.begin() + index);
  m_captions.erase(m_captions.begin() + index);
}

void CViewHistory::Clear() {
  m_keys.clear();
  m_captions.clear();
  m_currentPosition = 0;
}

// Cuts off the entries ahead, moves a known key to the end (or drops the oldest when full) and makes the new
// last entry the current one.
void CViewHistory::Record(const CString& key, const CString& caption) {
  while (GetCount() > m_currentPosition + 1 && GetCount() > 0) RemoveAt(GetCount() - 1);
  // A known key is removed before it is appended, which keeps keys unique and the count unchanged.
  // With 20 entries and a new key, entry 0 goes, the new one is appended as the 20th and the
  // position becomes 19.
  const int known = Find(key);
  if (known >= 0) {
    RemoveAt(known);
  } else if (GetCount() >= kMaxEntries) {
    RemoveAt(0);
  }
  m_keys.push_back(key);
  m_captions.push_back(caption);
  m_currentPosition = GetCount() - 1;
}

// ---- recording ----

void CViewHistory::SetNewDVPlayerFilePath(const CString& path, const CString& caption, Host& host) {
  TRACE(u"CViewHistory::SetNewDVPlayerFilePath(...)\n");
  if (IsLogoDisplay(path)) return;
  if (m_bRecordInHistory) {
    Record(path, caption);
    host.EnableHistoryMenuItem(FALSE, GetCount() > 1);
    host.EnableHistoryMenuItem(TRUE, m_currentPosition < GetCount() - 1);
    host.RefreshHistoryCaptions(FALSE);
  }
  host.RecalcHistoryLayout();
}

void CViewHistory::SetNewListView(const CString& macro, const CString& preconfiguration, const CString& title,
                                  Host& host) {
  TRACE(u"CViewHistory::SetNewListView(...)\n");
  if (m_bRecordListViews) {
    CString key, caption;
    MakeListViewArrayItems(macro, preconfiguration, title, host.GetViewDisplayNameSetting(), key, caption);
    Record(key, caption);
    host.EnableHistoryMenuItem(FALSE, GetCount() > 1);
    host.EnableHistoryMenuItem(TRUE, m_currentPosition < GetCount() - 1);
    host.RefreshHistoryCaptions(FALSE);
  }
  host.RecalcHistoryLayout();
}

void CViewHistory::MakeListViewArrayItems(const CString& macro, const CString& preconfiguration,
                                          const CString& title, int viewDisplayName, CString& key,
                                          CString& caption) {
  key = macro;
  // The key is the macro plus any preconfiguration, but the caption depends on the setting. For
  // macro M with real name Name, preconfiguration P and no title, setting 1 gives key "M P" and
  // caption "NAME - P", while another setting gives "NAME". A given title is used as it stands
  // under setting 1, and with a title nothing is put in upper case.
  const BOOL fromTitle = viewDisplayName == 1 && !title.IsEmpty();
  caption = fromTitle ? title : CCommonUtils::MapMacroToRealName(macro, FALSE);
  if (!preconfiguration.IsEmpty()) {
    key += u" " + preconfiguration;
    if (!fromTitle && viewDisplayName == 1) caption += u" - " + preconfiguration;
  }
  if (title.IsEmpty()) caption.MakeUpper();
}

// ---- navigation ----

void CViewHistory::Reopen(const CString& key, Host& host) {
  if (IsDisplayKey(key)) {
    host.OpenHistoryDisplay(key, FALSE);
    return;
  }
  // Switched off just around the call, so a SetNewListView made during it does not record the list
  // again and drop the entries ahead.
  m_bRecordListViews = FALSE;
  host.OpenHistoryListView(key);
  m_bRecordListViews = TRUE;
}

void CViewHistory::OnMainBack(Host& host) {
  TRACE(u"CViewHistory::OnMainBack()\n");
  m_bRecordInHistory = FALSE;
  if (m_currentPosition <= 0) {
    host.EnableHistoryMenuItem(FALSE, FALSE);
    return;
  }
  // Moved before the tool update and the opening, so both see the new position.
  --m_currentPosition;
  host.UpdateHistoryToolStates();
  CString key = m_keys[m_currentPosition];
  if (!key.IsEmpty()) {
    if (IsLogoDisplay(key)) key = host.GetDefaultLogoFile();
    if (IsDisplayKey(key) && !host.HistoryFileExists(key)) {
      host.ShowHistoryMessage(key + u" " + CNLSResourceLoader::LoadLocalizedString(kMissingText), MB_ICONSTOP);
      // After the removal the next entry sits at this position, so the nested Back steps over it
      // to the one before. With A, B, C at 2, Back goes to 1; if B is missing, A, C remain and the
      // nested call opens A at 0.
      RemoveAt(m_currentPosition);
      if (m_currentPosition > 0) {
        OnMainBack(host);
        return;
      }
      const CString start = host.GetStartDisplay();
      if (!start.IsEmpty()) {
        // Nothing is left further back, so the start display is opened as a new view, with
        // recording on again.
        m_bRecordInHistory = TRUE;
        host.OpenHistoryDisplay(start, TRUE);
      }
    } else {
      Reopen(key, host);
    }
  }
  host.RefreshHistoryCaptions(FALSE);
  host.RecalcHistoryLayout();
}

void CViewHistory::OnMainForward(Host& host) {
  TRACE(u"CViewHistory::OnMainForward()\n");
  m_bRecordInHistory = FALSE;
  if (m_currentPosition >= GetCount() - 1) {
    host.EnableHistoryMenuItem(TRUE, FALSE);
    return;
  }
  ++m_currentPosition;
  host.UpdateHistoryToolStates();
  CString key = m_keys[m_currentPosition];
  if (!key.IsEmpty()) {
    if (IsLogoDisplay(key)) key = host.GetDefaultLogoFile();
    if (IsDisplayKey(key) && !host.HistoryFileExists(key)) {
      host.ShowHistoryMessage(key + u" " + CNLSResourceLoader::LoadLocalizedString(kMissingText), MB_ICONSTOP);
      // With A, B, C at 0 and B missing, A, C remain at position 1; minus 2 gives -1, and the
      // nested call reopens A at 0 with C ahead.
      RemoveAt(m_currentPosition);
      if (m_currentPosition < GetCount()) {
        // Back to before the shown entry, then Forward onto it again with the next one still ahead.
        m_currentPosition -= 2;
        OnMainForward(host);
        return;
      }
      // The missing entry was the last one, so the position returns to the entry before it and
      // nothing is opened.
      --m_currentPosition;
    } else {
      Reopen(key, host);
    }
  }
  host.RefreshHistoryCaptions(FALSE);
  host.RecalcHistoryLayout();
}

// ---- captions ----

CString CViewHistory::GetBackCaption(BOOL& available) const {
  const CString back = CNLSResourceLoader::LoadLocalizedString(kBackText);
  available = m_currentPosition > 0 && !m_keys.empty() && m_currentPosition - 1 < GetCount();
  if (!available) return back;
  return back + u" (" + m_captions[m_currentPosition - 1] + u")";
}

CString CViewHistory::GetForwardCaption(BOOL& available) const {
  const CString forward = CNLSResourceLoader::LoadLocalizedString(kForwardText);
  // The position can be -1 after the toolbar filter has emptied the lists; the checks keep the
  // index within the captions.
  available = !m_keys.empty() && m_currentPosition + 1 < GetCount() && m_currentPosition + 1 >= 0;
  if (!available) return forward;
  return forward + u" (" + m_captions[m_currentPosition + 1] + u")";
}

BOOL CViewHistory::UpdateViewArrInfo(const CString& caption, const CString& key, Host& host) {
  CString entry = key;
  // Brings the key into the form it was recorded in before searching; otherwise Find would miss it
  // and the caller get FALSE.
  if (entry.IsEmpty()) {
    entry = host.GetCurrentViewKey();
  } else if (!IsDisplayKey(entry)) {
    entry = host.NormalizeListKey(entry);
  }
  const int index = Find(entry);
  if (index < 0) return FALSE;
  m_captions[index] = caption.IsEmpty() ? host.GetDefaultCaption(entry) : caption;
  return TRUE;
}

void CViewHistory::InitViewInfoVals(Host& host) {
  for (int i = 0; i < GetCount(); ++i) m_captions[i] = host.GetDefaultCaption(m_keys[i]);
  host.RefreshHistoryCaptions(FALSE);
  host.RecalcHistoryLayout();
}

BOOL CViewHistory::CheckAuthLevelVal(const CString& name, Host& host) {
  // A copy, because the host fills in an empty name with the current view, and Find needs that
  // filled-in key.
  CString entry = name;
  LONG current = -1;
  LONG required = -1;
  if (host.MayOpenHistoryEntry(entry, current, required)) return TRUE;
  const int index = Find(entry);
  if (index >= 0) {
    // With A, B, C at 2 and C refused, A, B remain and Back moves from 2 to 1, which opens B. The
    // message follows the navigation.
    RemoveAt(index);
    OnMainBack(host);
  }
  host.ShowHistoryMessage(
      CString::Formatted(CNLSResourceLoader::LoadLocalizedString(kNotAuthorizedText), current, required),
      MB_ICONINFORMATION);
  return FALSE;
}

// ---- the application pictures toolbar ----

void CViewHistory::SynhronizeAppToolbarWithHistory(Host& host) {
  TRACE(u"CViewHistory::SynhronizeAppToolbarWithHistory()\n");
  std::vector<CString> files;
  for (const CString& file : host.GetApplicationToolbarFiles()) files.push_back(Lower(file));
  // Matches by containment, so a bare file name from the toolbar also matches a full path. Both
  // sides must already be in lower case.
  auto offered = [&files](const CString& lowerPath) {
    for (const CString& file : files) {
      if (!file.IsEmpty() && lowerPath.Find(file) >= 0) return true;
    }
    return false;
  };
  if (files.empty()) {
    m_keys.clear();
    m_captions.clear();
    m_currentPosition = -1;
  } else {
    // Runs from the end so that an erase does not shift entries still to be visited.
    for (int i = GetCount() - 1; i >= 0; --i) {
      const CString lower = Lower(m_keys[i]);
      if (!IsDisplayKey(m_keys[i]) || offered(lower) || lower.Find(u"startup.v") >= 0) continue;
      RemoveAt(i);
    }
    m_currentPosition = GetCount() - 1;
  }
  if (!host.IsProcessDisplayCurrent()) return;
  const CString shown = Lower(host.GetShownDisplayFile());
  if (!shown.IsEmpty() && offered(shown)) {
    // The shown display is still offered, so the position moves to the first entry whose key its
    // path contains; without a match it stays at the last entry.
    for (int i = 0; i < GetCount(); ++i) {
      if (shown.Find(Lower(m_keys[i])) < 0) continue;
      m_currentPosition = i;
      break;
    }
    host.RefreshHistoryCaptions(TRUE);
    return;
  }
  if (!host.IsMissingOrHidden(shown)) return;
  if (host.IsStartupOrLogoDisplay(shown)) {
    host.RefreshHistoryCaptions(TRUE);
  } else if (!m_keys.empty()) {
    // The last key is already known, so recording it again leaves it at the end instead of adding
    // a duplicate.
    m_bRecordInHistory = TRUE;
    host.OpenHistoryDisplay(m_keys.back(), TRUE);
  } else {
    // The lists are empty and the position is -1 here, so this just disables the Back tool and
    // stops recording displays.
    OnMainBack(host);
  }
}
