// The custom command text's readers of one kind (building and splitting the text: CustCmdText.cpp), the
// entries "CMD:", "SGTS:" and "TFS:" of a tool's text, the captions of kinds, tool sizes and font steps, and
// the checks on the tool being customized.

#include "layout/CustCmdManager.h"

#include "controls/ActBarTool.h"
#include "foundation/CommonUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/trace/Trace.h"

#include <iterator>

namespace {

const CString kCmdKey(u"CMD:");
const CString kSgtsKey(u"SGTS:");
const CString kTfsKey(u"TFS:");
const CString kSemicolon(u";");

// A whole tool text gives its "CMD:" entry; a command text is itself.
CString CommandOf(const CString& text) {
  return text.Find(kCmdKey) >= 0 ? CActBarHelper::GetTextStrValue(text, kCmdKey, kSemicolon) : text;
}

const UINT kKindCaptions[] = {1000, 1001, 1002, 1003, 1004, 1007};  // kinds 1 to 6
const UINT kSizeCaptions[] = {61769, 61770, 61771, 61772, 61773};   // sizes 0 to 4
const UINT kStepCaptions[] = {62453, 62454, 62455, 62456, 62457, 62458};  // steps 0, 2, ... 10

}  // namespace

int CCustCmdManager::GetIndexBasedOnCMD(CString& text) {
  if (text.IsEmpty()) text = CustomizeToolCommand();
  for (int kind = kCustCmdOpenDisplay; kind <= kCustCmdVKeplVso; ++kind) {
    if (text.Find(CustCmdTag(kind)) >= 0) return kind;
  }
  return kCustCmdNone;
}

// --- Readers of one kind ---

void CCustCmdManager::GetDisplayNameAndAdditionalInfo(const CString& commandText, CString& displayType,
                                                      CString& displayFile, CString& windowMode, CString& light,
                                                      CString& windowName, CString& startArguments,
                                                      BOOL mapMacro) {
  const CString command = commandText.IsEmpty() ? CustomizeToolCommand() : CommandOf(commandText);
  const BOOL parsed = ParseCustomCommandString(command, kCustCmdOpenDisplay, displayType, displayFile, windowMode,
                                               light, windowName, startArguments);
  if (parsed && mapMacro && !displayType.IsEmpty())
    displayType = CCommonUtils::MapMacroToRealName(displayType, FALSE);
}

void CCustCmdManager::GetCmdExeAndCmdArgsInfo(const CString& commandText, CString& program, CString& arguments,
                                              CString& provideArguments) {
  const CString command = commandText.IsEmpty() ? CustomizeToolCommand() : CommandOf(commandText);
  CString unused1, unused2, unused3;
  ParseCustomCommandString(command, kCustCmdRunProgram, program, arguments, provideArguments, unused1, unused2,
                           unused3);
}

BOOL CCustCmdManager::GetVKEPLArgsInfo(const CString& commandText, CString& toolName, CString& topmost) {
  const CString command = commandText.IsEmpty() ? CustomizeToolCommand() : CommandOf(commandText);
  CString unused1, unused2, unused3, unused4;
  return ParseCustomCommandString(command, kCustCmdVKeplTool, toolName, topmost, unused1, unused2, unused3,
                                  unused4);
}

BOOL CCustCmdManager::GetVKEPLVsoArgsInfo(const CString& commandText, CString& file, CString& objectName,
                                          CString& attributeValue, CString& modernStyle, CString& topmost) {
  const CString command = commandText.IsEmpty() ? CustomizeToolCommand() : CommandOf(commandText);
  CString unused;
  return ParseCustomCommandString(command, kCustCmdVKeplVso, file, objectName, attributeValue, modernStyle, topmost,
                                  unused);
}

// --- The tool being customized ---

LPDISPATCH CCustCmdManager::GetCustomizeTool() {
  if (!m_pLayoutHandling) return nullptr;
  const LONG index = m_pLayoutHandling->m_settingCustInfo.iCustToolId;
  if (index == -1001) return nullptr;
  return m_pLayoutHandling->GetToolByRunningIndex(index, m_pLayoutHandling->GetActBarPtr());
}

CActBarTool CCustCmdManager::ToolOrCustomizeTool(LPDISPATCH tool) {
  CActBarTool driver;
  if (tool) {
    driver.AttachDispatch(tool, FALSE);
  } else {
    driver.AttachDispatch(GetCustomizeTool());
  }
  return driver;
}

CString CCustCmdManager::CustomizeToolCommand() {
  CActBarTool tool;
  tool.AttachDispatch(GetCustomizeTool());
  // The popup keeps the text it was opened for; it stands in when the tool cannot be reached.
  const CString text = tool.IsEmpty() ? m_customizeToolText : tool.GetText();
  return CActBarHelper::GetTextStrValue(text, kCmdKey, kSemicolon);
}

BOOL CCustCmdManager::CheckCustToolDisplayDefined(int& processDisplay) {
  processDisplay = 0;
  const CString command = CustomizeToolCommand();
  if (command.IsEmpty()) return FALSE;
  CString type, file, window, light, name, arguments;
  GetDisplayNameAndAdditionalInfo(command, type, file, window, light, name, arguments, FALSE);
  if (type.IsEmpty()) return FALSE;
  processDisplay = type == u"PROCESS_GRAPHICS" ? 1 : 0;
  return TRUE;
}

