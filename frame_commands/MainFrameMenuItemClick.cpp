// CMainFrame: a click on an entry of the menu built from a folder tree (the display's own menu or an
// object's context menu). An item file runs each of its sections with its own rights; a display file opens
// in the view; a shortcut file opens the list or display it names; anything else is opened by the desktop,
// as an argument list, never through a shell.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "controls/ActBarTool.h"
#include "layout/CustCmdManager.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/PathMap.h"
#include "platform/shell/Shell.h"
#include "platform/trace/Trace.h"
#include "view/CorvaneView.h"

#include <QFile>
#include <QTextStream>

namespace {

constexpr UINT kNotAuthorizedText = 296;
constexpr UINT kNoConnectionText = 163;
constexpr UINT kShortcutFilesDefinedText = 1042;

// The key that makes each section run, in the order the sections run.
struct ItemSection {
  const char16_t* section;
  const char16_t* key;
};
constexpr ItemSection kItemSections[] = {
    {u"OPENVSO", u"VsoFileName"}, {u"OPENVSOTOOL", u"ToolName"}, {u"OPENACTIVEX", u"ProgID"},
    {u"OPENDISPLAY", u"Display"}, {u"RUNKEPL", u"FileName"},     {u"RUNCMDLINE", u"Command"},
    {u"OPENTOOLID", u"ToolID"},
};

BOOL EndsWithNoCase(const CString& text, const CString& suffix) {
  return text.GetLength() >= suffix.GetLength() && text.Right(suffix.GetLength()).CompareNoCase(suffix) == 0;
}

BOOL IsItemFile(const CString& text) {
  CString lower = text;
  lower.MakeLower();
  return EndsWithNoCase(lower, u"ini") && lower.Find(u"executeitem") >= 0;
}

// A decimal text as a number; anything else is 0.
int LevelOf(const CString& text) {
  bool ok = false;
  const int value = text.qstr().trimmed().toInt(&ok);
  return ok ? value : 0;
}

// The first line of a file, at most 1024 characters; empty when it cannot be read.
CString FirstLine(const CString& path) {
  QFile file(platform::fs::ToNative(path));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return CString();
  QTextStream stream(&file);
  return CString(stream.readLine(1024));
}

}  // namespace

CMainFrame::MenuContext CMainFrame::ReadMenuContext() {
  CFSMenu& menu = GetFSMenu();
  MenuContext context;
  context.text1 = menu.GetContextText1(context.firstList);
  context.text2 = menu.GetContextText2();
  context.text3 = menu.GetContextText3();
  context.text4 = menu.GetContextText4();
  context.text5 = menu.GetContextText5();
  context.text6 = menu.GetContextText6(context.secondList);
  context.text7 = menu.GetContextText7();
  // The rectangle and rights stay in the menu object after an object's menu: the display's menu has none.
  if (m_menuHoldsObjectItems) {
    context.rect = menu.GetContextRect();
    menu.GetObjectAuthorization(context.group, context.requiredLevel, context.currentLevel);
  }
  return context;
}

ObjectCommandContext CMainFrame::ObjectContextOf(const MenuContext& menu, const CString& group, int requiredLevel,
                                                 int currentLevel) {
  auto pairs = [](const std::vector<CString>& texts) {
    AttributeList list;
    for (const CString& text : texts) {
      const int equals = text.Find(u'=');
      list.push_back(equals < 0 ? AttributePair{text, CString()}
                                : AttributePair{text.Left(equals), text.Mid(equals + 1)});
    }
    return list;
  };
  ObjectCommandContext context;
  context.group = group;
  context.requiredLevel = CString::Formatted(u"%d", requiredLevel);
  context.currentLevel = CString::Formatted(u"%d", currentLevel);
  context.attributesText = menu.text1;
  context.extendedName = menu.text2;
  context.objectName = menu.text3;
  context.opcItemId = menu.text5;
  context.mappedVariablesText = menu.text6;
  context.attributes = pairs(menu.firstList);
  context.mappedVariables = pairs(menu.secondList);
  context.rect = menu.rect;
  return context;
}

