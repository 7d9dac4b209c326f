// The directory-tree menu: its bands' life cycle, the folder walk with item INI files and shortcuts, and
// showing the menu.

#include "commandbar/FSMenu.h"

#include "commandbar/BarCollection.h"
#include "commandbar/BarProps.h"
#include "commandbar/IconHandler.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "foundation/ScriptText.h"
#include "platform/com/Bstr.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OlePicture.h"
#include "platform/com/SafeArray.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FolderListing.h"
#include "platform/fs/LogicalCompare.h"
#include "platform/fs/PathMap.h"
#include "platform/fs/ShellLink.h"
#include "platform/shell/ShellFileInfo.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Picture.h"
#include "platform/ui/WinApp.h"
#include "protocol/BarIds.h"
#include "services/ListCommDriver.h"

#include <QLocale>

#include <algorithm>

namespace {

using barctl::kAdd;
using barctl::kRemove;
using barctl::kBandFlags;
using barctl::kBandType;
using barctl::kBandTools;
using barctl::kBandPopup;
using barctl::kToolId;
using barctl::kToolStyle;
using barctl::kToolControlType;
using barctl::kToolSubBand;
using barctl::kToolText;
constexpr LONG kPopupBand = 2;
constexpr LONG kAttachedFlags = 127;
// Differs from kAttachedFlags in one bit, 32 (127 - 32 = 95); AddBand picks between the two by
// m_attached.
constexpr LONG kPoppedUpFlags = 95;
constexpr LONG kItemStyle = 3;
constexpr LONG kSeparator = 5;
constexpr LONG kLabel = 4;

constexpr const char16_t* kRootMenu = u"ROOT MENU";
// The action sections of an item INI file, in the order their caption is looked for.
constexpr const char16_t* kItemSections[] = {u"OPENVSO", u"OPENVSOTOOL", u"OPENACTIVEX", u"OPENDISPLAY",
                                             u"RUNKEPL", u"RUNCMDLINE",  u"OPENTOOLID"};
// Files that get the fill's arguments text.
constexpr const char16_t* kArgumentExtensions[] = {u"vbs", u"kepl", u"vso", u"bat", u"com"};

// The number at the start of a band name ("36012BAND" -> 36012); 0 without leading digits.
LONG LeadingNumber(const CString& name) {
  LONG value = 0;
  for (int i = 0; i < name.GetLength() && name[i] >= u'0' && name[i] <= u'9'; ++i) {
    value = value * 10 + (name[i] - u'0');
    if (value > 1000000000) return 0;
  }
  return value;
}

// Decides what belongs to this menu when CollectGarbage sweeps the bar. Both ends count, kLastId
// being the last number TakeNumbers may hand out.
bool InMenuRange(LONG number) {
  return number >= static_cast<LONG>(CFSMenu::kRootId) && number <= static_cast<LONG>(CFSMenu::kLastId);
}

constexpr auto& Exists = fileutil::FileExists;
// False for a missing path too: a failed query gives INVALID_FILE_ATTRIBUTES, which has all bits
// set and would otherwise pass the directory test.
bool IsFolder(const CString& path) {
  const DWORD attributes = GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Cuts at the last dot only: "a.b.txt" gives "a.b", and a name without a dot comes back whole.
CString UpToLastDot(const CString& name) {
  const int dot = name.ReverseFind(u'.');
  return dot < 0 ? name : name.Left(dot);
}

// The extension without its dot: "a.b.txt" gives "txt"; no dot, or one at the very end, gives an
// empty text.
CString AfterLastDot(const CString& name) {
  const int dot = name.ReverseFind(u'.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

template <size_t N>
bool IsOneOfNoCase(const CString& text, const char16_t* const (&list)[N]) {
  for (const char16_t* candidate : list) {
    if (text.CompareNoCase(CString(candidate)) == 0) return true;
  }
  return false;
}

CString Lower(CString text) {
  text.MakeLower();
  return text;
}

// The folders a path() evaluation gave: an array of texts (or of variants holding texts), or one text.
std::vector<CString> FolderTexts(const COleVariant& value) {
  std::vector<CString> folders;
  if (value.vt == VT_BSTR) folders.push_back(value.ToString());
  if ((value.vt & VT_ARRAY) == 0 || value.parray == nullptr) return folders;
  const VARTYPE element = value.vt & ~VT_ARRAY;
  LONG lower = 0;
  // With lower 0 and upper -1 the loop runs zero times when the bounds cannot be read.
  LONG upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    if (element == VT_VARIANT) {
      // SafeArrayGetElement hands out a copy. The COleVariant clears its own, while the plain BSTR
      // in the other branch has to be freed by hand.
      COleVariant item;
      if (SUCCEEDED(SafeArrayGetElement(value.parray, &i, static_cast<VARIANT*>(&item))) && item.vt == VT_BSTR)
        folders.push_back(item.ToString());
    } else if (element == VT_BSTR) {
      BSTR item = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(value.parray, &i, &item)) && item != nullptr) {
        folders.push_back(CString(item));
        SysFreeString(item);
      }
    }
  }
  return folders;
}

// The country of the user's locale as ISO 3166 code ("US", "DE"); empty when unknown.
CString LocaleCountry() {
  const QLocale locale = QLocale::system();
  if (locale.territory() == QLocale::AnyTerritory) return CString();
  return CString(QLocale::territoryToCode(locale.territory()));
}

}  // namespace

