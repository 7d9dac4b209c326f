/*
 * Runs the customization mode of a bar: it begins and ends the mode, carries out the edits of the
 * customize dialog and builds the popups that belong to it. The toolbar, tool and icon size edits
 * do nothing outside the mode; a typical edit changes the bar, notes a user change, lays the bar
 * out again and raises an event. Popups are rebuilt each time they open, and their items are
 * recorded in m_ownItems, which HandleClick consults to decide what a click does. Event handlers
 * run program code, so the mode is tested again or objects are held by a reference around them.
 */
#include "substitutes/bar/BarCustomization.h"

#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarReturnValue.h"
#include "platform/ui/TopLevelShow.h"
#include "platform/ui/UiDefs.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"


#include <vector>

namespace {

// Indexes of the bar's own texts (method 128) these popups show.
constexpr int kTextNewToolbar = 3;
constexpr int kTextRenameToolbar = 6;
constexpr int kTextClose = 22;
constexpr int kTextCustomize = 33;
constexpr int kTextAddOrRemove = 49;

// Marks a toolbar to be listed in the customize popup. The flags 127 (0x7F) below contain 0x40, so
// toolbars made by NewToolbar are listed.
constexpr LONG kListingBit = 0x40;
constexpr LONG kPopupFlags = 127;
constexpr DISPID kLargeIconsProperty = 196;
constexpr DISPID kIconSizeProperty = 398;

using barctl::kToolStyle;

// The built-in items of "popEditTool" in their order; an empty name is a separator.
struct EditItem {
  const char16_t* name;
  const char16_t* caption;
};
constexpr EditItem kEditItems[] = {
    {u"miReset", u"&Reset"},
    {u"miDelete", u"&Delete"},
    {u"", u""},
    {u"miEditToolName", u"&Name"},
    {u"", u""},
    {u"miCopyImage", u"&Copy Icon"},
    {u"miPasteImage", u"&Paste Icon"},
    {u"", u""},
    {u"miDefaultStyle", u"Default Style"},
    {u"miTextOnly", u"Text Only"},
    {u"miImageOnly", u"Image Only"},
    {u"miImageAndText", u"Image and Text"},
};

// The style each style item gives the chosen tool.
struct StyleItem {
  const char16_t* name;
  LONG style;
};
constexpr StyleItem kStyleItems[] = {
    {u"miDefaultStyle", 0}, {u"miTextOnly", 1}, {u"miImageOnly", 2}, {u"miImageAndText", 3}};

// The caller receives the one reference from Create and passes it on to Remember.
CBarBand* NewPopup(const CString& name, const CString& caption) {
  CBarBand* band = CBarBand::Create(name);
  band->Set(barctl::kBandType, COleVariant(barctl::kBandPopupType));
  band->Set(barctl::kBandFlags, COleVariant(kPopupFlags));
  band->Set(DISPID_CAPTION, COleVariant(caption));
  return band;
}

// Separators do not count, so a popup left with nothing but separators is not opened.
bool HasVisibleItem(const CBarBand* band) {
  for (const CBarTool* tool : band->Tools()->Items()) {
    if (tool->Visible() && tool->ControlType() != barctl::kToolSeparator) return true;
  }
  return false;
}

}  // namespace

CBarCustomization::CBarCustomization(CActiveBarControl* bar) : m_bar(bar) {}

CBarCustomization::~CBarCustomization() {
  SetChosen(nullptr);
  for (auto& entry : m_popups) {
    // Drops the references held for the items and their targets before the popup band itself goes.
    ForgetItems(entry.first);
    entry.second->Release();
  }
}

// A second call while the mode is on only brings up the dialog; it neither raises the event again
// nor clears the change flag.
void CBarCustomization::Begin(bool dialog) {
  if (m_customizing) {
    if (dialog) OpenDialog();
    return;
  }
  // Set before the event so that a handler can call End, which does nothing while the flag is off.
  m_customizing = true;
  m_userChanged = false;
  m_bar->RaiseEvent(barctl::kEventCustomizationBegin, {});
  // The program may have refused the customization from its handler.
  if (dialog && m_customizing) OpenDialog();
}

