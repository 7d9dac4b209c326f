// The custom command text: building and splitting it, the entries "CMD:", "SGTS:" and "TFS:" of a tool's
// text, the captions of kinds, tool sizes and font steps, and the checks on the tool being customized.

#include "layout/CustCmdManager.h"

#include "controls/ActBarTool.h"
#include "foundation/CommonUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/trace/Trace.h"

#include <iterator>

namespace {

// A tool's text is a list of entries, each a key followed by its value and closed by a semicolon,
// as in "CMD:*PROG3_x;SGTS:2;". The keys include their colon, so a search for one finds the start
// of the entry and the value begins right behind it.
const CString kCmdKey(u"CMD:");
const CString kSgtsKey(u"SGTS:");
const CString kTfsKey(u"TFS:");
const CString kSemicolon(u";");

// How many fields each kind has (index = kind).
constexpr int kFieldCount[] = {0, 6, 3, 1, 2, 1, 5, 1};

// value(key, separator) of the whole text: every field reader searches from the text's beginning.
CString Value(const CString& text, const CString& key, const CString& separator) {
  return CActBarHelper::GetTextStrValue(text, key, separator);
}

// Marker n stands in front of field n + 1: "@1" separates the first field from the second. The
// first field has no marker because it follows the tag directly.
CString Marker(int n) { return CString::Formatted(u"@%d", n); }

// A whole tool text gives its "CMD:" entry; a command text is itself.
CString CommandOf(const CString& text) {
  return text.Find(kCmdKey) >= 0 ? Value(text, kCmdKey, kSemicolon) : text;
}

// Kept in kind order without gaps, since the position is the kind minus one. Kind 7 has no caption
// and so cannot be picked by one.
const UINT kKindCaptions[] = {1000, 1001, 1002, 1003, 1004, 1007};  // kinds 1 to 6
const UINT kSizeCaptions[] = {61769, 61770, 61771, 61772, 61773};   // sizes 0 to 4
const UINT kStepCaptions[] = {62453, 62454, 62455, 62456, 62457, 62458};  // steps 0, 2, ... 10

}  // namespace

// --- Building and splitting ---

CString CCustCmdManager::CustCmdTag(int kind) {
  // The empty result for a kind outside the range doubles as the validity test in
  // ParseCustomCommandString.
  if (kind < kCustCmdOpenDisplay || kind > kCustCmdRunTool) return CString();
  return CString::Formatted(u"*PROG%d_", kind);
}

// Joins the fields with numbered markers: kind 2 with "a.exe", "-x" and "1" gives
// "*PROG2_a.exe@1-x@21". Nothing is escaped, so a field must not contain a semicolon or one of the
// markers, or it will be split differently when read back. An empty first field gives an empty
// command.
CString CCustCmdManager::GenerateCustomCommandString(int kind, const CString& field1, const CString& field2,
                                                     const CString& field3, const CString& field4,
                                                     const CString& field5, const CString& field6, BOOL addTag) {
  if (field1.IsEmpty() || kind < kCustCmdOpenDisplay || kind > kCustCmdRunTool) return CString();
  const CString* fields[] = {&field1, &field2, &field3, &field4, &field5, &field6};
  CString text = addTag ? CustCmdTag(kind) : CString();
  text += field1;
  // Empty fields still get their marker, which keeps the later fields at their positions. Fields
  // beyond the kind's count are dropped.
  for (int i = 1; i < kFieldCount[kind]; ++i) text += Marker(i) + *fields[i];
  return text;
}