void CMainFrame::OnMenuItemClick(UINT id) {
  TRACE(u"CMainFrame::OnMenuItemClick, id=%u\n", id);
  const MenuContext context = ReadMenuContext();
  CFSMenu& menu = GetFSMenu();
  const CString path = menu.GetMenuItemFilePath(static_cast<int>(id));
  if (path.IsEmpty()) return;
  CString target = path;
  if (EndsWithNoCase(path, u".lnk")) {
    CString resolved, name;
    menu.ResolveShortcut(path, resolved, name);
    if (!resolved.IsEmpty()) target = resolved;
  }
  const int cut = target.ReverseFind(u'\\');
  const CString folder = cut < 0 ? CString() : target.Left(cut + 1);
  const CString fileName = cut < 0 ? target : target.Mid(cut + 1);
  TCHAR program[MAX_PATH + 1] = {};
  const INT_PTR association =
      reinterpret_cast<INT_PTR>(FindExecutable(fileName, folder.IsEmpty() ? nullptr : LPCTSTR(folder), program));
  const BOOL noProgram = association == SE_ERR_NOASSOC || association <= 32 || program[0] == 0;

  CActBarTool tool(FindBandToolById(static_cast<LONG>(id), -1, GetActBarPtr()));
  const BOOL itemFile = (!tool.IsEmpty() && IsItemFile(tool.GetText())) || IsItemFile(path);
  if (itemFile && IsUserLoggedIn() && RunItemFile(path, context)) return;
  if (!itemFile) {
    int position = -1;
    const BOOL display = CCorvaneApp::CheckVOrSDSuffixesFound(path, position);
    if (display) {
      OpenMenuItemDisplay(path);
      return;
    }
    if (noProgram && fileName.Find(u'.') < 0) {
      // A shortcut file names a list or display. It is not handed to the shell as well: it is no program.
      HandleListAndPicLLURArgs(FirstLine(path), 1);
      return;
    }
  }
  RunMenuItemFile(id, path);
}

void CMainFrame::OpenMenuItemDisplay(const CString& path) {
  if (!IsUserLoggedIn()) {
    DoMessageBoxId(kNoConnectionText, MB_ICONINFORMATION);
    return;
  }
  if (m_displayShortcutsDefined) {
    DoMessageBoxId(kShortcutFilesDefinedText, MB_ICONERROR);
    return;
  }
  OpenDocumentFileHelper(path, 1, 1, 0, 1);
}

BOOL CMainFrame::RunItemFile(const CString& path, const MenuContext& context) {
  CIniFileHandle* ini = GetIniFileHandle();
  if (ini == nullptr) return FALSE;
  auto read = [&](const char16_t* section, const char16_t* key) {
    const CString value = ini->GetIniString(path, section, key);
    return value == u"NONE" ? CString() : value;
  };
  BOOL attempted = FALSE;
  for (const ItemSection& item : kItemSections) {
    const CString value = read(item.section, item.key);
    if (value.IsEmpty()) continue;
    attempted = TRUE;
    MenuItemCommand command;
    command.section = item.section;
    if (!AuthorizeMenuItemAction(read(item.section, u"AuthorizationGroup"), read(item.section, u"AuthorizationLevel"),
                                 context, command)) {
      continue;
    }
    const CString section(item.section);
    if (section == u"OPENVSO") {
      const CString modern = read(item.section, u"ModernLF");
      command.kind = 6;
      command.fields = {value, read(item.section, u"VsoObjectName"), read(item.section, u"CustomData"),
                        modern.IsEmpty() ? CString(u"1") : modern};
      command.suffix = CString(u"SGTS:") + read(item.section, u"ToolSize");
    } else if (section == u"OPENVSOTOOL") {
      command.kind = 4;
      command.fields = {value};
      command.suffix = CString(u"SGTS:") + read(item.section, u"ToolSize");
    } else if (section == u"OPENACTIVEX") {
      command.kind = 0;  // the view's tool launcher
      command.fields = {value};
    } else if (section == u"OPENDISPLAY") {
      command.kind = 1;
      command.fields = DisplayCommandFields(value, read(item.section, u"Window"), read(item.section, u"Additional"));
    } else if (section == u"RUNKEPL") {
      command.kind = 3;
      command.fields = {value};
    } else if (section == u"RUNCMDLINE") {
      command.kind = 2;
      command.fields = {value, read(item.section, u"Args"), read(item.section, u"ProvideArgs")};
    } else {
      command.kind = 7;
      command.fields = {value};
    }
    ExecuteMenuItemCommand(command, context);
  }
  return attempted;
}

