/*
 * Serves an automation bar control by member number: the constructor registers a lambda for each
 * supported property and method, and Invoke marks the content as changed before handing a call to
 * the base class. The window is not redrawn by those lambdas directly. They call RelayoutSoon,
 * which queues one Relayout on the window, and Relayout refreshes only when the content generation
 * differs from the one last rendered. Loading parses a file into a temporary CBarLayoutFile first
 * and moves its bands and tools into the bar only after parsing succeeded. User actions arrive
 * from the window through the On... methods, which update state and raise events. A tool can exist
 * several times under one id, and ForEachCopy is how a change reaches the other instances.
 */
#include "substitutes/bar/ActiveBarControl.h"

#include "platform/com/OleDispatchException.h"
#include "platform/com/OleFont.h"
#include "platform/ui/DC.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/PathMap.h"
#include "platform/res/RawResource.h"
#include "platform/trace/Trace.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarContent.h"
#include "substitutes/bar/BarCustomization.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarLayoutFile.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>

namespace {

// Rounds to nearest for values from zero up by adding half the denominator, and multiplies in 64
// bits so that a large LONG cannot overflow. 9 points at 96 dpi give (864 + 36) / 72 = 12.
int MulDivRounded(LONG value, int numerator, int denominator) {
  return static_cast<int>((static_cast<long long>(value) * numerator + denominator / 2) / denominator);
}

constexpr LONG kLoadFromFile = 1;
constexpr LONG kLoadFromResource = 4;
// The upper bound is exclusive: SetText accepts 58 and rejects 59.
constexpr LONG kOwnTextCount = 59;  // the bar's own user-interface texts, indices 0 to 58

COleVariant Colour(ULONG value) {
  COleVariant v;
  v.vt = VT_UI4;
  v.ulVal = value;
  return v;
}

// The bar's own font until a user puts another: the desktop's user-interface font at 9 points.
LOGFONT DefaultFont() {
  LOGFONT font;
  // A negative height asks for the character height instead of the cell height, as LOGFONT defines
  // it; at 96 dpi this is -12.
  font.lfHeight = -MulDivRounded(9, platform::ui::LogicalDpi(true), 72);
  // Cut to one less than the array so that a long family name leaves the last element for the
  // terminator.
  const QString face = QGuiApplication::font().family().left(LF_FACESIZE - 1);
  std::copy(face.utf16(), face.utf16() + face.size(), font.lfFaceName);
  return font;
}

// A font property's value before anything is put: the bar's own font for the font it draws with, none for
// the two beside it.
COleVariant InitialFont(DISPID id) {
  return id == barctl::kBarFont ? COleVariant::FromDispatch(COleFont::Create(DefaultFont()), false) : COleVariant();
}

// Twips (the bar's point arguments) to screen pixels.
int TwipsToPixels(LONG twips, bool vertical) { return MulDivRounded(twips, platform::ui::LogicalDpi(vertical), 1440); }

// Marked as not returning, so callers can use it as the last word of a failing branch and go on as
// if the condition held.
[[noreturn]] void Fail(const QString& text) { throw COleDispatchException(E_FAIL, CString(text)); }

// A leading slash marks a path that is native already and is used unchanged; other text goes
// through the path map, where an empty result means that it has no place in the file system.
QString NativePathOf(const CString& path) {
  if (path.qstr().startsWith('/')) return path.qstr();
  const QString native = platform::fs::ToNative(path);
  if (native.isEmpty()) Fail(QString("No file system location for \"%1\"").arg(path.qstr()));
  return native;
}

QByteArray ReadWholeFile(const CString& path) {
  QFile file(NativePathOf(path));
  if (!file.open(QIODevice::ReadOnly)) Fail(QString("Cannot open \"%1\"").arg(path.qstr()));
  return file.readAll();
}

void WriteWholeFile(const CString& path, const QByteArray& data) {
  if (!platform::fs::WriteFileAtomic(NativePathOf(path), data))
    Fail(QString("Cannot write \"%1\"").arg(path.qstr()));
}

// The origin serves only the error text, which is why data from a resource can pass a label
// instead of a path.
void ReadOrFail(CBarLayoutFile& file, const QByteArray& data, CBarLayoutFile::Kind kind, const CString& origin) {
  QString error;
  if (!file.Read(data, kind, &error)) Fail(QString("Damaged %1 file \"%2\": %3")
                                               .arg(CBarLayoutFile::KindName(kind), origin.qstr(), error));
}

// Empties the target, then transfers the bands in order, leaving the source empty. The loop runs
// over a copy of the list because RemoveAt changes the original; since both are in the same order,
// index 0 is the band being visited.
void MoveItems(CBarBandCollection* from, CBarBandCollection* to) {
  to->Clear();
  for (CBarBand* band : std::vector<CBarBand*>(from->Items())) {
    // This reference keeps the band alive between leaving one collection and joining the other.
    band->AddRef();
    from->RemoveAt(0);
    to->Append(band);
    band->Release();
  }
}

// The same transfer for tools, with the same need for a copied list and a temporary reference.
void MoveItems(CBarToolCollection* from, CBarToolCollection* to) {
  to->Clear();
  for (CBarTool* tool : std::vector<CBarTool*>(from->Items())) {
    tool->AddRef();
    from->RemoveAt(0);
    to->Append(tool);
    tool->Release();
  }
}

}  // namespace