// TRUE means only that the tag of this kind was found; the fields may still all be empty, so
// callers have to test the ones they need. The outputs are emptied before the text is read,
// therefore none of them may be the same string as the text.
BOOL CCustCmdManager::ParseCustomCommandString(const CString& text, int kind, CString& out1, CString& out2,
                                               CString& out3, CString& out4, CString& out5, CString& out6) {
  CString* outs[] = {&out1, &out2, &out3, &out4, &out5, &out6};
  for (CString* out : outs) out->Empty();
  const CString tag = CustCmdTag(kind);
  if (tag.IsEmpty() || text.Find(tag) < 0) return FALSE;
  auto emptyAll = [&] {
    for (CString* out : outs) out->Empty();
    return TRUE;
  };
  // The command without its tag, up to the semicolon. Testing this part for "@1" keeps a marker in
  // a later entry from counting as the command's own.
  const CString head = Value(text, tag, kSemicolon);
  // Kinds 4 and 6 end their last field also at a size that a raw text carries without ";".
  const CString end = text.Find(kSgtsKey) >= 0 ? kSgtsKey : kSemicolon;
  switch (kind) {
    case kCustCmdOpenDisplay:
      // "*PROG1_T@1F@2W@3L@4N@5A" gives T, F, W, L, N and A. Shorter forms are accepted too:
      // without "@3" reading stops after the second field, and without "@4" the fourth field takes
      // the rest up to the semicolon.
      if (head.Find(u"@1") < 0) return TRUE;
      out1 = Value(text, tag, u"@1");
      if (out1.IsEmpty()) return emptyAll();
      if (text.Find(u"@2") >= 0) out2 = Value(text, u"@1", u"@2");
      if (text.Find(u"@3") < 0) return TRUE;
      out3 = Value(text, u"@2", u"@3");
      if (text.Find(u"@4") >= 0) {
        out4 = Value(text, u"@3", u"@4");
        out5 = Value(text, u"@4", u"@5");
        out6 = Value(text, u"@5", kSemicolon);
      } else {
        out4 = Value(text, u"@3", kSemicolon);
      }
      return TRUE;
    case kCustCmdRunProgram:
      // A command without markers is a bare program, so the whole remainder becomes the first
      // field and the arguments stay empty.
      if (head.Find(u"@1") < 0) {
        out1 = head;
        return TRUE;
      }
      out1 = Value(text, tag, u"@1");
      if (out1.IsEmpty()) return emptyAll();
      out2 = Value(text, u"@1", u"@2");
      out3 = Value(text, u"@2", kSemicolon);
      return TRUE;
    case kCustCmdVKeplTool:
      // The second field is optional here: without "@1" the single field runs to the end chosen
      // above.
      if (text.Find(u"@1") >= 0) {
        out1 = Value(text, tag, u"@1");
        out2 = Value(text, u"@1", end);
      } else {
        out1 = Value(text, tag, end);
      }
      return TRUE;
    case kCustCmdVKeplVso:
      if (head.Find(u"@1") < 0) return TRUE;
      out1 = Value(text, tag, u"@1");
      if (out1.IsEmpty()) return emptyAll();
      out2 = Value(text, u"@1", u"@2");
      out3 = Value(text, u"@2", u"@3");
      // The fifth field is optional: "*PROG6_F@1O@2A@3M" leaves it empty and M runs to the end,
      // while a following "@4T" closes M and gives T.
      if (text.Find(u"@4") >= 0) {
        out4 = Value(text, u"@3", u"@4");
        out5 = Value(text, u"@4", end);
      } else {
        out4 = Value(text, u"@3", end);
      }
      return TRUE;
    default:  // kinds 3, 5 and 7: one field
      out1 = head;
      return TRUE;
  }
}

// An empty text is replaced by the command of the tool being customized, and the caller gets that
// text back through the reference. Kinds are tried in ascending order and the first tag found
// wins. Kind 7 is not tried and gives kCustCmdNone.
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
  // The text may be a whole tool text, a bare command, or empty for the tool being customized; the
  // other readers of one kind accept the same three. There is no return value: a command of
  // another kind shows only as empty outputs.
  const CString command = commandText.IsEmpty() ? CustomizeToolCommand() : CommandOf(commandText);
  const BOOL parsed = ParseCustomCommandString(command, kCustCmdOpenDisplay, displayType, displayFile, windowMode,
                                               light, windowName, startArguments);
  // With mapMacro off the caller gets the display type exactly as stored, which is needed when
  // comparing it with a fixed name.
  if (parsed && mapMacro && !displayType.IsEmpty())
    displayType = CCommonUtils::MapMacroToRealName(displayType, FALSE);
}

// Arguments and provideArguments come back empty for a command that names only a program.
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

// The result tells only that the command is of this kind; the file name can be empty all the same.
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
  // The index -1001 yields no tool, so callers must expect null here as well as when the layout
  // handling is not set.
  if (index == -1001) return nullptr;
  return m_pLayoutHandling->GetToolByRunningIndex(index, m_pLayoutHandling->GetActBarPtr());
}