CFSMenu::CFSMenu() {
  TRACE(u"CFSMenu::InitializeComponent\n");
  m_pictureMask = COleVariant(0L);
  m_country = LocaleCountry();
}

CFSMenu::~CFSMenu() {
  TRACE(u"CFSMenu::~CFSMenu\n");
  Destroy(true);
}

void CFSMenu::SetBarWindow(CActiveBar3* bar, CIniFileHandle* ini) {
  m_bar = bar;
  m_ini = ini;
}

bool CFSMenu::BarUsable() const { return m_bar != nullptr && m_bar->GetSafeHwnd() != nullptr; }

// --- Life cycle ---

bool CFSMenu::Initialize(bool cleanup) {
  TRACE(u"CFSMenu::Initialize\n");
  // SetBarWindow has to come first: without a bar the object still counts as initialized, and
  // later calls return here without fetching m_bands until Destroy resets the state.
  if (m_initialized) return true;
  if (m_bar != nullptr) {
    if (m_bands) m_bands->Release();
    m_bands = m_bar->GetBands();
    if (cleanup) CollectGarbage(true, false);
  }
  m_initialized = 1;
  return m_bar != nullptr;
}

// Finds the menu's objects on the bar by number alone: tools by id, bands by the number their name
// starts with. Both passes collect the keys first and remove afterwards, because a removal inside
// the index loop would shift the items behind it and some would be skipped.
void CFSMenu::CollectGarbage(bool bands, bool tools) {
  TRACE(u"CFSMenu::CollectGarbage\n");
  if (!BarUsable()) return;
  auto removeAll = [](LPDISPATCH collection, const std::vector<CString>& keys) {
    for (const CString& key : keys) {
      // One key that cannot be removed must not keep the others from going, so the bar's exception
      // ends here.
      try {
        COleDispatchDriver(collection, FALSE)
            .InvokeHelper(kRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                          static_cast<const VARIANT&>(COleVariant(key)));
      } catch (const COleDispatchException&) {
      }
    }
  };
  if (tools) {
    const COleDispatchDriver barTools(m_bar->GetTools());
    std::vector<CString> ids;
    const CBarCollection collection(barTools);
    for (LONG i = 0; i < collection.Count(); ++i) {
      const COleDispatchDriver tool(collection.Item(i));
      if (tool.IsEmpty()) continue;
      const LONG id = barprops::GetLong(tool, kToolId);
      // The Tools collection takes an id as decimal text for its key, so id 36012 is removed as
      // "36012".
      if (id != 0 && InMenuRange(id)) ids.push_back(CString::Formatted(u"%ld", static_cast<long>(id)));
    }
    removeAll(barTools, ids);
  }
  if (bands) {
    const COleDispatchDriver barBands(m_bar->GetBands());
    std::vector<CString> names;
    const CBarCollection collection(barBands);
    for (LONG i = 0; i < collection.Count(); ++i) {
      CActBarBand band(collection.Item(i));
      if (band.IsEmpty()) continue;
      const CString name = band.GetName();
      if (InMenuRange(LeadingNumber(name))) names.push_back(name);
    }
    removeAll(barBands, names);
  }
}