CActiveBarControl::CActiveBarControl()
    : m_bands(CBarBandCollection::Create()),
      m_tools(CBarToolCollection::Create(true)),
      m_version(barctl::kVersion),
      m_customization(std::make_unique<CBarCustomization>(this)) {
  m_tools->SetBands(m_bands);
  // Harmless before there is a window: RelayoutSoon returns at once while m_widget is null.
  m_tools->SetTextShown([this] { RelayoutSoon(); });
  m_bands->SetPopupHandler([this](CBarBand* band) { ShowBandPopup(band); });
  AddConnectionPoint(barctl::BarEventsIid());
  AddMembers();
  AddLayoutMembers();
  AddWindowMembers();
}

// The order matters: the window and the customization object go while the collections still exist,
// and the collections lose their callbacks before the bar gives up its references. The item under
// the pointer is released without raising its exit event.
CActiveBarControl::~CActiveBarControl() {
  if (m_enteredItem != nullptr) m_enteredItem->Release();
  if (m_widget) m_widget->Detach();
  m_customization.reset();
  // The handler captures this bar, and the band collection may outlive it when someone else holds
  // a reference.
  m_bands->SetPopupHandler(nullptr);
  // Someone may still hold the tool collection: it must not reach the bands or the bar once they are gone.
  m_tools->SetBands(nullptr);
  m_tools->SetTextShown(nullptr);
  m_bands->Release();
  m_tools->Release();
}

CActiveBarControl* CActiveBarControl::Create() { return new CActiveBarControl(); }

// A second call returns the existing window and ignores its parent argument. The guarded pointer
// turns null when the window is destroyed, so a call after that creates another.
CBarWidget* CActiveBarControl::CreateWidget(QWidget* parent) {
  if (!m_widget) m_widget = new CBarWidget(this, parent);
  return m_widget.data();
}

LONG CActiveBarControl::ClientAreaHandle() const { return GetStored(372).ToLong(); }

// Anything but a usable font object in the property, such as the empty value, leads to the default
// font.
QFont CActiveBarControl::Font() const {
  const COleVariant font = GetStored(barctl::kBarFont);
  if (const QFont* shown = CFont::ToQFont(font.vt == VT_DISPATCH ? COleFont::HandleOf(font.pdispVal) : nullptr)) {
    return *shown;
  }
  return DefaultFont();
}

// The leading colons pick the function at the top of this file; without them the call would mean
// this method itself.
QFont CActiveBarControl::DefaultFont() { return CFont::QFontOf(::DefaultFont()); }

