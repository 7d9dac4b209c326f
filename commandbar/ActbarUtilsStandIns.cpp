// Stand-ins of the band save and of the unique names of new toolbars, which the band events call; the
// user-created bands and the band save replace them.

#include "commandbar/ActbarUtils.h"

#include "layout/LayoutHandling.h"

void CActbarUtils::SaveBandInfo(CWnd*, LPDISPATCH band, BOOL& plainBand) {
  plainBand = TRUE;
  if (!band || !m_pLayoutHandling || GetBandCustomCreatedName(band).IsEmpty()) return;
  const int level = m_pLayoutHandling->GetStoredVisibility(band, FALSE);
  if (level != 1 && level != 2) return;
  plainBand = FALSE;
  m_standInCalls.push_back(CString::Formatted(u"SetAsXXXSpecificLayout(%s, %d)", GetBandCustomCreatedName(band), level));
}

void CActbarUtils::SetToolbarsUniqueName(const std::vector<CString>& bandNames, BOOL, BOOL) {
  CString call(u"SetToolbarsUniqueName(");
  for (size_t i = 0; i < bandNames.size(); ++i) call += (i ? CString(u",") : CString()) + bandNames[i];
  m_standInCalls.push_back(call + u")");
}