bool CFSMenu::CreateMenu() {
  TRACE(u"CFSMenu::CreateMenu\n");
  if (m_created) return true;
  if (!m_initialized) Initialize(true);
  // Numbering starts over right behind the root's own number. This relies on the earlier bands and
  // tools having been swept, as their numbers are given out again.
  m_nextId = kRootId + 1;
  // Clear(true) leaves the old root reference in place, so it is given up here before the new band
  // replaces it.
  if (m_rootBand) m_rootBand->Release();
  m_rootBand = AddBand(CString::Formatted(u"%u", kRootId) + m_bandSuffix);
  if (m_rootBand) barprops::SetText(m_rootBand, DISPID_CAPTION, kRootMenu);
  Record(kRootId, kRootMenu, CString());
  m_created = 1;
  return m_rootBand != nullptr;
}

// Empties the menu and, unless leaveUncreated is set, builds a fresh root band at once. Otherwise
// m_created stays 0 and the next fill creates the root.
void CFSMenu::Clear(bool leaveUncreated) {
  TRACE(u"CFSMenu::Clear\n");
  // Without a main window the bar is not touched at all, and the recorded items stay.
  if (AfxGetMainWnd() == nullptr) return;
  // No sweep inside Initialize, since the one below covers both bands and tools.
  if (!m_initialized) Initialize(false);
  if (m_bar == nullptr || m_bar->GetSafeHwnd() == nullptr) return;
  CollectGarbage(true, true);
  m_items.clear();
  m_created = 0;
  if (leaveUncreated) return;
  if (m_rootBand) m_rootBand->Release();
  m_rootBand = nullptr;
  CreateMenu();
}

void CFSMenu::Destroy(bool forgetOwnerObjects) {
  TRACE(u"CFSMenu::Destroy\n");
  // Has to run while m_bar and m_bands are still set, because the sweep goes through the bar. The
  // references are released afterwards even when Clear returned early.
  Clear(true);
  if (m_rootBand) m_rootBand->Release();
  if (m_bands) m_bands->Release();
  m_rootBand = m_bands = nullptr;
  if (forgetOwnerObjects) {
    m_bar = nullptr;
    m_evaluator = nullptr;
    m_ini = nullptr;
  }
  m_initialized = m_created = m_attached = 0;
}

// --- Filling ---

bool CFSMenu::InsertMenuItemsFromDirectory(const CString& folder, int localizedFolderMode) {
  TRACE(u"CFSMenu::InsertMenuItemsFromDirectory\n");
  return FillFromFolder(folder, localizedFolderMode);
}

bool CFSMenu::InsertMenuItemsFromDirectory(const CString& folder, const CString& arguments,
                                           const std::vector<CString>& firstList,
                                           const std::vector<CString>& secondList, const CString& text1,
                                           const CString& text2, const CString& text3, const CString& text4,
                                           const CString& text5, const CString& text6, const CString& text7,
                                           int localizedFolderMode) {
  TRACE(u"CFSMenu::InsertMenuItemsFromDirectory\n");
  // Valid for this one fill: AddFileEntry reads the arguments during the walk, and both members
  // are reset after it. The context lists and texts stay set.
  if (!arguments.IsEmpty()) {
    m_argumentsGiven = 1;
    m_arguments = arguments;
  }
  m_firstContextList = firstList;
  m_secondContextList = secondList;
  const CString texts[7] = {text1, text2, text3, text4, text5, text6, text7};
  std::copy(std::begin(texts), std::end(texts), m_contextTexts);
  const bool filled = FillFromFolder(folder, localizedFolderMode);
  m_argumentsGiven = 0;
  m_arguments.Empty();
  return filled;
}