int CActiveBarControl::IconSide() const {
  // The program puts the size class (0 small, 1 medium, 2 large); a layout file may hold the side itself.
  const LONG side = GetStored(398).ToLong();
  // Size classes 0, 1 and 2 give 16, 24 and 32.
  if (side >= 0 && side <= 2) return 16 + 8 * static_cast<int>(side);
  // A stored 48 is taken as the side itself, while 5, 100 or a negative number falls back to 16.
  return side >= 8 && side <= 64 ? static_cast<int>(side) : 16;
}

// Laying out, refreshing and asking for the band or tool at a point change nothing the window shows;
// every other put or method may.
HRESULT CActiveBarControl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO* excepInfo) {
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  const bool readsOnly =
      member == 38 || member == 341 || member == 330 || member == 331 || member == barctl::kBarLayoutToolText;
  // Marked before the call, because Relayout compares generations and a member may lead to it
  // while it runs. A call that then fails has still marked the content, which costs at most a
  // needless refresh.
  if (put || (flags == DISPATCH_METHOD && !readsOnly)) barctl::MarkContentChanged();
  const HRESULT hr = CDispatchObject::Invoke(member, flags, params, result, excepInfo);
  // Another font: the window renders again with it.
  if (put && member == barctl::kBarFont && SUCCEEDED(hr)) RelayoutSoon();
  return hr;
}

HRESULT CActiveBarControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  // Callers asking for the plain IDispatch events are sent to the same connection point that the
  // constructor added for the bar's event interface.
  return CDispatchObject::FindConnectionPoint(iid == IID_IDispatch ? barctl::BarEventsIid() : iid, point);
}