void CBarCustomization::End() {
  if (!m_customizing) return;
  // Cleared first, so a nested call of End returns at once and the end event is raised once for
  // each Begin.
  m_customizing = false;
  CloseDialog();
  SetChosen(nullptr);
  m_bar->RaiseEvent(barctl::kEventCustomizationEnd, {COleVariant(m_userChanged)});
}

void CBarCustomization::SelectTool(CBarTool* tool) {
  if (!m_customizing || tool == nullptr) return;
  SetChosen(tool);
  m_bar->RaiseEvent(barctl::kEventCustomizeToolClick, {COleVariant::FromDispatch(tool)});
}

QDialog* CBarCustomization::Dialog() const { return m_dialog.data(); }

void CBarCustomization::OpenDialog() {
  if (m_dialog) {
    m_dialog->raise();
    return;
  }
  QWidget* owner = m_bar->Widget() != nullptr ? m_bar->Widget()->window() : nullptr;
  auto* dialog = new CBarCustomizeDialog(m_bar, this, owner);
  QObject::connect(dialog, &QDialog::finished, dialog, [this, dialog] {
    // The pointer is cleared before End runs, so CloseDialog finds no dialog and does not dispose
    // of this one a second time.
    if (m_dialog == dialog) m_dialog.clear();
    dialog->deleteLater();
    End();
  });
  m_dialog = dialog;
  platform::ui::ShowTopLevel(dialog, SW_SHOW);
}

void CBarCustomization::CloseDialog() {
  CBarCustomizeDialog* dialog = m_dialog.data();
  if (!dialog) return;
  m_dialog.clear();
  // Without this, closing the dialog from here could lead back into End through the handler
  // connected in OpenDialog.
  QObject::disconnect(dialog, &QDialog::finished, nullptr, nullptr);
  // A name prompt or a question of the dialog goes with it.
  for (QDialog* open : dialog->findChildren<QDialog*>()) open->reject();
  dialog->hide();
  // Deletion waits for the event loop, so a call that came from one of the dialog's own handlers
  // can still return through it.
  dialog->deleteLater();
}

// --- The customize dialog's work ---

void CBarCustomization::ExecuteButton(LONG button) {
  if (button == barctl::kNewToolbarButton) AskNewToolbar();
}

// Prefers the dialog as owner, because CloseDialog rejects the prompts that are children of it.
QWidget* CBarCustomization::PromptOwner() const {
  if (m_dialog) return m_dialog.data();
  return m_bar->Widget() != nullptr ? m_bar->Widget()->window() : nullptr;
}

// Compares without regard to case: a band named "Standard" also blocks "standard". Captions count
// for toolbars only. A toolbar being renamed is passed as the exception, so that its own name and
// caption do not block it.
bool CBarCustomization::ToolbarNameTaken(const CString& name, const CBarBand* except) const {
  for (const CBarBand* band : m_bar->Bands()->Items()) {
    if (band == except) continue;
    if (band->Name().CompareNoCase(name) == 0) return true;
    if (band->Type() == barctl::kBandToolbar && band->Caption().CompareNoCase(name) == 0) return true;
  }
  return false;
}

// The answer arrives through the last callback, and NewToolbar then tests the mode and the name
// again, since both may have changed while the prompt was open.
QDialog* CBarCustomization::AskNewToolbar() {
  if (!m_customizing) return nullptr;
  return CBarCustomizeDialog::AskToolbarName(
      PromptOwner(), OwnText(kTextNewToolbar, u"New Toolbar"), CString(),
      [this](int index, const char16_t* fallback) { return OwnText(index, fallback); },
      [this](const CString& name) { return ToolbarNameTaken(name, nullptr); },
      [this](const CString& name) { NewToolbar(name); });
}

QDialog* CBarCustomization::AskRenameToolbar(CBarBand* toolbar) {
  if (!m_customizing || toolbar == nullptr) return nullptr;
  // The callbacks keep the name rather than the pointer, because the band may be gone when the
  // answer comes. They look it up again, and a band no longer found under this name is left alone.
  const CString name = toolbar->Name();
  return CBarCustomizeDialog::AskToolbarName(
      PromptOwner(), OwnText(kTextRenameToolbar, u"Rename Toolbar"), toolbar->Caption(),
      [this](int index, const char16_t* fallback) { return OwnText(index, fallback); },
      [this, name](const CString& caption) { return ToolbarNameTaken(caption, m_bar->Bands()->FindByName(name)); },
      [this, name](const CString& caption) {
        CBarBand* band = m_bar->Bands()->FindByName(name);
        if (!m_customizing || band == nullptr) return;
        band->Set(DISPID_CAPTION, COleVariant(caption));
        AfterToolbarChange();
        m_bar->RaiseEvent(barctl::kEventCustomizeToolbarRenamed, {COleVariant::FromDispatch(band)});
      });
}

