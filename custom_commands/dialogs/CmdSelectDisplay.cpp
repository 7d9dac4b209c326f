/*
 * Edits which display a command opens, with what arguments and in which window. The selected type
 * decides what the entries list holds: ApplyDisplayType refills it from the preconfigurations,
 * reports or zoom areas of the current tab. The list and the arguments field follow each other
 * through OnEntryChange and OnArgumentsChange, so writing to the field from code can run the
 * latter. ReportRule and ApplyWindowMode then settle which window controls are usable.
 * OnInitDialog runs the same steps on the stored values, and OnOK turns the controls back into the
 * output members.
 */
#include "custom_commands/dialogs/CmdSelectDisplay.h"

#include "custom_commands/dialogs/CustCmdFieldCheck.h"
#include "custom_commands/dialogs/RestrictedFileChooser.h"
#include "foundation/DialogLocalizer.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/Bstr.h"
#include "platform/trace/Trace.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/WinApp.h"
#include "protocol/WindowMessages.h"

namespace {

constexpr int kTypes = 1012;
constexpr int kArguments = 1023;
constexpr int kSelectFile = 1044;
constexpr int kTab = 1128;
constexpr int kEntries = 1042;
constexpr int kCurrent = 1063;
constexpr int kNew = 1061;
constexpr int kNamed = 1062;
constexpr int kLight = 1068;
constexpr int kWindowName = 1147;
constexpr int kExtraArgsLabel = 1152;
constexpr int kExtraArgs = 1148;
constexpr int kHelp = 1151;
// Marks a coordinate of the visible area that has no value; see SetVisibleArea.
constexpr int kNotKnown = -1001;

// The display types by string id.
constexpr UINT kAlarm1 = 1012, kAlarm2 = 1013, kEvent = 1010, kBlocking = 1011, kTrendGraph = 1014,
               kTrendTable = 1015, kReportGraph = 1005, kReportTable = 1006, kProcessDisplay = 1016, kUal = 1009;
constexpr UINT kAllTypes[] = {kAlarm1,      kAlarm2,      kEvent,          kBlocking, kTrendGraph,
                              kTrendTable,  kReportGraph, kReportTable,    kProcessDisplay, kUal};
constexpr UINT kCurrentDisplayEntry = 1018;
constexpr UINT kCurrentZoomAreaEntry = 1017;
constexpr UINT kAppTab = 2564;
constexpr UINT kUserTab = 2571;

const CDialogLocalizer::Text kTexts[] = {
    {0, 63165},     {1179, 63166},  {1172, 63167}, {1180, 63168}, {kCurrent, 63169},      {kNew, 63170},
    {kNamed, 63171}, {kLight, 63172}, {kExtraArgsLabel, 63173},   {kHelp, 63174},         {kSelectFile, 63175},
    {IDOK, 63176},  {IDCANCEL, 63177}};

// Everything the no-type rule turns off.
constexpr int kAllButTypes[] = {kEntries, kArguments, kSelectFile, IDOK, kCurrent, kNew, kLight, kNamed,
                                kWindowName, kExtraArgs, kHelp, kExtraArgsLabel, kTab};

// Text "Daily" with name "rep1" gives "Daily [ - rep1 - ]". An empty text gives an empty form,
// which OnOK passes over when it maps a form back to its name.
CString ReportDisplayForm(const CString& text, const CString& name) {
  return text.IsEmpty() ? CString() : text + u" [ - " + name + u" - ]";
}

}  // namespace

BEGIN_MESSAGE_MAP(CCmdSelectDisplay, CFontModifierDialog)
  ON_BN_CLICKED(kSelectFile, &CCmdSelectDisplay::OnSelectFile)
  ON_BN_CLICKED(kHelp, &CCmdSelectDisplay::OnHelp)
  ON_BN_CLICKED(kCurrent, &CCmdSelectDisplay::OnCurrentWindow)
  ON_BN_CLICKED(kNew, &CCmdSelectDisplay::OnNewWindow)
  ON_BN_CLICKED(kNamed, &CCmdSelectDisplay::OnNamedWindow)
  ON_LBN_SELCHANGE(kTypes, &CCmdSelectDisplay::OnTypeChange)
  ON_LBN_SELCHANGE(kEntries, &CCmdSelectDisplay::OnEntryChange)
  ON_EN_CHANGE(kArguments, &CCmdSelectDisplay::OnArgumentsChange)
  ON_NOTIFY(TCN_SELCHANGE, kTab, &CCmdSelectDisplay::OnTabChange)