void CActiveBarControl::AddMembers() {
  AddProperty(131, u"Bands", [this](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(m_bands); }, nullptr);
  AddProperty(67, u"Tools", [this](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(m_tools); }, nullptr);
  AddProperty(290, u"Version", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_version); }, nullptr);
  // Stored properties need no lambdas: the base class holds the value, and code here reads it with
  // GetStored.
  AddStoredProperty(-513, u"ForeColor", Colour(0x000000));
  AddStoredProperty(barctl::kBarFont, u"Font", InitialFont(barctl::kBarFont));
  AddStoredProperty(-501, u"BackColor", Colour(0xF0F0F0));
  AddStoredProperty(-500, u"Appearance", COleVariant(0L));
  AddStoredProperty(126, u"Property126", COleVariant(0L));
  AddStoredProperty(142, u"ControlFont", InitialFont(142));
  AddStoredProperty(196, u"LargeIcons", COleVariant(false));
  AddStoredProperty(241, u"Property241", COleVariant(false));
  AddStoredProperty(293, u"Property293", InitialFont(293));
  AddStoredProperty(302, u"Property302", COleVariant(false));
  AddStoredProperty(372, u"ClientAreaHWnd", COleVariant(0L));
  AddStoredProperty(385, u"Style", COleVariant(0L));
  // The initial 16 is no size class, so IconSide takes it as a side in pixels.
  AddStoredProperty(398, u"IconSize", COleVariant(16L));
  AddStoredProperty(405, u"Property405", COleVariant(0L));
  AddStoredProperty(411, u"Property411", COleVariant(false));
  // These members are accepted so that calls to them succeed, but they do nothing and set no
  // result.
  for (const DISPID id : {404, 414, 416, 421}) AddMethod(id, u"", [](CDispArgs&, COleVariant&) {});
  AddMethod(418, u"ResetToolColour", [this](CDispArgs& a, COleVariant&) {
    // After this ToolColour finds no entry and answers 0, as for a tool that never had a colour.
    m_indexedColours.erase(a.Long(0));
    RelayoutSoon();
  });
  AddMethod(barctl::kBeginCustomization, u"Customize", [this](CDispArgs& a, COleVariant&) {
    // Only an explicit 1 ends customizing; no argument, a missing one or another number begins it.
    if (a.Count() > 0 && !a.IsMissing(0) && a.Long(0) == 1)
      m_customization->End();
    else
      m_customization->Begin(true);
  });
  AddProperty(
      barctl::kEndCustomization, u"EndCustomization",
      [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_customization->IsCustomizing() ? 0L : 1L); },
      [this](CDispArgs&, const COleVariant& v) {
        if (v.ToLong() == 1) m_customization->End();
      });
  // "EXECUTE_BUTTON" with a button of the customize dialog presses it; the other commands only configure.
  AddMethod(419, u"Command", [this](CDispArgs& a, COleVariant&) {
    const CString command = a.String(0);
    // The name is compared without regard to case, and without a second argument the command is
    // merely traced.
    if (command.CompareNoCase(CString(u"EXECUTE_BUTTON")) == 0 && a.Count() > 1) {
      m_customization->ExecuteButton(a.Long(1));
      return;
    }
    TRACE(u"ActiveBar command %s\n", command);
  });
  AddMethod(128, u"SetText", [this](CDispArgs& a, COleVariant&) {
    const LONG index = a.Long(0);
    if (index < 0 || index >= kOwnTextCount) throw COleDispatchException(DISP_E_BADINDEX, u"Invalid text index");
    m_texts[index] = a.String(1);
  });
  AddProperty(409, u"Colour", [](CDispArgs& a, COleVariant& r) {
    r = Colour(a.String(0).CompareNoCase(CString(u"SELECTED")) == 0 ? 0xE8C89Bu : 0u);
  }, nullptr);
  AddProperty(
      417, u"IndexedColour",
      [this](CDispArgs& a, COleVariant& r) { r = Colour(m_indexedColours[a.Long(0)]); },
      [this](CDispArgs& a, const COleVariant& v) {
        COleVariant c;
        // Converted first, so the map holds the unsigned 32-bit form whatever numeric type the
        // caller sent.
        c.ChangeType(VT_UI4, &v);
        m_indexedColours[a.Long(0)] = c.ulVal;
        RelayoutSoon();
      });
  // A size nobody has put reads as an empty value. Unlike the indexed colours, a put here asks for
  // no layout itself.
  AddProperty(415, u"FontBySize", [this](CDispArgs& a, COleVariant& r) { r = m_fontsBySize[a.Long(0)]; },
              [this](CDispArgs& a, const COleVariant& v) { m_fontsBySize[a.Long(0)] = v; });
  AddMethod(407, u"ApplyTool", [this](CDispArgs& a, COleVariant&) {
    auto* tool = dynamic_cast<CBarTool*>(a.Dispatch(0));
    // The cast also yields null for an object of another kind, so ApplyToolEverywhere can rely on
    // a real tool.
    if (tool == nullptr) throw COleDispatchException(E_INVALIDARG, u"Not a tool of this bar");
    ApplyToolEverywhere(tool);
  });
}