std::vector<CString> CMainFrame::DisplayCommandFields(const CString& display, const CString& window,
                                                      const CString& additional) {
  CString first, rest;
  SplitProgramAndArguments(display, first, rest);
  int viewKind = -1, alarmTemplate = -1;
  if (CCorvaneApp* app = App()) app->CheckIfOneOfTheListViews(first, viewKind, alarmTemplate);
  CString type, argument;
  if (viewKind != -1) {
    type = GetCommonUtils().GetDisplayMacroName(viewKind, alarmTemplate);
    argument = rest;
  } else {
    type = u"PROCESS_GRAPHICS";
    argument = display;
  }
  if (window.IsEmpty()) return {type, argument, u"0", u"0", CString(), CString()};
  if (window.CompareNoCase(u"new") == 0) return {type, argument, u"1", CString(), CString(), additional};
  if (window.CompareNoCase(u"light") == 0) return {type, argument, u"1", u"1", CString(), additional};
  return {type, argument, u"2", CString(), window, additional};
}

BOOL CMainFrame::AuthorizeMenuItemAction(const CString& group, const CString& level, const MenuContext& context,
                                         MenuItemCommand& command) {
  int current = -1;
  int required = 0;
  if (group.IsEmpty()) {
    // The menu's own rights: the clicked object's on a context menu, none on the display's menu.
    command.group = context.group;
    required = LevelOf(context.requiredLevel);
    current = LevelOf(context.currentLevel);
  } else {
    command.group = group;
    required = LevelOf(level);
    CAppServices* app = GetAppServices();
    int answer = -1;
    // A level that cannot be asked stays -1: the action is refused.
    if (app && SUCCEEDED(app->QueryAuthorizationLevel(group, answer))) current = answer;
  }
  command.requiredLevel = required;
  command.currentLevel = current;
  if (current < required) {
    DoMessageBox(CString::Formatted(CNLSResourceLoader::LoadLocalizedString(kNotAuthorizedText),
                                    static_cast<long>(current), static_cast<long>(required), command.group),
                 MB_ICONINFORMATION);
    return FALSE;
  }
  return TRUE;
}

void CMainFrame::ExecuteMenuItemCommand(const MenuItemCommand& command, const MenuContext& menu) {
  if (m_executeMenuItemCommand) {
    m_executeMenuItemCommand(command);
    return;
  }
  const ObjectCommandContext context =
      ObjectContextOf(menu, command.group, command.requiredLevel, command.currentLevel);
  if (command.kind == 0) {
    // An ActiveX tool: the view's tool launcher makes it from the platform's registry only.
    if (CCorvaneView* view = GetCorvaneView(); view && !command.fields.empty()) {
      view->DoToolLauncherSaOpenDialog(command.fields[0], context.extendedName, GetArgsForObject(CString(), context),
                                       context.attributes, context.opcItemId);
    }
    return;
  }
  auto field = [&](size_t i) { return i < command.fields.size() ? command.fields[i] : CString(); };
  // The fields are the command's own: the executor puts the kind's tag in front.
  const CString text = CCustCmdManager::GenerateCustomCommandString(command.kind, field(0), field(1), field(2),
                                                                    field(3), field(4), field(5), FALSE) +
                       command.suffix;
  ExecuteTextCmd(command.kind, text, 1, context);
}

void CMainFrame::RunMenuItemFile(UINT id, const CString& path) {
  CString extra;
  static const char16_t* const kScripts[] = {u"vbs", u"kepl", u"vso", u"bat", u"com"};
  BOOL script = FALSE;
  for (const char16_t* suffix : kScripts) script = script || EndsWithNoCase(path, suffix);
  if (!m_menuHoldsObjectItems && script) {
    // Scripts of the display's menu get the workplace's context when their rights allow it.
    CActBarTool tool(FindBandToolById(static_cast<LONG>(id), -1, GetActBarPtr()));
    BOOL allowed = FALSE, range = FALSE, defined = FALSE;
    CString group;
    int required = 0, current = 0;
    if (!tool.IsEmpty())
      GetAuthGroupHandle().CheckCanEnableTool(&tool, allowed, group, required, current, range, defined);
    // A script the user may not run is not run at all, with or without the context.
    if (!allowed) return;
    extra = AddExtendedArgs(group, required, current);
  }
  GetFSMenu().ExecuteMenuItem(static_cast<int>(id), extra);
}

CString CMainFrame::AddExtendedArgs(const CString& group, int requiredLevel, int currentLevel) {
  std::vector<CString> args;
  AddExtendedArgs(&args, group, CString::Formatted(u"%d", requiredLevel), CString::Formatted(u"%d", currentLevel),
                  CString(), CString(), CString(), CString(), RECT{0, 0, 0, 0}, CString());
  return JoinCommandLineArgs(args);
}