END_MESSAGE_MAP()

CCmdSelectDisplay::CCmdSelectDisplay(CWnd* parent) : CFontModifierDialog(IDD, kTab, parent) {}

// Must run before DoModal. The window mode is stored unchecked, and OnInitDialog does the range
// test; the unnamed parameters are ignored.
void CCmdSelectDisplay::SetInitialValues(const CString& displayType, const CString& arguments, int windowMode,
                                         int light, const CString& windowName, const CString& extraArgs,
                                         const CString& programPath, const CString&, const CString& pictureFolder,
                                         const CString&, const CString& currentDisplayFile, const CString&,
                                         const CString&, int viewOnly) {
  m_displayType = displayType;
  m_arguments = arguments;
  m_windowMode = windowMode;
  m_light = light;
  m_windowName = windowName;
  m_extraArgs = extraArgs;
  m_programPath = programPath;
  m_pictureFolder = pictureFolder;
  m_currentDisplayFile = currentDisplayFile;
  m_viewOnly = viewOnly;
}

void CCmdSelectDisplay::SetVisibleArea(int x1, int y1, int x2, int y2) {
  // One unknown corner value is enough to leave the visible area unset, and ZoomAreas then offers
  // no entry for it. With 100, -250, 900 and 400 the text becomes "-ll:100,-250 -ur:900,400".
  if (x1 == kNotKnown || y1 == kNotKnown || x2 == kNotKnown || y2 == kNotKnown) return;
  m_visibleAreaArgs = CString::Formatted(u"-ll:%d,%d -ur:%d,%d", x1, y1, x2, y2);
}

void CCmdSelectDisplay::DoDataExchange(CDataExchange* dx) {
  CFontModifierDialog::DoDataExchange(dx);
  DDX_Control(dx, kTab, m_tabCtrl);
}

CListBox* CCmdSelectDisplay::Types() const { return static_cast<CListBox*>(GetDlgItem(kTypes)); }
CListBox* CCmdSelectDisplay::EntriesList() const { return static_cast<CListBox*>(GetDlgItem(kEntries)); }

void CCmdSelectDisplay::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

// Types are recognised by their localized text, compared exactly. A stored type that matches none
// of these texts is kOther, which ApplyDisplayType leaves alone.
CCmdSelectDisplay::Kind CCmdSelectDisplay::KindOf(const CString& type) const {
  if (type.IsEmpty()) return Kind::kNone;
  for (UINT id : {kAlarm1, kAlarm2, kEvent, kBlocking, kUal}) {
    if (type == nls::Text(id)) return Kind::kList;
  }
  if (type == nls::Text(kTrendGraph) || type == nls::Text(kTrendTable)) return Kind::kTrend;
  if (type == nls::Text(kReportGraph) || type == nls::Text(kReportTable)) return Kind::kReport;
  if (type == nls::Text(kProcessDisplay)) return Kind::kProcessDisplay;
  return Kind::kOther;
}

// Ignores case, unlike the exact comparison in KindOf.
BOOL CCmdSelectDisplay::IsReportType(const CString& type) const {
  return type.CompareNoCase(nls::Text(kReportGraph)) == 0 || type.CompareNoCase(nls::Text(kReportTable)) == 0;
}

// Empty when nothing is selected; KindOf turns that into kNone.
CString CCmdSelectDisplay::SelectedType() const {
  CString type;
  const CListBox* types = Types();
  if (types && types->GetCurSel() >= 0) types->GetText(types->GetCurSel(), type);
  return type;
}