bool CFSMenu::FillFromFolder(const CString& givenFolder, int localizedFolderMode) {
  CString folder(givenFolder);
  // One closing backslash goes, as the parts appended below bring their own: "C:\menu\" in mode 2
  // with language "de" and country "DE" walks "C:\menu\de-DE".
  if (folder.Right(1) == u"\\") folder = folder.Left(folder.GetLength() - 1);
  if (folder.IsEmpty() || !Exists(folder)) return false;
  if (!m_created) CreateMenu();
  CString walked;
  switch (localizedFolderMode) {
    case 0: walked = folder + u"\\" + m_country; break;
    case 1: walked = folder + u"\\" + m_language; break;
    case 2: walked = folder + u"\\" + m_language + u"-" + m_country; break;
    default: walked = folder; break;
  }
  // A missing localized folder ends the fill; the base folder is not taken in its place.
  // CreateMenu has already run by then.
  if (!Exists(walked)) return false;
  return RecurseDirectory(walked, m_rootBand);
}

// Lists one folder, settles for each entry whether it acts as a folder or a file, and sorts the
// result. The dot entries stay in the list and are left out by RecurseDirectory.
std::vector<CFSMenu::Entry> CFSMenu::ListFolder(const CString& folder) {
  std::vector<platform::fs::FolderEntry> found;
  std::vector<Entry> entries;
  if (!platform::fs::FindFiles(folder + u"\\*.*", found)) return entries;
  // The folder is mapped once for all its entries.
  const QString nativeFolder = platform::fs::ToNative(folder);
  for (const platform::fs::FolderEntry& f : found) {
    Entry entry;
    entry.name = f.name;
    entry.path = folder + u"\\" + f.name;
    if (!nativeFolder.isEmpty()) entry.native = nativeFolder + QLatin1Char('/') + f.name.qstr();
    entry.folder = (f.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.link = f.link;
    if (f.name == u"." || f.name == u"..") {
      entries.push_back(entry);
      continue;
    }
    if ((f.attributes & FILE_ATTRIBUTE_HIDDEN) != 0 && !m_includeHidden) continue;
    entry.extension = AfterLastDot(f.name);
    // A shortcut stands for its target: its extension, and a folder target makes it a folder entry.
    if (!entry.folder && entry.extension.CompareNoCase(CString(u"lnk")) == 0) {
      CString target;
      CString targetName;
      ResolveShortcut(entry.path, target, targetName);
      // With "Report.lnk" leading to "D:\jobs\run.bat" the entry gets the extension "bat" and the
      // caption "Report" but keeps the path of the .lnk. An unresolved shortcut stays an ordinary
      // file with the extension "lnk".
      if (!target.IsEmpty()) {
        entry.shortcut = true;
        entry.extension = AfterLastDot(targetName);
        entry.caption = UpToLastDot(f.name);
        if (IsFolder(target)) {
          entry.folder = true;
          // The walk has to go into the target, so both forms of the path move over to it. The
          // name remains that of the shortcut and still decides the sorting.
          entry.path = target;
          entry.native = platform::fs::ToNative(target);
          entry.link = false;
        }
      }
    }
    entries.push_back(entry);
  }
  // Digits compare as numbers, so "step2" comes before "step10"; names that compare equal keep the
  // order of the listing.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return StrCmpLogicalW(a.name, b.name) < 0;
  });
  return entries;
}

// Fills one band and, through AddFolderEntry, the bands below it, depth first: a subfolder takes
// all its numbers before the next sibling gets one. With a null band the walk still takes numbers
// and records items, only without tools. The result tells whether the folder held an entry apart
// from the dots.
bool CFSMenu::RecurseDirectory(const CString& folder, LPDISPATCH band) {
  TRACE(u"CFSMenu::RecurseDirectory\n");
  if (m_nextId > m_endId) return false;
  const std::vector<Entry> entries = ListFolder(folder);
  bool result = false;
  const COleDispatchDriver tools(band ? barprops::GetDispatch(band, kBandTools) : nullptr);
  for (const Entry& entry : entries) {
    if (entry.name == u"." || entry.name == u"..") continue;
    result = true;
    UINT bandNumber = 0;
    // Each entry takes a pair, band number first: from 36010 a folder gets band 36010 and item
    // 36011, and the number after them is 36012. A file uses only the second. Once the numbers are
    // out, the calling levels stop at their next entry too, which also ends a walk that a folder
    // shortcut leads back to a parent.
    if (!TakeNumbers(2, bandNumber, entry.path)) break;
    const UINT itemId = bandNumber + 1;
    if (entry.folder)
      AddFolderEntry(tools, entry, bandNumber, itemId);
    else
      AddFileEntry(tools, entry, itemId);
  }
  return result;
}