// Gives null when the mode is off, or the name is empty or taken. The name serves as the first
// caption too.
CBarBand* CBarCustomization::NewToolbar(const CString& name) {
  if (!m_customizing || name.IsEmpty() || ToolbarNameTaken(name, nullptr)) return nullptr;
  CBarBand* band = CBarBand::Create(name);
  band->Set(DISPID_CAPTION, COleVariant(name));
  band->Set(barctl::kBandType, COleVariant(barctl::kBandToolbar));
  band->Set(barctl::kBandFlags, COleVariant(kPopupFlags));  // docks anywhere, customizable, listed
  m_bar->Bands()->Append(band);
  // The collection now holds its own reference. The band was not placed before, so the pointer
  // still denotes the one in the collection.
  band->Release();
  AfterToolbarChange();
  // The program may rename the band while it handles the events: the object stays the same.
  band->AddRef();
  m_bar->RaiseEvent(barctl::kEventNewToolbar, {COleVariant::FromDispatch(band)});
  m_bar->RaiseEvent(barctl::kEventCustomizeToolbarCreated, {COleVariant::FromDispatch(band)});
  band->Release();
  // Refreshed once more, because the handlers of the two events may have changed the toolbars
  // since AfterToolbarChange.
  if (m_dialog) m_dialog->ShowToolbars();
  return band;
}

void CBarCustomization::ShowToolbar(const CString& name, bool shown) {
  CBarBand* band = m_customizing ? m_bar->Bands()->FindByName(name) : nullptr;
  // Asking for the state the toolbar already has is not noted as a user change.
  if (band == nullptr || band->Visible() == shown) return;
  band->Set(barctl::kBandVisible, COleVariant(shown));
  AfterToolbarChange();
}

void CBarCustomization::DeleteToolbar(const CString& name) {
  CBarBand* band = m_customizing ? m_bar->Bands()->FindByName(name) : nullptr;
  if (band == nullptr) return;
  // Remove gives up the collection's reference, so this one keeps the band alive for the event
  // that reports it.
  band->AddRef();
  m_bar->Bands()->Remove(band);
  AfterToolbarChange();
  m_bar->RaiseEvent(barctl::kEventCustomizeToolbarDeleted, {COleVariant::FromDispatch(band)});
  band->Release();
}

// Changes no band itself: the program does the reset in its handler, and the dialog then shows the
// result.
void CBarCustomization::UndoToolbar(const CString& name) {
  if (!m_customizing) return;
  m_bar->RaiseEvent(barctl::kEventBandReset, {COleVariant(name)});
  if (m_dialog) m_dialog->ShowToolbars();
}

bool CBarCustomization::AddTool(CBarBand* toolbar, LONG toolId, int position) {
  CBarTool* source = m_customizing && toolbar != nullptr ? m_bar->Tools()->FindById(toolId) : nullptr;
  if (source == nullptr) return false;
  // Insert puts in a copy when the source is already placed, so from here on only the returned
  // tool may be changed. Setting `source` visible would affect the wrong object.
  CBarTool* added = toolbar->Tools()->Insert(position, source);
  added->Set(barctl::kToolVisible, COleVariant(true));
  // Both objects are held while the layout and the event handler run, as the handler may remove
  // either of them.
  added->AddRef();
  toolbar->AddRef();
  NoteUserChange();
  m_bar->Relayout();
  m_bar->RaiseEvent(barctl::kEventCustomizeToolAdded,
                    {COleVariant::FromDispatch(added), COleVariant::FromDispatch(toolbar)});
  toolbar->Release();
  added->Release();
  return true;
}

bool CBarCustomization::LargeIcons() const { return m_bar->OwnProperty(kLargeIconsProperty).ToBool(); }