// Answers 0, the application's tab, also while the tab control has no window or no selection.
int CCmdSelectDisplay::Tab() const { return m_tabCtrl.GetSafeHwnd() && m_tabCtrl.GetCurSel() == 1 ? 1 : 0; }

CCmdSelectDisplay::Entries CCmdSelectDisplay::ZoomAreas(int tab) const {
  const std::vector<CString>& names = tab == 1 ? m_userZoomAreaNames : m_appZoomAreaNames;
  const std::vector<CString>& args = tab == 1 ? m_userZoomAreaArgs : m_appZoomAreaArgs;
  Entries areas;
  // Names and arguments belong together by index. If the lists differ in length the surplus is
  // ignored: three names and two arguments give two areas.
  for (std::size_t i = 0; i < names.size() && i < args.size(); ++i) areas.emplace_back(names[i], args[i]);
  // The display shown now, whole and as far as it is visible, among the user's own entries.
  if (tab == 1 && !m_currentDisplayFile.IsEmpty()) {
    areas.emplace_back(nls::Text(kCurrentDisplayEntry), m_currentDisplayFile);
    if (!m_visibleAreaArgs.IsEmpty()) {
      // File, blank, corner options: the form that SplitDisplayFileAndZoom takes apart again when
      // the display is opened in a new instance.
      areas.emplace_back(nls::Text(kCurrentZoomAreaEntry), m_currentDisplayFile + u" " + m_visibleAreaArgs);
    }
  }
  return areas;
}

// Each pair holds the form shown in the list first and the bare name, which the command stores,
// second.
CCmdSelectDisplay::Entries CCmdSelectDisplay::ReportEntries(int tab) const {
  const std::vector<CString>& texts = tab == 1 ? m_reportUserTexts : m_reportAppTexts;
  const std::vector<CString>& names = tab == 1 ? m_reportUserNames : m_reportAppNames;
  Entries entries;
  for (std::size_t i = 0; i < texts.size() && i < names.size(); ++i) {
    entries.emplace_back(ReportDisplayForm(texts[i], names[i]), names[i]);
  }
  return entries;
}

// Returns a pointer into this dialog's own members, or null for reports, process displays and
// unknown types, whose entries do not come from a preconfiguration list. The caller must test it.
const std::vector<CString>* CCmdSelectDisplay::ListPreconfs(const CString& type, int tab) const {
  const bool user = tab == 1;
  if (type == nls::Text(kAlarm1) || type == nls::Text(kAlarm2)) return user ? &m_alarmUserPreconfs : &m_alarmAppPreconfs;
  if (type == nls::Text(kEvent)) return user ? &m_eventUserPreconfs : &m_eventAppPreconfs;
  if (type == nls::Text(kBlocking)) return user ? &m_blockingUserPreconfs : &m_blockingAppPreconfs;
  if (type == nls::Text(kUal)) return user ? &m_ualUserPreconfs : &m_ualAppPreconfs;
  if (type == nls::Text(kTrendGraph) || type == nls::Text(kTrendTable)) return user ? &m_trendUserPreconfs : &m_trendAppPreconfs;
  return nullptr;
}

void CCmdSelectDisplay::FillEntries(const std::vector<CString>& texts) {
  CListBox* list = EntriesList();
  if (!list) return;
  list->ResetContent();
  for (const CString& text : texts) list->AddString(text);
  SetListBoxHorizontalExtent(list);
}

// Compares exactly, case included. The -1 for no match can go straight to SetCurSel, where it
// clears the selection.
int CCmdSelectDisplay::FindEntry(const CString& text) const {
  const CListBox* list = EntriesList();
  if (!list) return -1;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString entry;
    list->GetText(i, entry);
    if (entry == text) return i;
  }
  return -1;
}

// Without a type nothing else can be decided, so the types list is the one control turned on here;
// choosing a type brings the others back through OnTypeChange.
void CCmdSelectDisplay::NoTypeRule() {
  Enable(kTypes, TRUE);
  for (int id : kAllButTypes) Enable(id, FALSE);
}