bool CFSMenu::TakeNumbers(int count, UINT& first, const CString& what) {
  // Tests the last number of the block, so a block ending exactly on kLastId still fits. On
  // failure nothing is taken.
  if (m_nextId + static_cast<UINT>(count) - 1 > kLastId) {
    TRACE(u"CFSMenu: no number left for %s\n", what);
    return false;
  }
  first = m_nextId;
  m_nextId += static_cast<UINT>(count);
  return true;
}

void CFSMenu::AddFileEntry(LPDISPATCH tools, const Entry& entry, UINT itemId) {
  CString caption = entry.caption;
  CString extension = entry.extension;
  CString iconFile;
  bool itemIni = false;
  // A shortcut brings its caption and extension from ListFolder; reading them from the .lnk name
  // here would overwrite them.
  if (!entry.shortcut) itemIni = GetFileMenuInfo(entry.path, entry.name, extension, caption, iconFile);
  CString arguments;
  // The extension of a shortcut is its target's, so a .lnk to a .bat gets the arguments as well.
  if (m_argumentsGiven && IsOneOfNoCase(extension, kArgumentExtensions)) arguments = m_arguments;
  LPDISPATCH tool = AddTool(tools, itemId, entry.name);
  if (tool) {
    barprops::SetText(tool, DISPID_CAPTION, caption);
    barprops::SetText(tool, kToolText, entry.path);
    barprops::SetLong(tool, kToolControlType, 0);
    barprops::SetLong(tool, kToolStyle, kItemStyle);
    // The icon an item INI file names counts only once the evaluator is known (after login).
    HICON chosen = nullptr;
    if (itemIni && m_pathContext && m_evaluator) {
      const CString source = GetItemIconFile(entry.path, iconFile);
      // Getting the INI path back means that no other icon file was found; the entry then takes
      // the picture of a listed file like the rest.
      if (source != entry.path) chosen = SmallIcon(source);
    }
    if (chosen)
      TakeItemIcon(tool, chosen);
    else
      GiveEntryPicture(tool, entry);
    tool->Release();
  }
  // Recorded even when the bar gave no tool, so the number always leads to the path.
  Record(itemId, entry.path, arguments);
}

void CFSMenu::AddFolderEntry(LPDISPATCH tools, const Entry& entry, UINT bandNumber, UINT itemId) {
  // Item number and band number both lead to the folder's path, so a lookup by either finds it.
  Record(itemId, entry.path, CString());
  Record(bandNumber, entry.path, CString());
  const CString bandName = CString::Formatted(u"%u", bandNumber) + m_bandSuffix;
  LPDISPATCH tool = AddTool(tools, itemId, entry.name);
  if (tool) {
    barprops::SetText(tool, DISPID_CAPTION, entry.shortcut ? entry.caption : entry.name);
    barprops::SetText(tool, kToolText, entry.path);
    barprops::SetLong(tool, kToolControlType, 0);
    barprops::SetLong(tool, kToolStyle, kItemStyle);
    // Tool and band are tied by name alone: this text has to equal the name passed to AddBand
    // below, for band 36010 "36010" followed by m_bandSuffix.
    barprops::SetText(tool, kToolSubBand, bandName);
    GiveEntryPicture(tool, entry);
    tool->Release();
  }
  LPDISPATCH band = AddBand(bandName);
  RecurseDirectory(entry.path, band);
  if (band) band->Release();
}

// Returns a reference the caller releases, or null without a collection; the callers then skip the
// properties and the picture.
LPDISPATCH CFSMenu::AddTool(LPDISPATCH tools, UINT id, const CString& name) {
  if (!tools) return nullptr;
  LPDISPATCH added = nullptr;
  COleDispatchDriver(tools, FALSE)
      .InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_I4 VTS_BSTR, static_cast<LONG>(id), name);
  return added;
}