// Sides from 32 up give 2, from 24 up give 1 and smaller ones 0, so 28 counts as 1 and 20 as 0.
int CBarCustomization::IconSizeClass() const {
  const int side = m_bar->IconSide();
  return side >= 32 ? 2 : side >= 24 ? 1 : 0;
}

void CBarCustomization::SetLargeIcons(bool large) {
  if (!m_customizing) return;
  // The size the option stands for is the bar's size class; the program may take the change over.
  m_bar->PutOwnProperty(kIconSizeProperty, COleVariant(static_cast<LONG>(large ? 2 : 0)));
  CBarReturnValue* takenOver = CBarReturnValue::Create();
  m_bar->RaiseEvent(barctl::kEventCustomizeLargeIconChange, {COleVariant::FromDispatch(takenOver)});
  // The handler answers through the object it was given. If it sets a true value, the large icons
  // property is left to the program, though the size class above is already stored.
  if (!takenOver->Value()) m_bar->PutOwnProperty(kLargeIconsProperty, COleVariant(large));
  takenOver->Release();
  NoteUserChange();
  m_bar->Relayout();
}

void CBarCustomization::SetIconSizeClass(int sizeClass) {
  // Choosing the current class again does nothing, so no event is raised for it.
  if (!m_customizing || sizeClass < 0 || sizeClass > 2 || sizeClass == IconSizeClass()) return;
  m_bar->PutOwnProperty(kIconSizeProperty, COleVariant(static_cast<LONG>(sizeClass)));
  NoteUserChange();
  m_bar->Relayout();
  m_bar->RaiseEvent(barctl::kEventCustomizeIconSizeChange, {});
}

// The shared last step of toolbar edits. Callers that raise an event do so afterwards, when the
// layout and the dialog already reflect the change.
void CBarCustomization::AfterToolbarChange() {
  NoteUserChange();
  m_bar->Relayout();
  if (m_dialog) m_dialog->ShowToolbars();
}

// The band is borrowed and valid until the popup is built again; null means it has not been built
// yet.
CBarBand* CBarCustomization::FindPopup(const CString& name) const {
  const auto it = m_popups.find(name);
  return it == m_popups.end() ? nullptr : it->second;
}

// The tool is chosen before the popup is made, because the items for icons and styles carry no
// target and act on m_chosen when clicked.
CBarBand* CBarCustomization::OpenEditToolPopup(CBarTool* tool, const QPoint& at) {
  if (!m_customizing || tool == nullptr) return nullptr;
  SetChosen(tool);
  m_bar->RaiseEvent(barctl::kEventCustomizeToolClick, {COleVariant::FromDispatch(tool)});
  // The program may have ended customization from its handler.
  if (!m_customizing) return nullptr;
  return Open(MakeEditToolPopup(), at);
}

// Works outside the mode as well, since its last item is one way to enter it.
CBarBand* CBarCustomization::OpenSysCustomize(const QPoint& at) { return Open(MakeSysCustomize(), at); }

CBarBand* CBarCustomization::OpenMoreTools(CBarBand* toolbar, const QPoint& at) {
  if (toolbar == nullptr) return nullptr;
  // Built first because the popup opened next refers to this one by name as its submenu.
  MakeAllTools(toolbar);
  return Open(MakeMoreTools(toolbar), at);
}

CBarBand* CBarCustomization::Open(CBarBand* band, const QPoint& at) {
  // The band is ours for as long as its menu may show; the program may drop every reference it got.
  band->AddRef();
  m_bar->OnBandOpened(band);
  // Tested after OnBandOpened so that changes made to the band during that call count: hiding it
  // or its last item keeps the menu closed.
  const bool show = band->Visible() && HasVisibleItem(band) && m_bar->Widget() != nullptr;
  if (show) m_bar->Widget()->ShowOwnPopup(band, at);
  // Balances OnBandOpened when no menu appears.
  if (!show) m_bar->OnBandClosed(band);
  band->Release();
  return show ? band : nullptr;
}

// Takes over the caller's reference and releases the earlier popup of that name, so the map holds
// one reference to each band.
CBarBand* CBarCustomization::Remember(const CString& name, CBarBand* band) {
  const auto it = m_popups.find(name);
  if (it != m_popups.end()) it->second->Release();
  m_popups[name] = band;
  return band;
}