void CCmdSelectDisplay::ApplyDisplayType(const CString& type, BOOL clearArguments) {
  const Kind kind = KindOf(type);
  if (kind == Kind::kNone) {
    NoTypeRule();
    return;
  }
  // An unknown type has no entries to offer, so the controls and the list stay as they are.
  if (kind == Kind::kOther) return;
  for (int id : {kTypes, kArguments, kEntries, kTab}) Enable(id, TRUE);
  // Callers pass FALSE when the field already holds text worth keeping, as on a change of tab.
  if (clearArguments) SetDlgItemText(kArguments, u"");
  // Trends and reports are chosen from their entries, so the file button is off for them.
  Enable(kSelectFile, kind == Kind::kList || kind == Kind::kProcessDisplay);
  std::vector<CString> texts;
  switch (kind) {
    case Kind::kList:
    case Kind::kTrend:
      // The names are copied because FillEntries takes the texts of all kinds in one vector.
      if (const std::vector<CString>* names = ListPreconfs(type, Tab())) texts = *names;
      break;
    case Kind::kReport:
      for (const auto& entry : ReportEntries(Tab())) texts.push_back(entry.first);
      break;
    case Kind::kProcessDisplay:
      for (const auto& area : ZoomAreas(Tab())) {
        // An area without a name could not be told apart in the list, and EntryForArguments uses
        // an empty name to mean no match.
        if (!area.first.IsEmpty()) texts.push_back(area.first);
      }
      break;
    default: break;
  }
  FillEntries(texts);
}

// For a process display this maps a full argument text, ignoring case, to the name of the first
// area that has it, or to empty text. For the other types the arguments are themselves the entry
// text, so they come back unchanged.
CString CCmdSelectDisplay::EntryForArguments(const CString& arguments, int tab) const {
  const CString type = SelectedType();
  if (KindOf(type) == Kind::kProcessDisplay) {
    for (const auto& area : ZoomAreas(tab)) {
      if (area.second.CompareNoCase(arguments) == 0) return area.first;
    }
    return CString();
  }
  return arguments;
}

void CCmdSelectDisplay::SelectEntryOfArguments(const CString& input) {
  Enable(kEntries, TRUE);
  const CString type = SelectedType();
  // The entry the arguments stand for on a tab and the text 1023 shows for it: a report by its display
  // form, a zoom area by its name (the application's first), anything else as it is.
  auto entryOn = [&](int tab, CString& shown) {
    shown = input;
    if (IsReportType(type)) {
      for (const auto& entry : ReportEntries(tab)) {
        // The loop runs on after a match, so of several reports with the same name the last one's
        // form is shown.
        if (entry.second.CompareNoCase(input) == 0) shown = entry.first;
      }
      return shown;
    }
    if (KindOf(type) == Kind::kProcessDisplay) {
      // The area's name serves only to find the list entry. The shown text remains the input, so
      // the field keeps the full file and corner options, which is what OnOK stores.
      const CString onApp = EntryForArguments(input, 0);
      return onApp.IsEmpty() ? EntryForArguments(input, 1) : onApp;
    }
    return input;
  };
  CString shown;
  // The list holds the application's entries at this point, because OnInitDialog selected tab 0
  // before filling it.
  int found = FindEntry(entryOn(0, shown));
  if (found < 0) {
    // Selecting a tab from code sends no TCN_SELCHANGE, so OnTabChange does not run and the list
    // has to be refilled by hand before the second search.
    m_tabCtrl.SetCurSel(1);
    ApplyDisplayType(type, FALSE);
    CString onUserTab;
    found = FindEntry(entryOn(1, onUserTab));
    if (found >= 0) {
      shown = onUserTab;
    } else {
      // Found on neither tab, for instance a file path picked by hand: the first tab comes back,
      // no entry is selected and the text from the first search is shown.
      m_tabCtrl.SetCurSel(0);
      ApplyDisplayType(type, FALSE);
    }
  }
  if (CListBox* list = EntriesList()) {
    list->SetCurSel(found);
    SetListBoxHorizontalExtent(list);
  }
  // This write can run OnArgumentsChange, which looks the entry up again on the current tab. It
  // therefore has to follow the choice of tab and the refilling of the list.
  SetDlgItemText(kArguments, shown);
}