// A popup band of the menu in the bar's Bands, with the flags of the root band.
LPDISPATCH CFSMenu::AddBand(const CString& name) {
  if (!m_bands) return nullptr;
  LPDISPATCH added = nullptr;
  // The name has to start with the band's number, as CollectGarbage recognizes the band by it
  // later.
  COleDispatchDriver(m_bands, FALSE).InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_BSTR, name);
  if (!added) return nullptr;
  barprops::SetLong(added, kBandFlags, m_attached ? kAttachedFlags : kPoppedUpFlags);
  barprops::SetLong(added, kBandType, kPopupBand);
  return added;
}

void CFSMenu::Record(UINT id, const CString& path, const CString& arguments) {
  // An id already recorded keeps its first record.
  m_items.emplace(id, FSMenuItemRecord{id, path, arguments});
}

bool CFSMenu::GetFileMenuInfo(const CString& fullPath, const CString& fileName, CString& extension,
                              CString& caption, CString& iconFile) {
  iconFile.Empty();
  if (fileName.Find(u'.') < 0) {
    extension.Empty();
    caption = fileName;
    return false;
  }
  extension = AfterLastDot(fileName);
  // "executeitem" may stand anywhere in the full path, a folder name included, in upper or lower
  // case. Other .ini files are handled as plain files.
  const bool itemIni = extension.CompareNoCase(CString(u"ini")) == 0 && Lower(fullPath).Find(u"executeitem") >= 0;
  caption.Empty();
  if (itemIni && m_ini != nullptr) {
    for (const char16_t* section : kItemSections) {
      caption = m_ini->GetIniString(fullPath, section, u"MenuItemCaption", TRUE);
      // The first section with a caption wins and also supplies the icon; an icon in a section
      // without a caption is passed over.
      if (caption.IsEmpty()) continue;
      iconFile = m_ini->GetIniString(fullPath, section, u"MenuItemIcon", TRUE);
      break;
    }
  }
  if (caption.IsEmpty()) caption = UpToLastDot(fileName);
  iconFile = RebasedOnRoot(iconFile);
  return itemIni;
}

// A missing drive-letter file takes the installation root in place of its first characters.
CString CFSMenu::RebasedOnRoot(const CString& file) const {
  if (file.GetLength() < 2 || file[1] != u':' || Exists(file)) return file;
  // The cut goes by length, not by comparing: with the root "D:\App" (6 characters),
  // "C:\Old\icons\a.ico" becomes "D:\App\icons\a.ico". A path no longer than the root comes back
  // as it is, and the new path is not checked for existence here.
  if (m_installationRoot.GetLength() >= file.GetLength()) return file;
  return m_installationRoot + file.Mid(m_installationRoot.GetLength());
}

// Prefers the icon file named in the INI, then the file under VsoFileName, and gives the INI path
// back when neither exists.
CString CFSMenu::GetItemIconFile(const CString& iniPath, const CString& iconFile) {
  CString visualTool = m_ini ? m_ini->GetIniString(iniPath, u"OPENVSO", u"VsoFileName", TRUE) : CString();
  if (visualTool.GetLength() >= 2 && visualTool[1] == u':') {
    visualTool = RebasedOnRoot(visualTool);
  } else {
    // A name without a drive letter is split at its first backslash, or else its first slash:
    // "PICS\sub\a.vso" gives "PICS" for path() and "sub\a.vso" to look for below each folder
    // returned. The first folder holding the file wins; with none, visualTool keeps its relative
    // form.
    int separator = visualTool.Find(u'\\');
    if (separator < 0) separator = visualTool.Find(u'/');
    CString literal;
    if (separator >= 0 && m_evaluator && !CScriptText::Quote(visualTool.Left(separator), literal)) {
      TRACE(u"CFSMenu: the logical path of %s cannot be written as a script text\n", iniPath);
    } else if (separator >= 0 && m_evaluator) {
      const CString rest = visualTool.Mid(separator + 1);
      LONG status = 0;
      COleVariant folders;
      CListCommDriver evaluator(m_evaluator);
      // The call and the script's own status both have to report success before the folders are
      // read.
      if (SUCCEEDED(evaluator.EvaluateScript(u"#return path(" + literal + u")", status, folders)) && status == 0) {
        for (const CString& folder : FolderTexts(folders)) {
          const CString candidate = CString::Formatted(u"%s\\%s", folder, rest);
          if (!Exists(candidate)) continue;
          visualTool = candidate;
          break;
        }
      }
    }
  }
  if (!iconFile.IsEmpty() && Exists(iconFile)) return iconFile;
  if (!visualTool.IsEmpty() && Exists(visualTool)) return visualTool;
  return iniPath;
}