void CActiveBarControl::AddLayoutMembers() {
  // Argument 2 chooses the source: 1 takes the path in argument 1, 4 takes the resource number
  // written as text in argument 0.
  AddMethod(108, u"LoadLayout", [this](CDispArgs& a, COleVariant&) {
    const LONG kind = a.Long(2);
    if (kind == kLoadFromFile) return LoadLayout(a.Variant(1).ToString());
    if (kind != kLoadFromResource) throw COleDispatchException(E_INVALIDARG, u"Unknown layout source");
    bool ok = false;
    const uint id = a.String(0).qstr().toUInt(&ok);
    QByteArray data;
    // Text that is not a number, such as "main", fails here before any lookup.
    if (!ok || !platform::res::FindRawResource("LAYOUT", id, &data))
      Fail(QString("No layout resource \"%1\"").arg(a.String(0).qstr()));
    LoadLayoutData(data);
  });
  AddMethod(107, u"SaveLayout", [this](CDispArgs& a, COleVariant& r) {
    SaveLayout(a.String(1));
    // Reached only when the file was written, since SaveLayout throws on failure; the caller never
    // gets false.
    r = COleVariant(true);
  });
  AddMethod(243, u"LoadChanges", [this](CDispArgs& a, COleVariant&) { LoadChanges(a.Variant(0).ToString()); });
  AddMethod(242, u"SaveChanges", [this](CDispArgs& a, COleVariant& r) {
    SaveChanges(a.String(0));
    r = COleVariant(true);
  });
  // Looks up one tool's text directly in a layout file and leaves the bar alone, which is why
  // Invoke counts this method among those that only read. A tool without a stored text gives an
  // empty string.
  AddMethod(barctl::kBarLayoutToolText, u"LayoutToolText", [](CDispArgs& a, COleVariant& r) {
    const CString path = a.String(0);
    CBarLayoutFile file;
    COleVariant text;
    QString error;
    if (!file.ReadToolValue(ReadWholeFile(path), CBarLayoutFile::Kind::Layout, a.String(1), barctl::kToolText, &text,
                            &error))
      Fail(QString("Damaged layout file \"%1\": %2").arg(path.qstr(), error));
    r = COleVariant(text.vt == VT_EMPTY ? CString() : text.ToString());
  });
  AddMethod(305, u"LoadMenuUsage", [this](CDispArgs& a, COleVariant&) { LoadMenuUsage(a.Variant(0).ToString()); });
  AddMethod(304, u"SaveMenuUsage", [this](CDispArgs& a, COleVariant& r) {
    SaveMenuUsage(a.String(0));
    r = COleVariant(true);
  });
}

void CActiveBarControl::AddWindowMembers() {
  // The window renders the bar once the program is back in its event loop or looks at the window, so that
  // a start that lays the bar out after each of its steps builds the window once.
  AddMethod(38, u"RecalcLayout", [this](CDispArgs&, COleVariant&) { RelayoutSoon(); });
  AddMethod(341, u"RefreshTool", [this](CDispArgs& a, COleVariant&) {
    // Without an argument, or with an object that is no tool, the call comes down to asking for a
    // redraw.
    RefreshTool(a.Count() > 0 ? dynamic_cast<CBarTool*>(a.Dispatch(0)) : nullptr);
  });
  // The band (331) and the tool (330) at a screen point given in twips; nothing when there is none.
  AddMethod(331, u"BandFromPoint", [this](CDispArgs& a, COleVariant& r) {
    const QPoint at(TwipsToPixels(a.Long(0), false), TwipsToPixels(a.Long(1), true));
    // Widget() first carries out a pending relayout, so the point is tested against the current
    // content. At 96 dpi, 1500 twips become pixel 100.
    CBarBand* band = m_widget ? Widget()->BandAt(at) : nullptr;
    if (band != nullptr) r = COleVariant::FromDispatch(band);
  });
  AddMethod(330, u"ToolFromPoint", [this](CDispArgs& a, COleVariant& r) {
    const QPoint at(TwipsToPixels(a.Long(0), false), TwipsToPixels(a.Long(1), true));
    CBarTool* tool = m_widget ? Widget()->ToolAt(at) : nullptr;
    if (tool != nullptr) r = COleVariant::FromDispatch(tool);
  });
}

std::map<DISPID, COleVariant> CActiveBarControl::SavedProperties() const {
  std::map<DISPID, COleVariant> props;
  for (const DISPID id : barctl::kSavedBarProperties) props[id] = GetStored(id);
  return props;
}

void CActiveBarControl::LoadLayout(const CString& path) {
  CBarLayoutFile file;
  // Throws on an unreadable or damaged file before TakeContent runs, so the bar keeps its content.
  ReadOrFail(file, ReadWholeFile(path), CBarLayoutFile::Kind::Layout, path);
  TakeContent(file);
}

void CActiveBarControl::LoadLayoutData(const QByteArray& data) {
  CBarLayoutFile file;
  ReadOrFail(file, data, CBarLayoutFile::Kind::Layout, CString(u"(resource)"));
  TakeContent(file);
}