void CCmdSelectDisplay::EnableWindowGroup(BOOL enable) {
  if (m_viewOnly) return;
  for (int id : {kCurrent, kNamed, kWindowName, kExtraArgs, kHelp, kExtraArgsLabel, kNew, kLight}) Enable(id, enable);
  // Everything was just turned on, including controls the checked mode excludes. Applying that
  // mode again turns those off: with the current window checked, the window name and extra
  // arguments end up disabled and empty.
  if (!enable) return;
  if (IsDlgButtonChecked(kCurrent)) ApplyWindowMode(kCurrentWindow);
  else if (IsDlgButtonChecked(kNew)) ApplyWindowMode(kNewWindow);
  else if (IsDlgButtonChecked(kNamed)) ApplyWindowMode(kNamedWindow);
}

void CCmdSelectDisplay::ApplyWindowMode(int mode) {
  // All three marks are set explicitly so that exactly the given mode is checked, in view-only
  // mode too. The rest of the method changes enabled states and texts and is left out there.
  CheckDlgButton(kCurrent, mode == kCurrentWindow ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kNew, mode == kNewWindow ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kNamed, mode == kNamedWindow ? BST_CHECKED : BST_UNCHECKED);
  if (m_viewOnly) return;
  switch (mode) {
    case kCurrentWindow:
      // A setting that has no meaning for the chosen mode is cleared as well as disabled, because
      // OnOK reads these controls without asking for the mode. The current window thus yields no
      // light, no name and no extra arguments.
      Enable(kLight, FALSE);
      CheckDlgButton(kLight, BST_UNCHECKED);
      for (int id : {kWindowName, kExtraArgs}) {
        Enable(id, FALSE);
        SetDlgItemText(id, u"");
      }
      Enable(kHelp, FALSE);
      Enable(kExtraArgsLabel, FALSE);
      break;
    case kNewWindow:
      Enable(kLight, TRUE);
      Enable(kWindowName, FALSE);
      // Only the name goes. Extra arguments apply to a new and a named window alike and survive a
      // switch between the two.
      SetDlgItemText(kWindowName, u"");
      for (int id : {kExtraArgs, kHelp, kExtraArgsLabel}) Enable(id, TRUE);
      break;
    case kNamedWindow:
      Enable(kLight, FALSE);
      CheckDlgButton(kLight, BST_UNCHECKED);
      for (int id : {kWindowName, kExtraArgs, kHelp, kExtraArgsLabel}) Enable(id, TRUE);
      break;
    default: break;
  }
}

void CCmdSelectDisplay::ReportRule() {
  CString arguments;
  GetDlgItemText(kArguments, arguments);
  // A report type without arguments names no report, so OK and the window group stay off. Other
  // types may be stored with empty arguments.
  const BOOL blocked = IsReportType(SelectedType()) && arguments.IsEmpty();
  if (m_viewOnly) return;
  Enable(IDOK, !blocked);
  EnableWindowGroup(!blocked);
}

