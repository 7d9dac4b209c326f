// The note-symbol items of the Notes menu ("miTNoteMarker"): the five standard symbols shown by the
// existence of their files, and one item per custom symbol file of the project, application and user folders.
// The display control is given a standard symbol by its bare name and finds it among the display engine's
// symbols or beside the application's displays, so the menu offers it when either folder holds the file.

#include "layout/ActbarUtils.h"

#include "controls/ActiveBar3.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/LogicalCompare.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <algorithm>

namespace {

using barctl::kAdd;
using barctl::kToolText;
using barctl::kToolControlType;
using barctl::kToolStyle;
using barctl::kToolCategory;
constexpr LONG kSeparator = 5;
constexpr UINT kCustomNoteCaption = 33302;
constexpr UINT kCustomNoteTip = 33303;
const CString kNoteBand(u"miTNoteMarker");
const CString kSymbolPrefix(u"CustomNoteMarkerSymbol");

// Pairs a symbol file with a tool that is merely shown or hidden here; unlike the custom items,
// these tools are not created or removed.
struct StandardSymbol {
  const char16_t* file;
  LONG toolId;
};
constexpr StandardSymbol kStandardSymbols[] = {
    {u"NoteMarkerSymbol1.sd", 33053}, {u"NoteMarkerSymbol2.sd", 33056}, {u"NoteMarkerSymbol3.sd", 33059},
    {u"NoteMarkerSymbol4.sd", 33062}, {u"NoteMarkerSymbol5.sd", 33065},
};

using fileutil::FileExists;

// A hidden file's name starts with a dot here; the symbol's name is what follows it.
CString VisibleName(const CString& name) { return name.Left(1) == u"." ? name.Mid(1) : name; }

// The symbol files of a folder (hidden ones included), in the shell's logical order of their names.
std::vector<CString> SymbolFiles(CFileSysUtils& files, const CString& folder) {
  std::vector<CString> symbols;
  for (const CString& name : files.ListFilesInFolder(folder, u".sd", FALSE, TRUE, CString(), FALSE)) {
    // The prefix is tested on the name without its dot, but the name is stored as found, because
    // the path to the file is built from it later. ".CustomNoteMarkerSymbol2.sd" passes and keeps
    // its dot.
    if (VisibleName(name).Left(kSymbolPrefix.GetLength()).CompareNoCase(kSymbolPrefix) == 0) symbols.push_back(name);
  }
  // Logical order compares digits as numbers, so symbol 2 comes before symbol 10. Names that
  // differ only in the leading dot compare equal and keep the order of the listing.
  std::stable_sort(symbols.begin(), symbols.end(), [](const CString& a, const CString& b) {
    return StrCmpLogicalW(VisibleName(a), VisibleName(b)) < 0;
  });
  return symbols;
}

// The returned reference belongs to the caller, who wraps it in a CActBarTool; it is null if the
// bar added nothing.
LPDISPATCH AddTool(LPDISPATCH tools, LONG id, const CString& name) {
  LPDISPATCH added = nullptr;
  COleDispatchDriver(tools, FALSE).InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_I4 VTS_BSTR, id,
                                                name);
  return added;
}

}  // namespace

void CActbarUtils::EmptyCustomPDNotes() {
  if (!MainBar()) return;
  const CActBarBand band(m_pLayoutHandling->GetBand(kNoteBand, MainBar()));
  if (band.IsEmpty()) return;
  // Removal goes by one id range from the first project note on, so the three scopes are cleared
  // together, separators included.
  RemoveTools(band, kFirstProjectNoteId, kLastCustomNoteId);
}