void CActiveBarControl::TakeContent(CBarLayoutFile& file) {
  // Needed here as well as in Invoke, because the load methods can be called directly from C++ and
  // Relayout would otherwise see an unchanged generation.
  barctl::MarkContentChanged();
  MoveItems(file.Bands(), m_bands);
  MoveItems(file.Tools(), m_tools);
  // The fonts are those of the file, the bar's own where it keeps none: the layout of the logged-out state or of
  // another user does not take on the font the last user chose.
  for (const DISPID id : barctl::kBarFonts) SetStored(id, InitialFont(id));
  for (const auto& p : file.BarProperties()) {
    // A font the file could not keep is written as none: the bar draws with its own.
    if (p.first == barctl::kBarFont && p.second.vt != VT_DISPATCH) continue;
    SetStored(p.first, p.second);
  }
  RelayoutSoon();
}

void CActiveBarControl::SaveLayout(const CString& path) const {
  WriteWholeFile(path, CBarLayoutFile::Write(CBarLayoutFile::Kind::Layout, m_bands, m_tools, SavedProperties(), {}));
}

// Our changes file keeps the whole state the user changed (bands, tools, bar settings): loaded after its
// layout it gives back exactly what was saved.
void CActiveBarControl::LoadChanges(const CString& path) {
  CBarLayoutFile file;
  ReadOrFail(file, ReadWholeFile(path), CBarLayoutFile::Kind::Changes, path);
  TakeContent(file);
}

// Writes the same content as SaveLayout; only the kind differs, and LoadChanges asks for that
// kind.
void CActiveBarControl::SaveChanges(const CString& path) const {
  WriteWholeFile(path, CBarLayoutFile::Write(CBarLayoutFile::Kind::Changes, m_bands, m_tools, SavedProperties(), {}));
}

void CActiveBarControl::LoadMenuUsage(const CString& path) {
  const QByteArray data = ReadWholeFile(path);
  CBarLayoutFile file;
  ReadOrFail(file, data, CBarLayoutFile::Kind::MenuUsage, path);
  // Replaces the counts as a whole: clicks counted before the load are not added to those of the
  // file.
  m_usage = file.Usage();
}

void CActiveBarControl::SaveMenuUsage(const CString& path) const {
  CBarLayoutFile file;
  file.SetKind(CBarLayoutFile::Kind::MenuUsage);
  file.Usage() = m_usage;
  WriteWholeFile(path, file.Write());
}

// Visits the tools sharing the source's id in the bar's collection, in its bands and in their
// direct child bands, leaving out the source itself. The loops run over the live lists, so a
// visitor may change a tool's values but must not add or remove tools.
void CActiveBarControl::ForEachCopy(CBarTool* source, const std::function<void(CBarTool*)>& visit) {
  const LONG id = source->Id();
  auto walk = [&](CBarToolCollection* tools) {
    for (CBarTool* t : tools->Items()) {
      if (t != source && t->Id() == id) visit(t);
    }
  };
  walk(m_tools);
  for (CBarBand* band : m_bands->Items()) {
    walk(band->Tools());
    for (CBarBand* child : band->ChildBands()->Items()) walk(child->Tools());
  }
}

void CActiveBarControl::ApplyToolEverywhere(CBarTool* source) {
  ForEachCopy(source, [source](CBarTool* copy) { copy->ApplyFrom(*source); });
  RelayoutSoon();
}

// The program changes the captions of the bar's own tools (status panes, the clock) and refreshes them: the
// copies in the bands show the new caption. Their states follow the bar's tools already (SetMirror).
void CActiveBarControl::RefreshTool(CBarTool* tool) {
  // Captions spread only from the bar's own instance. Given a band's copy, this just asks for a
  // redraw, so an outdated copy cannot overwrite the others.
  if (tool != nullptr && m_tools->FindById(tool->Id()) == tool) {
    const COleVariant& caption = tool->Value(barctl::kToolCaption);
    ForEachCopy(tool, [&caption](CBarTool* copy) {
      if (!(copy->Value(barctl::kToolCaption) == caption)) copy->Put(barctl::kToolCaption, caption);
    });
  }
  RelayoutSoon();
}