BOOL CCmdSelectDisplay::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  if (!m_viewOnly) m_dropCarrier.RegisterDropTarget(this);
  // The order is fixed: index 0 is the application's tab and index 1 the user's, as Tab() and
  // every tab parameter here assume.
  m_tabCtrl.InsertItem(0, nls::Text(kAppTab));
  m_tabCtrl.InsertItem(1, nls::Text(kUserTab));
  m_tabCtrl.SetCurSel(0);
  CListBox* types = Types();
  for (UINT id : kAllTypes) types->AddString(nls::Text(id));
  if (m_displayType.IsEmpty()) {
    NoTypeRule();
  } else {
    int index = -1;
    for (int i = 0; i < types->GetCount() && index < 0; ++i) {
      CString text;
      types->GetText(i, text);
      if (text == m_displayType) index = i;
    }
    // A type that is not in the list is added to it, so OnOK returns the same type if the user
    // leaves it selected.
    if (index < 0) index = types->AddString(m_displayType);
    types->SetCurSel(index);
    // The type must be selected and its entries filled in first, since SelectEntryOfArguments
    // reads both.
    ApplyDisplayType(m_displayType, TRUE);
    if (!m_arguments.IsEmpty()) SelectEntryOfArguments(m_arguments);
  }
  // A mode outside the known range becomes -1, which leaves all three window buttons unchecked.
  const int mode = m_windowMode >= kCurrentWindow && m_windowMode <= kNamedWindow ? m_windowMode : -1;
  if (mode >= 0 && !m_displayType.IsEmpty()) {
    ApplyWindowMode(mode);
  } else {
    // Without a type only the check marks are set: the window group stays off until a type is chosen.
    CheckDlgButton(kCurrent, mode == kCurrentWindow ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kNew, mode == kNewWindow ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kNamed, mode == kNamedWindow ? BST_CHECKED : BST_UNCHECKED);
  }
  // The light mark, window name and extra arguments are written after ApplyWindowMode, which
  // clears some of them depending on the mode and would otherwise wipe the stored values.
  CheckDlgButton(kLight, m_light ? BST_CHECKED : BST_UNCHECKED);
  if (!m_windowName.IsEmpty()) SetDlgItemText(kWindowName, m_windowName);
  if (!m_extraArgs.IsEmpty()) SetDlgItemText(kExtraArgs, m_extraArgs);
  SetListBoxHorizontalExtent(types);
  // Comes after the steps above because they turn controls on.
  if (m_viewOnly) {
    for (int id : kAllButTypes) {
      if (id != kTab) Enable(id, FALSE);
    }
    Enable(kTypes, FALSE);
    Enable(IDCANCEL, TRUE);
  }
  return TRUE;
}

void CCmdSelectDisplay::OnTypeChange() {
  const CString type = SelectedType();
  if (type.IsEmpty()) return;
  ApplyDisplayType(type, TRUE);
  // Needed even though clearing the field can lead here through OnArgumentsChange: a field that
  // was already empty sends no change, and a report type would then leave OK on.
  ReportRule();
  // When no window button is checked, EnableWindowGroup leaves the light box on. It belongs to the
  // new window alone, so its state is set once more.
  Enable(kLight, IsDlgButtonChecked(kNew) == BST_CHECKED && GetDlgItem(kNew) && GetDlgItem(kNew)->IsWindowEnabled());
}

void CCmdSelectDisplay::OnEntryChange() {
  CListBox* list = EntriesList();
  if (!list) return;
  CString entry;
  if (list->GetCurSel() >= 0) list->GetText(list->GetCurSel(), entry);
  // The entry text goes into the field as it stands. For a report that is the display form, which
  // OnOK turns back into the name.
  if (KindOf(SelectedType()) != Kind::kProcessDisplay) {
    SetDlgItemText(kArguments, entry);
    return;
  }
  CString arguments;
  // The list shows area names, but the field needs the arguments behind the name, taken from the
  // first area with that name.
  for (const auto& area : ZoomAreas(Tab())) {
    if (area.first.CompareNoCase(entry) == 0) {
      arguments = area.second;
      break;
    }
  }
  CString shown;
  GetDlgItemText(kArguments, shown);
  // The text the dialog writes itself keeps the chosen area selected (a text that stays the same sends no
  // change to skip).
  if (shown != arguments) m_skipNextArgumentsChange = TRUE;
  SetDlgItemText(kArguments, arguments);
}

void CCmdSelectDisplay::OnArgumentsChange() {
  // Without this, two areas with equal arguments could not both be selected: picking the second
  // would look its arguments up again and jump to the first. Skipping ReportRule as well does no
  // harm, since the flag is set only for process displays, which that rule never blocks.
  if (m_skipNextArgumentsChange) {
    m_skipNextArgumentsChange = FALSE;
    return;
  }
  CString text;
  GetDlgItemText(kArguments, text);
  const CString entry = EntryForArguments(text, Tab());
  if (CListBox* list = EntriesList()) {
    // Typed text that matches no entry clears the selection, so the list does not point at
    // something the field no longer says.
    const int found = entry.IsEmpty() ? -1 : FindEntry(entry);
    list->SetCurSel(found);
  }
  // Runs on each edit, so a report's OK button goes off as soon as the field is emptied and comes
  // back with the first character.
  ReportRule();
}