// Makes an item and records it under its address. Append keeps this very tool, as it is not placed
// yet, so a click delivers the same pointer that serves as the key. The extra reference keeps that
// key valid even if the program removes the item from the popup.
CBarTool* CBarCustomization::AddOwnItem(CBarBand* band, const CString& name, const CString& caption,
                                        LONG controlType, CBarTool* target) {
  CBarTool* tool = CBarTool::Create(0, name);
  tool->Set(DISPID_CAPTION, COleVariant(caption));
  tool->Set(barctl::kToolControlType, COleVariant(controlType));
  tool->Set(barctl::kToolCategory, COleVariant(band->Name()));
  band->Tools()->Append(tool);
  OwnItem& own = m_ownItems[tool];  // keeps the reference Create gave
  own.popup = band->Name();
  if (target != nullptr) target->AddRef();
  own.target = target;
  return tool;
}

// An empty text from the bar selects the built-in one.
CString CBarCustomization::OwnText(int index, const char16_t* fallback) const {
  const CString text = m_bar->OwnText(index);
  return text.IsEmpty() ? CString(fallback) : text;
}

// Has to run before a popup is rebuilt; otherwise the records of its old items, and the references
// to them and their targets, would stay behind.
void CBarCustomization::ForgetItems(const CString& popup) {
  for (auto it = m_ownItems.begin(); it != m_ownItems.end();) {
    if (it->second.popup != popup) {
      ++it;
      continue;
    }
    if (it->second.target != nullptr) it->second.target->Release();
    it->first->Release();
    // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
    it = m_ownItems.erase(it);
  }
}

void CBarCustomization::SetChosen(CBarTool* tool) {
  // The new reference comes first: choosing the same tool again could otherwise release its last
  // reference before it is taken.
  if (tool != nullptr) tool->AddRef();
  if (m_chosen != nullptr) m_chosen->Release();
  m_chosen = tool;
}

CBarBand* CBarCustomization::MakeEditToolPopup() {
  ForgetItems(kEditToolPopup);
  CBarBand* band = NewPopup(kEditToolPopup, CString(u"Edit Tool"));
  for (const EditItem& item : kEditItems) {
    // An empty name in the table marks a separator, which is added under the name "miSeparator";
    // this popup gets three of them.
    const bool separator = item.name[0] == u'\0';
    AddOwnItem(band, separator ? CString(u"miSeparator") : CString(item.name), CString(item.caption),
               separator ? barctl::kToolSeparator : barctl::kToolButton);
  }
  return Remember(kEditToolPopup, band);
}

CBarBand* CBarCustomization::MakeSysCustomize() {
  ForgetItems(kSysCustomize);
  CBarBand* band = NewPopup(kSysCustomize, OwnText(0, u"Customize"));
  for (CBarBand* toolbar : m_bar->Bands()->Items()) {
    // With flags 127 the test gives 0x40 and the toolbar is listed; with 63 it gives 0 and the
    // toolbar is skipped.
    if (toolbar->Type() != barctl::kBandToolbar || (toolbar->Flags() & kListingBit) == 0) continue;
    CBarTool* item = AddOwnItem(band, toolbar->Name(), toolbar->Caption(), barctl::kToolButton);
    item->Set(barctl::kToolChecked, COleVariant(toolbar->Visible()));
    // Kept by name and looked up at the click, so a toolbar deleted in the meantime leaves no
    // stale pointer.
    m_ownItems[item].toolbar = toolbar->Name();
  }
  // Separates the toolbar list from the last item, and is left out when no toolbar was listed.
  if (band->Tools()->Count() > 0) AddOwnItem(band, CString(u"miSeparator"), CString(), barctl::kToolSeparator);
  // The item keeps one name in both states; only its text changes. HandleClick checks the mode
  // again to choose between ending and beginning.
  AddOwnItem(band, CString(u"miCustomize"),
             m_customizing ? OwnText(kTextClose, u"Close") : OwnText(kTextCustomize, u"Customize..."),
             barctl::kToolButton);
  return Remember(kSysCustomize, band);
}

