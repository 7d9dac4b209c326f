// The process display view: what interrupted writes left in the note markers file.

#include "view/CorvaneView.h"

#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "platform/trace/Trace.h"

void CCorvaneView::RemoveInterruptedNotes(const CString& file) {
  CIniFileHandle* ini = NoteIni();
  if (!ini || file.IsEmpty() || !fileutil::FileExists(file)) return;
  // Only sections of our own naming; a note shown as having no symbol ("NONE") keeps its key and stays.
  const CString prefix = NoteSection(CString());
  for (const CString& section : ini->GetIniSectionNameList(file)) {
    if (section.Left(prefix.GetLength()).CompareNoCase(prefix) != 0) continue;
    if (ini->IniKeyExists(file, section, u"SubdrawingSymbol", FALSE)) continue;
    TRACE(u"CCorvaneView::RemoveInterruptedNotes, removing the unfinished note %s\n", section);
    ini->DeleteIniSection(file, section);
  }
}