CBarWidget* CActiveBarControl::Widget() const {
  // Relayout clears the pending flag, so the call still waiting in the event queue finds nothing
  // left to do.
  if (m_relayoutPending) const_cast<CActiveBarControl*>(this)->Relayout();
  return m_widget.data();
}

void CActiveBarControl::RelayoutSoon() {
  // However many changes arrive in one pass, only the first queues a call.
  if (!m_widget || m_relayoutPending) return;
  m_relayoutPending = true;
  // The window is the context (when it goes first, the call goes with it), and it forgets the bar when the
  // bar goes first.
  CBarWidget* widget = m_widget.data();
  QMetaObject::invokeMethod(
      widget,
      [widget] {
        if (CActiveBarControl* bar = widget->Owner(); bar != nullptr && bar->m_relayoutPending) bar->Relayout();
      },
      Qt::QueuedConnection);
}

void CActiveBarControl::Relayout() {
  // Cleared before refreshing, so a change made during the refresh can queue another pass.
  m_relayoutPending = false;
  if (!m_widget) return;
  const unsigned long long generation = barctl::ContentGeneration();
  if (generation == m_renderedGeneration) return;
  // Noted before Refresh for the same reason: if content goes from generation 8 to 9 while 8 is
  // being drawn, the next Relayout sees a difference and draws again.
  m_renderedGeneration = generation;
  m_widget->Refresh();
}

// The flag tells a second argument that is null from no second argument: OnBandOpened sends null
// as its second one.
void CActiveBarControl::FireWithObjects(DISPID event, IDispatch* first, IDispatch* second, bool two) {
  std::vector<COleVariant> args{COleVariant::FromDispatch(first)};
  if (two) args.push_back(COleVariant::FromDispatch(second));
  FireEvent(event, args);
}

CBarBand* CActiveBarControl::FindMenuBand(const CString& name) const {
  // The bar's own bands win over a customization popup of the same name.
  if (CBarBand* band = m_bands->FindByName(name)) return band;
  return m_customization->FindPopup(name);
}

CString CActiveBarControl::OwnText(int index) const {
  const auto it = m_texts.find(index);
  return it == m_texts.end() ? CString() : it->second;
}

void CActiveBarControl::RaiseEvent(DISPID event, const std::vector<COleVariant>& args) { FireEvent(event, args); }

// The popup method (74) of a band: the bar shows it at the mouse, as a menu of its own.
void CActiveBarControl::ShowBandPopup(CBarBand* band) {
  if (m_widget) Widget()->ShowBandPopup(band, QCursor::pos());
}

void CActiveBarControl::MoveBand(CBarBand* band, int position) {
  // Only the low five bits count: flags of 0x20 leave 0 after the mask, so such a band stays where
  // it is.
  if (band == nullptr || (band->Flags() & 0x1F) == 0) return;
  // Keeps the band alive while it is in no collection and until the event has been raised.
  band->AddRef();
  if (m_bands->Remove(band)) {
    // The position counts without the moved band: moving A to 2 in A, B, C inserts it into B, C
    // and gives B, C, A.
    m_bands->Insert(position, band);
    m_customization->NoteUserChange();
    // Called directly instead of queued, so that it runs before the handlers of the move event.
    Relayout();
    FireWithObjects(barctl::kEventBandMove, band);
  }
  band->Release();
}