void CCmdSelectDisplay::OnTabChange(NMHDR*, LRESULT* result) {
  const CString type = SelectedType();
  // FALSE keeps the arguments: looking through the other tab's entries must not lose what was
  // already chosen.
  if (!type.IsEmpty()) ApplyDisplayType(type, FALSE);
  if (result) *result = 0;
}

void CCmdSelectDisplay::OnSelectFile() {
  const CString type = SelectedType();
  // ApplyDisplayType turns this button on for list types and the process display, so whatever is
  // not a process display gets the filter for ini files.
  const CString filter = type == nls::Text(kProcessDisplay) ? GetDisplayFilesFilter() : GetIniFilesFilter();
  CSpecialFileDlg chooser(m_pictureFolder, CSpecialFileDlg::kSelect, CString(), CString(), filter, this);
  chooser.SetColorsAndFont(m_colorText, m_colorBackground, m_dialogFontObject);
  if (chooser.DoModal() != IDOK || !GetSafeHwnd()) return;
  // Must precede the write below, because TRUE empties the arguments field.
  ApplyDisplayType(type, TRUE);
  SetDlgItemText(kArguments, chooser.GetPathName());
}

void CCmdSelectDisplay::OnHelp() {
  CWnd* main = AfxGetMainWnd();
  // Without a program path or a main window the button does nothing.
  if (m_programPath.IsEmpty() || !main) return;
  main->SendMessage(wm::kShellOpen, reinterpret_cast<WPARAM>(SysAllocString(m_programPath.GetString())),
                    reinterpret_cast<LPARAM>(SysAllocString(u"-help")));
}

void CCmdSelectDisplay::OnCurrentWindow() { ApplyWindowMode(kCurrentWindow); }
void CCmdSelectDisplay::OnNewWindow() { ApplyWindowMode(kNewWindow); }
void CCmdSelectDisplay::OnNamedWindow() { ApplyWindowMode(kNamedWindow); }

void CCmdSelectDisplay::OnOK() {
  CString arguments;
  CString windowName;
  CString extraArgs;
  GetDlgItemText(kArguments, arguments);
  GetDlgItemText(kWindowName, windowName);
  GetDlgItemText(kExtraArgs, extraArgs);
  const CString type = SelectedType();
  // The field shows "Daily [ - rep1 - ]" but the command needs "rep1". A text that matches no
  // display form is stored as typed.
  if (IsReportType(type)) {
    for (const auto& entry : ReportEntries(Tab())) {
      if (!entry.first.IsEmpty() && entry.first.CompareNoCase(arguments) == 0) {
        arguments = entry.second;
        break;
      }
    }
  }
  // Checked after the report name is resolved, so the test sees the text that will be stored. A
  // refusal returns before any output changes and leaves the dialog open.
  if (!CheckCommandFields({arguments, windowName, extraArgs})) return;
  m_displayTypeOut = type;
  m_argumentsOut = arguments;
  // The result is -1 when no window button is checked, so the caller has to expect a value outside
  // the three modes.
  m_windowModeOut = IsDlgButtonChecked(kCurrent)  ? kCurrentWindow
                    : IsDlgButtonChecked(kNew)    ? kNewWindow
                    : IsDlgButtonChecked(kNamed)  ? kNamedWindow
                                                  : -1;
  m_lightOut = IsDlgButtonChecked(kLight) == BST_CHECKED ? 1 : 0;
  m_windowNameOut = windowName;
  m_extraArgsOut = extraArgs;
  TRACE(u"CCmdSelectDisplay::OnOK(%s, %s)\n", type, arguments);
  CFontModifierDialog::OnOK();
}