void CFSMenu::ResolveShortcut(const CString& shortcutPath, CString& targetPath, CString& targetName) {
  targetPath.Empty();
  targetName.Empty();
  platform::fs::ShellLink link;
  // Runs for each shortcut while the menu fills, so it must not stop for a dialog, search for a
  // moved target or rewrite the .lnk file.
  if (FAILED(link.Load(shortcutPath)) || FAILED(link.Resolve(SLR_NO_UI | SLR_NOUPDATE | SLR_NOSEARCH))) return;
  CString target;
  // A plain success test would let S_FALSE through, which comes without a path. Both outputs are
  // then left empty, and ListFolder takes that as unresolved.
  if (link.GetPath(target) != S_OK) return;
  targetPath = target.Left(255);
  targetName = targetPath.Mid(targetPath.ReverseFind(u'\\') + 1);
}

void CFSMenu::SetToolIcon(LPDISPATCH tool, HICON icon) {
  if (!tool || !icon) return;
  CIconHandler::GivePicture(tool, 0, PICTYPE_ICON, icon, m_pictureMask);
}

// A returned icon belongs to the caller, who has to destroy it; null when the shell gives no
// information for the path.
HICON CFSMenu::SmallIcon(const CString& path, bool* described) {
  SHFILEINFO info;
  const bool known = SHGetFileInfo(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON) != 0;
  if (described) *described = known;
  return known ? info.hIcon : nullptr;
}

// Takes the icon over: it is destroyed even when m_itemIcons is off and the tool gets none.
void CFSMenu::TakeItemIcon(LPDISPATCH tool, HICON icon) {
  if (!icon) return;
  if (m_itemIcons) SetToolIcon(tool, icon);
  DestroyIcon(icon);
}

void CFSMenu::GiveEntryPicture(LPDISPATCH tool, const Entry& entry) {
  // An entry without a native path stays without a picture, since the lookup works on both forms
  // of the path.
  if (!m_itemIcons || entry.native.isEmpty()) return;
  IDispatch* picture = platform::shell::SmallPictureOfListedEntry(entry.path, entry.native, entry.folder, entry.link);
  if (!picture) return;
  CIconHandler::GivePictureObject(tool, 0, picture, m_pictureMask);
  picture->Release();
}

// --- Showing ---

void CFSMenu::Show(CPoint, bool allowSmallMenu) {
  TRACE(u"CFSMenu::Show\n");
  if (!m_created || !m_rootBand) return;
  const COleDispatchDriver tools(barprops::GetDispatch(m_rootBand, kBandTools));
  if (tools.IsEmpty()) return;
  const CBarCollection collection(tools);
  const LONG count = collection.Count();
  if (count == 0) return;
  // Three or more tools are shown unexamined. One or two need allowSmallMenu and at least one tool
  // that is neither a separator nor a label with an empty caption, so a lone separator shows
  // nothing.
  if (count <= 2) {
    if (!allowSmallMenu) return;
    bool worthShowing = false;
    for (LONG i = 0; i < count && !worthShowing; ++i) {
      CActBarTool tool(collection.Item(i));
      if (tool.IsEmpty()) continue;
      const LONG type = tool.GetControlType();
      worthShowing = type != kSeparator && !(type == kLabel && tool.GetCaptionProperty().IsEmpty());
    }
    if (!worthShowing) return;
  }
  COleDispatchDriver(m_rootBand, FALSE).InvokeHelper(kBandPopup, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}