// A click passes three stages: the customization may consume it, then customizing mode turns it
// into a selection, and only what remains counts as use and raises the click event.
void CActiveBarControl::OnToolClicked(CBarTool* tool) {
  if (m_customization->HandleClick(tool)) return;
  if (m_customization->IsCustomizing() && !m_customization->IsInOwnPopup(tool)) {
    m_customization->SelectTool(tool);
    return;
  }
  // An id not seen before starts at 0. Counting comes before the event, so a handler that saves
  // the usage includes this click.
  ++m_usage[tool->Id()];
  FireWithObjects(barctl::kEventToolClick, tool);
}

void CActiveBarControl::OnBandOpened(CBarBand* band) { FireWithObjects(barctl::kEventBandOpen, band, nullptr, true); }

// The band-close handler still reads the item the pointer was over (the item the menu closed on).
void CActiveBarControl::OnBandClosed(CBarBand* band) {
  FireWithObjects(barctl::kEventBandClose, band);
  LeaveMenuItem();
}

void CActiveBarControl::OnMenuItemEnter(CBarTool* tool) {
  // Repeated reports for the same item raise nothing.
  if (tool == m_enteredItem) return;
  LeaveMenuItem();
  // The reference keeps the item valid for its exit event even if a handler or a load removes it
  // from the bar meanwhile.
  tool->AddRef();
  m_enteredItem = tool;
  FireWithObjects(barctl::kEventMenuItemEnter, tool);
}

void CActiveBarControl::LeaveMenuItem() {
  CBarTool* left = m_enteredItem;
  if (left == nullptr) return;
  // Cleared before the event, so that a handler leading back here finds no item and the exit is
  // raised once; the reference is dropped only after the handlers have seen the tool.
  m_enteredItem = nullptr;
  FireWithObjects(barctl::kEventMenuItemExit, left);
  left->Release();
}

void CActiveBarControl::OnToolFocus(CBarTool* tool, bool gained) {
  FireWithObjects(gained ? barctl::kEventToolGotFocus : barctl::kEventToolLostFocus, tool);
}

// Sets the typed tool first and then its copies, since ForEachCopy skips its source. No event is
// raised here.
void CActiveBarControl::OnToolTyped(CBarTool* tool, const CString& text) {
  const COleVariant value(text);
  tool->Set(barctl::kToolText, value);
  ForEachCopy(tool, [&value](CBarTool* copy) { copy->Set(barctl::kToolText, value); });
}

void CActiveBarControl::OnComboOpening(CBarTool* tool) { FireWithObjects(barctl::kEventComboDrop, tool); }
void CActiveBarControl::OnComboClosed(CBarTool* tool) { FireWithObjects(barctl::kEventToolComboClose, tool); }
void CActiveBarControl::OnToolOpen(CBarTool* tool) { FireWithObjects(barctl::kEventToolOpen, tool); }
void CActiveBarControl::OnToolClose(CBarTool* tool) { FireWithObjects(barctl::kEventToolClose, tool); }

void CActiveBarControl::OnMouseEnter(CBarTool* tool) { FireWithObjects(barctl::kEventMouseEnter, tool); }
void CActiveBarControl::OnMouseExit(CBarTool* tool) { FireWithObjects(barctl::kEventMouseExit, tool); }

void CActiveBarControl::OnKey(bool down, short key, short shift) {
  FireEvent(down ? barctl::kEventKeyDown : barctl::kEventKeyUp, {COleVariant(key), COleVariant(shift)});
}

void CActiveBarControl::OnFileDrop(CBarBand* band, const CString& path) {
  FireEvent(barctl::kEventFileDrop, {COleVariant::FromDispatch(band), COleVariant(path)});
}
void CActiveBarControl::OnComboSelChange(CBarTool* tool) {
  // The user chose in a band's copy: the bar's own tool (and so every copy) takes the choice.
  CBarTool* master = m_tools->FindById(tool->Id());
  // Skipped when the user chose in the bar's own tool or when the bar has none of that id. The
  // event below still names the instance the user worked with, and comes after the choice was
  // passed on.
  if (master && master != tool) master->SelectComboItem(tool->LongOf(barctl::kToolListIndex));
  FireWithObjects(barctl::kEventComboSelChange, tool);
}