BOOL CCustCmdManager::CheckCustToolAlarmIndDefined() {
  const CString command = CustomizeToolCommand();
  return !command.IsEmpty() && command.Find(CustCmdTag(kCustCmdAlarmIndicator)) >= 0;
}

BOOL CCustCmdManager::CheckAuthLevelDefinedCurrentCustomizeTool(LPDISPATCH tool) {
  if (!m_pLayoutHandling) return FALSE;
  CActBarTool driver = ToolOrCustomizeTool(tool);
  if (driver.IsEmpty()) return FALSE;
  CString group;
  int requiredLevel = -1;
  int currentLevel = -1;
  BOOL rangeRecognised = FALSE;
  m_pLayoutHandling->GetAuthGroupHandle().CheckToolAllowedToExecute(TRUE, driver.GetLongProperty19(),
                                                                    driver.GetName(), driver.GetText(), group,
                                                                    requiredLevel, currentLevel, rangeRecognised);
  return requiredLevel != -1;
}

// --- Entries of a tool's text ---

BOOL CCustCmdManager::SetToolEntry(const CString& key, const CString& value, LPDISPATCH tool) {
  if (!m_pLayoutHandling) return FALSE;
  // The read-modify-write of the text is one step for every process that saves layouts.
  const CMtxHandle::Lock lock = m_pLayoutHandling->LockSavingLayout();
  CActBarTool driver = ToolOrCustomizeTool(tool);
  if (driver.IsEmpty()) return FALSE;
  driver.SetText(CActBarHelper::SetTextStrValue(driver.GetText(), value, key));
  return TRUE;
}

BOOL CCustCmdManager::GetToolEntry(const CString& key, CString& value, LPDISPATCH tool) {
  value.Empty();
  CActBarTool driver = ToolOrCustomizeTool(tool);
  if (driver.IsEmpty()) return FALSE;
  value = CActBarHelper::GetTextStrValue(driver.GetText(), key, kSemicolon);
  return TRUE;
}

BOOL CCustCmdManager::SetCustToolText(const CString& command, LPDISPATCH tool) {
  return SetToolEntry(kCmdKey, command, tool);
}

BOOL CCustCmdManager::GetCustToolText(CString& command) { return GetToolEntry(kCmdKey, command, nullptr); }

BOOL CCustCmdManager::SetSGTSToolText(const CString& value, LPDISPATCH tool) {
  return SetToolEntry(kSgtsKey, value, tool);
}

BOOL CCustCmdManager::GetSGTSToolText(CString& value, LPDISPATCH tool) { return GetToolEntry(kSgtsKey, value, tool); }

CString CCustCmdManager::GetSGTSToolText2(const CString& text) {
  return CActBarHelper::GetTextStrValue(text, kSgtsKey, kSemicolon);
}

CString CCustCmdManager::GetTFSToolText(LPDISPATCH tool) {
  if (!tool) return CString();
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  return CActBarHelper::GetEntryValue(driver.GetText(), kTfsKey);
}

void CCustCmdManager::SetTFSToolText(LPDISPATCH tool, const CString& value) {
  if (tool) SetToolEntry(kTfsKey, value, tool);
}

// --- Captions ---

CString CCustCmdManager::MapCMDIndexToStr(int kind) {
  if (kind < kCustCmdOpenDisplay || kind > kCustCmdVKeplVso) return CString();
  return CNLSResourceLoader::LoadLocalizedString(kKindCaptions[kind - 1]);
}

int CCustCmdManager::MapStrToCMDIndex(const CString& caption) {
  for (int i = 0; i < static_cast<int>(std::size(kKindCaptions)); ++i) {
    if (caption == CNLSResourceLoader::LoadLocalizedString(kKindCaptions[i])) return i + 1;
  }
  return kCustCmdNone;
}

CString CCustCmdManager::MapSGTSIdxToRealStr(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSizeCaptions))) return CString();
  return CNLSResourceLoader::LoadLocalizedString(kSizeCaptions[index]);
}

int CCustCmdManager::MapSGTSRealStrToIdx(const CString& caption) {
  for (int i = 0; i < static_cast<int>(std::size(kSizeCaptions)); ++i) {
    if (caption == CNLSResourceLoader::LoadLocalizedString(kSizeCaptions[i])) return i;
  }
  return -1;
}

CString CCustCmdManager::MapTFSIdxToRealStr(int step) {
  if (step < 0 || step % 2 != 0 || step / 2 >= static_cast<int>(std::size(kStepCaptions))) return CString();
  return CNLSResourceLoader::LoadLocalizedString(kStepCaptions[step / 2]);
}

int CCustCmdManager::MapTFSRealStrToIdx(const CString& caption) {
  for (int i = 0; i < static_cast<int>(std::size(kStepCaptions)); ++i) {
    if (caption == CNLSResourceLoader::LoadLocalizedString(kStepCaptions[i])) return 2 * i;
  }
  return 0;
}