CActBarTool CCustCmdManager::ToolOrCustomizeTool(LPDISPATCH tool) {
  CActBarTool driver;
  if (tool) {
    // The passed tool stays owned by the caller: FALSE keeps the driver from releasing it. The
    // tool looked up in the other branch is attached with the default instead.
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
  // Returns the value without "CMD:", so the readers above take it as a bare command.
  return Value(text, kCmdKey, kSemicolon);
}

// TRUE for a display command with a non-empty type; processDisplay is 1 only when that type is
// "PROCESS_GRAPHICS", and 0 in every other case, failures included.
BOOL CCustCmdManager::CheckCustToolDisplayDefined(int& processDisplay) {
  processDisplay = 0;
  const CString command = CustomizeToolCommand();
  // An empty command must stop here, because the reader below would take it as a request to look
  // up the customized tool again.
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
  // Asks in definition-only mode and ignores the answer: the required level tells the result, as
  // it stays -1 for a tool without a definition of its own.
  m_pLayoutHandling->GetAuthGroupHandle().CheckToolAllowedToExecute(TRUE, driver.GetLongProperty19(),
                                                                    driver.GetName(), driver.GetText(), group,
                                                                    requiredLevel, currentLevel, rangeRecognised);
  return requiredLevel != -1;
}

// --- Entries of a tool's text ---

BOOL CCustCmdManager::SetToolEntry(const CString& key, const CString& value, LPDISPATCH tool) {
  // Writing needs the layout handling for its lock even when a tool is passed, whereas
  // GetToolEntry can read a passed tool without it.
  if (!m_pLayoutHandling) return FALSE;
  // The read-modify-write of the text is one step for every process that saves layouts.
  const CMtxHandle::Lock lock = m_pLayoutHandling->LockSavingLayout();
  CActBarTool driver = ToolOrCustomizeTool(tool);
  if (driver.IsEmpty()) return FALSE;
  // The text is read after the lock is taken; read earlier, it could be outdated and writing it
  // back would undo another entry's change. Note the argument order: value before key.
  driver.SetText(CActBarHelper::SetTextStrValue(driver.GetText(), value, key));
  return TRUE;
}

// TRUE means that the tool was reached; a missing entry then gives an empty value.
BOOL CCustCmdManager::GetToolEntry(const CString& key, CString& value, LPDISPATCH tool) {
  value.Empty();
  CActBarTool driver = ToolOrCustomizeTool(tool);
  if (driver.IsEmpty()) return FALSE;
  value = Value(driver.GetText(), key, kSemicolon);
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

CString CCustCmdManager::GetSGTSToolText2(const CString& text) { return Value(text, kSgtsKey, kSemicolon); }

CString CCustCmdManager::GetTFSToolText(LPDISPATCH tool) {
  // Unlike the other entry readers, a null tool does not stand for the one being customized.
  if (!tool) return CString();
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  return CActBarHelper::GetEntryValue(driver.GetText(), kTfsKey);
}

void CCustCmdManager::SetTFSToolText(LPDISPATCH tool, const CString& value) {
  // Without this test a null tool would make SetToolEntry write to the tool being customized.
  if (tool) SetToolEntry(kTfsKey, value, tool);
}

// --- Captions ---

CString CCustCmdManager::MapCMDIndexToStr(int kind) {
  if (kind < kCustCmdOpenDisplay || kind > kCustCmdVKeplVso) return CString();
  return CNLSResourceLoader::LoadLocalizedString(kKindCaptions[kind - 1]);
}

// Compares with the localized captions, so the caption must be in the language the loader
// delivers. Position 0 is kind 1, hence the added one.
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
  // Zero is a valid size, so an unknown caption needs a value of its own.
  return -1;
}

CString CCustCmdManager::MapTFSIdxToRealStr(int step) {
  // Only even steps have a caption: step 6 uses position 3, which is 62456, while 5 and 12 give an
  // empty string.
  if (step < 0 || step % 2 != 0 || step / 2 >= static_cast<int>(std::size(kStepCaptions))) return CString();
  return CNLSResourceLoader::LoadLocalizedString(kStepCaptions[step / 2]);
}

int CCustCmdManager::MapTFSRealStrToIdx(const CString& caption) {
  for (int i = 0; i < static_cast<int>(std::size(kStepCaptions)); ++i) {
    if (caption == CNLSResourceLoader::LoadLocalizedString(kStepCaptions[i])) return 2 * i;
  }
  // An unknown caption gives the same result as the caption of step 0, so callers cannot tell the
  // two apart.
  return 0;
}
