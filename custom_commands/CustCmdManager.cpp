/*
 * Reads and writes entries of the form key, value, ";" in tool texts. The display parser cuts a
 * command into six fields, and the check for a display builds on it; the "TFS:" pair works on a
 * given tool through a borrowed dispatch pointer.
 */
#include "custom_commands/CustCmdManager.h"

#include "controls/ActBarTool.h"
#include "layout/LayoutHandling.h"
#include "platform/trace/Trace.h"

namespace {

// The value of "key" up to the next ";" (or the end); empty when the key is missing.
CString EntryValue(const CString& text, const CString& key) {
  const int at = text.Find(key);
  if (at < 0) return CString();
  const int start = at + key.GetLength();
  const int end = text.Find(u';', start);
  return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

}  // namespace

void CCustCmdManager::GetDisplayNameAndAdditionalInfo(const CString& commandText, CString& displayType,
                                                      CString& displayFile, CString& windowMode, CString& light,
                                                      CString& windowName, CString& startArguments,
                                                      BOOL /*mapMacro*/) {
  CString* fields[] = {&displayType, &displayFile, &windowMode, &light, &windowName, &startArguments};
  for (CString* field : fields) field->Empty();
  // An empty argument selects the tool being customized. A whole tool text is cut down to its
  // command first, so other entries cannot leak into the last field.
  CString command = commandText.IsEmpty() ? m_customizeToolText : commandText;
  if (command.Find(u"CMD:") >= 0) command = EntryValue(command, u"CMD:");
  const CString tag(u"*PROG1_");
  const int at = command.Find(tag);
  if (at < 0) return;
  CString rest = command.Mid(at + tag.GetLength());
  if (rest.Find(u"@1") < 0) return;
  // "*PROG1_A@1f@20@31@4w@5x" gives A, f, 0, 1, w and x. At a missing marker the current field
  // takes the whole rest and the later ones stay empty.
  for (int i = 0; i < 6; ++i) {
    const CString next = CString::Formatted(u"@%d", i + 1);
    const int end = i < 5 ? rest.Find(next) : -1;
    *fields[i] = end < 0 ? rest : rest.Left(end);
    if (end < 0) break;
    rest = rest.Mid(end + next.GetLength());
  }
}

BOOL CCustCmdManager::CheckCustToolDisplayDefined(int& processDisplay) {
  processDisplay = 0;
  if (m_customizeToolText.IsEmpty()) return FALSE;
  CString type, file, window, light, name, arguments;
  GetDisplayNameAndAdditionalInfo(m_customizeToolText, type, file, window, light, name, arguments, FALSE);
  if (type.IsEmpty()) return FALSE;
  processDisplay = type == u"PROCESS_GRAPHICS" ? 1 : 0;
  return TRUE;
}

CString CCustCmdManager::GetTFSToolText(LPDISPATCH tool) {
  if (!tool) return CString();
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  return CActBarHelper::GetEntryValue(driver.GetText(), u"TFS:");
}

void CCustCmdManager::SetTFSToolText(LPDISPATCH tool, const CString& value) {
  if (!tool || !m_pLayoutHandling) return;
  CActBarTool driver;
  // FALSE leaves the caller's reference alone.
  driver.AttachDispatch(tool, FALSE);
  // The text is read and rewritten between these two mutex calls, so a layout save cannot fall in
  // between.
  m_pLayoutHandling->CheckSavingLayoutMutexUnLocked();
  driver.SetText(CActBarHelper::SetTextStrValue(driver.GetText(), value, u"TFS:"));
  m_pLayoutHandling->ReleaseSavingLayoutMutex(TRUE);
}