CBarBand* CBarCustomization::MakeMoreTools(CBarBand* toolbar) {
  ForgetItems(kMoreTools);
  CBarBand* band = NewPopup(kMoreTools, toolbar->Caption());
  CBarTool* item = AddOwnItem(band, CString(u"miAddOrRemove"), OwnText(kTextAddOrRemove, u"Add or Remove"),
                              barctl::kToolButton);
  // The submenu is linked by name, which is why OpenMoreTools builds it beforehand.
  item->Set(barctl::kToolSubBand, COleVariant(CString(kAllTools)));
  AddOwnItem(band, CString(u"miCustomize"), OwnText(kTextCustomize, u"Customize..."), barctl::kToolButton);
  return Remember(kMoreTools, band);
}

CBarBand* CBarCustomization::MakeAllTools(CBarBand* toolbar) {
  ForgetItems(kAllTools);
  CBarBand* band = NewPopup(kAllTools, toolbar->Caption());
  for (CBarTool* tool : toolbar->Tools()->Items()) {
    if (tool->ControlType() == barctl::kToolSeparator) continue;
    // The toolbar's tool goes in as the target, so a click on the item switches the visibility of
    // that tool and not of a copy.
    CBarTool* item = AddOwnItem(band, tool->Name(), tool->Caption(), barctl::kToolButton, tool);
    item->Set(barctl::kToolChecked, COleVariant(tool->Visible()));
  }
  return Remember(kAllTools, band);
}

// Searches the popups' present contents instead of m_ownItems, so tools the program has added to a
// popup count too.
bool CBarCustomization::IsInOwnPopup(const CBarTool* tool) const {
  for (const auto& entry : m_popups) {
    for (const CBarTool* item : entry.second->Tools()->Items()) {
      if (item == tool) return true;
    }
  }
  return false;
}

// Returns true when the click has been dealt with here. Items are recognized by address, so a
// program tool that merely shares a name such as "miCustomize" is not taken for one of these. A
// target is tried first, then a toolbar name, then the item's own name.
bool CBarCustomization::HandleClick(CBarTool* tool) {
  const auto own = m_ownItems.find(tool);
  if (own == m_ownItems.end()) return false;
  if (CBarTool* target = own->second.target) {
    target->Set(barctl::kToolVisible, COleVariant(!target->Visible()));
    NoteUserChange();
    m_bar->Relayout();
    return true;
  }
  if (!own->second.toolbar.IsEmpty()) {
    if (CBarBand* toolbar = m_bar->Bands()->FindByName(own->second.toolbar)) {
      toolbar->Set(barctl::kBandVisible, COleVariant(!toolbar->Visible()));
      NoteUserChange();
      m_bar->Relayout();
    }
    // The click counts as handled even if the toolbar no longer exists.
    return true;
  }
  // Comes before the test of m_chosen because this item works without a chosen tool.
  if (tool->NameIs(CString(u"miCustomize"))) {
    if (m_customizing)
      End();
    else
      Begin(true);
    return true;
  }
  if (m_chosen == nullptr) return false;
  if (tool->NameIs(CString(u"miCopyImage"))) {
    // The picture and its type are kept as a pair, since pasting needs both. They stay in this
    // object and survive a change of the chosen tool.
    m_iconClipboard = m_chosen->Picture(0);
    m_iconClipboardType = m_chosen->PictureType(0);
    return true;
  }
  if (tool->NameIs(CString(u"miPasteImage"))) {
    // Pasting before anything was copied is handled but changes nothing.
    if (m_iconClipboard.isNull()) return true;
    m_chosen->SetPicture(0, m_iconClipboardType, m_iconClipboard);
    NoteUserChange();
    m_bar->Relayout();
    // The program hears of the paste with the tool (it stays the bar's: the chosen tool keeps a reference).
    CBarTool* pasted = m_chosen;
    // The handler may end the mode, which clears m_chosen and drops its reference; the local
    // pointer keeps the tool usable until the event returns.
    pasted->AddRef();
    m_bar->RaiseEvent(barctl::kEventCustomizeIconPaste, {COleVariant::FromDispatch(pasted)});
    pasted->Release();
    return true;
  }
  for (const StyleItem& style : kStyleItems) {
    if (!tool->NameIs(CString(style.name))) continue;
    // A click on "miImageOnly", for example, stores style 2 in the chosen tool.
    m_chosen->Set(kToolStyle, COleVariant(style.style));
    NoteUserChange();
    m_bar->Relayout();
    return true;
  }
  // An own item that matches none of the branches is reported as not handled.
  return false;
}