// Returns 1 if at least one custom item was made, otherwise 0. The standard symbols are updated
// before the band is looked up, so they can have changed even when the result is 0.
int CActbarUtils::CreateCustomPDNotes() {
  TRACE(u"CActbarUtils::CreateCustomPDNotes(...)\n");
  CActiveBar3* bar = MainBar();
  if (!bar) return 0;
  CFilePathGen& paths = m_pLayoutHandling->GetFilePathGen();
  const CString projectFolder = paths.GetGlobalNoteMarkerFolder(TRUE);
  const CString appFolder = paths.GetAppSpecNoteMarkerFolder(TRUE);
  const CString userFolder = paths.GetUserSpecNoteMarkerFolder(TRUE);
  const CString pictureFolder = paths.GetPicSpecFolderPath(TRUE);
  for (const StandardSymbol& symbol : kStandardSymbols) {
    BOOL found = FALSE;
    for (const CString& folder : {projectFolder, pictureFolder}) {
      CString file;
      file.Format(u"%s\\%s", static_cast<LPCTSTR>(folder), symbol.file);
      // Without the check for an empty folder the path would become "\NoteMarkerSymbol1.sd" and
      // point at the root of the current drive.
      if (!folder.IsEmpty() && FileExists(file)) found = TRUE;
    }
    MakeVisibleActbarItem(symbol.toolId, found);
  }
  // Must come before the new items are added, because they use the same ids again.
  EmptyCustomPDNotes();
  CActBarBand band(m_pLayoutHandling->GetBand(kNoteBand, bar));
  if (band.IsEmpty()) return 0;
  const COleDispatchDriver tools(band.GetTools());
  if (tools.IsEmpty()) return 0;
  const CString bandName = band.GetName();

  CAuthGroupHandle& rights = m_pLayoutHandling->GetAuthGroupHandle();
  CString group;
  int required = 0;
  int current = 0;
  // The rights are asked once per scope. A scope without the right still gets its items, but
  // disabled. The group and level outputs are not used afterwards.
  const struct {
    CString folder;
    LONG firstId;
    BOOL enabled;
  } scopes[] = {
      {projectFolder, kFirstProjectNoteId, rights.CheckCanEnablePrjCustomNotes(CString(), group, required, current)},
      {appFolder, kFirstApplicationNoteId, rights.CheckCanEnableAppCustomNotes(CString(), group, required, current)},
      {userFolder, kFirstUserNoteId, rights.CheckCanEnableUserCustomNotes(CString(), group, required, current)},
  };
  // Passed by reference through the scopes so that tool names stay distinct: after three project
  // symbols, the first application symbol gets number 4.
  int runningNumber = 1;
  std::vector<CActBarTool> made;
  for (const auto& scope : scopes) {
    if (scope.folder.IsEmpty()) continue;
    // The last argument of the id range is the separator's id; the symbols use the
    // kMaxNoteSymbolsPerScope ids below it.
    AddNoteSymbolScope(tools, bandName, scope.folder, scope.firstId, scope.firstId + kMaxNoteSymbolsPerScope,
                       scope.enabled, runningNumber, made);
  }
  if (made.empty()) return 0;
  // Runs once, after the last scope, because it is handed the items of all scopes together.
  m_pLayoutHandling->GetProcessDisplayDefs().CheckCustomNoteLocalizations(made);
  return 1;
}

void CActbarUtils::AddNoteSymbolScope(LPDISPATCH tools, const CString& bandName, const CString& folder, LONG firstId,
                                      LONG lastId, BOOL enabled, int& runningNumber, std::vector<CActBarTool>& made) {
  CFileSysUtils ownFiles;
  CIniFileHandle& ini = Ini();
  // Falls back to the local object when the ini handle has no file utilities; ownFiles is declared
  // first so that it outlives this reference.
  CFileSysUtils& files = ini.GetFileSysUtils() ? *ini.GetFileSysUtils() : ownFiles;
  const std::vector<CString> symbols = SymbolFiles(files, folder);
  if (symbols.empty()) return;
  // Added before the symbols so that it stands above them. A folder without symbols has already
  // returned, so no separator is left without items.
  CActBarTool separator(AddTool(tools, lastId, u"miSeparator"));
  if (!separator.IsEmpty()) {
    separator.SetCaption(u"");
    separator.SetProperty(kToolControlType, VT_I4, kSeparator);
    separator.SetProperty(kToolStyle, VT_I4, 0L);
    separator.SetProperty(kToolCategory, VT_BSTR, bandName);
    separator.SetToolTipText(u"");
    separator.SetDescription(u"");
  }
  const CString caption = CNLSResourceLoader::LoadLocalizedString(kCustomNoteCaption);
  const CString tip = CNLSResourceLoader::LoadLocalizedString(kCustomNoteTip);
  for (size_t j = 0; j < symbols.size(); ++j) {
    // The last id of the range is the separator's, and the next range belongs to the next scope.
    if (j >= static_cast<size_t>(kMaxNoteSymbolsPerScope)) {
      TRACE(u"CActbarUtils::CreateCustomPDNotes, no item id left for %s\\%s\n", folder, symbols[j]);
      continue;
    }
    CString name;
    name.Format(u"%s%d", u"miTCustomNoteMarkerSymbol", runningNumber++);
    // The id comes from the file's index and the name from the running number. Both are spent even
    // if the bar returns no tool, so a failed add leaves a gap and does not shift the later ids.
    CActBarTool item(AddTool(tools, firstId + static_cast<LONG>(j), name));
    if (item.IsEmpty()) continue;
    CString file;
    file.Format(u"%s\\%s", static_cast<LPCTSTR>(folder), static_cast<LPCTSTR>(symbols[j]));
    item.SetEnabled(enabled);
    item.SetCaption(caption);
    item.SetProperty(kToolControlType, VT_I4, 0L);
    item.SetProperty(kToolStyle, VT_I4, 0L);
    item.SetProperty(kToolCategory, VT_BSTR, bandName);
    item.SetToolTipText(tip);
    item.SetDescription(tip);
    // The text holds the full path of the symbol file, which is how the item can be traced to its
    // file; name, caption and tip do not contain it.
    item.SetProperty(kToolText, VT_BSTR, file);
    // The icon is expected beside the symbol under the same base name, so a hidden symbol has an
    // icon name with the same leading dot.
    SetToolIconFromFileWithStates(item, CFileSysUtils::StripExtension(file) + u".ico");
    // Keeps the tool for the localization step that follows once the scopes are done.
    made.push_back(item);
  }
}
