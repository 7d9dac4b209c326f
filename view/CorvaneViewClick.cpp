// The process display view: a click on a display object (event 10 of the control). The view finds the
// object meant (also inside embedded displays), checks that clicks on it are enabled and that the user may
// click it, reports the click to the base system and carries out what the object's click attributes ask:
// commands that always run, then the first exclusive action (tool, dialog, display, visual tool, picture
// change) or a rule that goes back. Longer actions are posted to the view and run after the event.

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "controls/DVAttribute.h"
#include "controls/DVAttributes.h"
#include "controls/DVObject.h"
#include "controls/DVObjects.h"
#include "controls/DVRule.h"
#include "controls/DVRules.h"
#include "controls/DVView.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApp.h"
#include "services/LoginHandlerState.h"
#include "view/ObjectClickHost.h"
#include "view/ObjectTypes.h"

#include <algorithm>

namespace {

// Turns a mouse click into an action in stages: filter out clicks that come at a bad moment, find
// the target, report it, check authorization, then run its attributes. m_clickInProgress blocks a
// second click meanwhile, and from the target search on it also says whether the target may act.
// Actions that open a display, change the picture or show the login are posted, with
// m_clickedObject carrying the data for the first two, and their message handlers clear the flag.
// The remaining actions run directly, and the click handler clears the flag itself.
constexpr short kLeftButton = 1;
constexpr short kRightButton = 2;
constexpr UINT kNotAuthorizedText = 296;
constexpr UINT kNoConnectionText = 163;
constexpr UINT kEmbeddedClicksText = 61733;
// Embedded displays nest only so deep; the engine refuses deeper ones when it loads them.
constexpr size_t kMaxEmbeddingDepth = 16;

// The custom-command kinds of the click attributes.
constexpr int kKindDisplay = 1;
constexpr int kKindCommandLine = 2;
constexpr int kKindKepl = 3;
constexpr int kKindVisualTool = 4;
constexpr int kKindVisualToolFile = 6;
constexpr int kKindBarTool = 7;

// An object with one of these names counts as having a click action. An action attribute missing
// from this list would not make its object clickable with the left button. SAOpenNothingOnClick is
// not listed, so it gives an object no click action by itself.
const char16_t* const kClickAttributes[] = {
    u"ChangePictureOnClick", u"SAOpenDisplayOnClick", u"SARunCmdLineOnClick", u"SARunKEPLOnClick",
    u"SAOpenVKEPLOnClick",   u"SAOpenVKEPLOnClickVso", u"ToolLauncherProgId",  u"SAOpenDialogOnClick",
    u"SAExecuteToolID",
};


// An object whose setting cannot be read counts as taking no mouse events.
BOOL TakesMouseEvents(CDVObject& object) {
  try {
    return object.GetBoolProperty17();
  } catch (const COleException&) {
    return FALSE;
  }
}

// The type of one part of a rule through the part's own interface; -1 when it cannot be read.
LONG RulePartKind(IDispatch* part, const char16_t* iid) {
  // The holder takes over the caller's reference to the part, so the part is released on each
  // return below.
  COleDispatchDriver holder(part);
  if (holder.IsEmpty()) return -1;
  IDispatch* typed = nullptr;
  if (FAILED(part->QueryInterface(platform::com::GuidFromText(iid), reinterpret_cast<void**>(&typed))) || !typed) {
    return -1;
  }
  // QueryInterface handed out a reference of its own, which this second driver takes over.
  COleDispatchDriver driver(typed);
  LONG kind = -1;
  driver.GetProperty(1, VT_I4, &kind);
  return kind;
}

// Puts two corners into left, top, right, bottom order, whichever way they were given: (50, 80)
// and (10, 20) become 10, 20, 50, 80. The hit test relies on this order.
RECT NormalizedRect(LONG x1, LONG y1, LONG x2, LONG y2) {
  return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Which object takes a click

BOOL CCorvaneView::HasClickAttribute(CDVAttributes& attributes) {
  if (attributes.IsEmpty()) return FALSE;
  try {
    for (const char16_t* name : kClickAttributes) {
      // Only the presence of the name counts; its value is not read here.
      if (attributes.Exists(name)) return TRUE;
    }
  } catch (const COleException&) {
  }
  return FALSE;
}

// A plain object is judged by its own attributes. For a subdrawing, the attributes of the view
// inside it count as well, but are read only when its own have none of the names.
BOOL CCorvaneView::HasClickAction(IDispatch* object) {
  if (object == nullptr) return FALSE;
  CDVObject target = BorrowObject(object);
  try {
    CDVAttributes own = target.GetAttributes();
    if (HasClickAttribute(own)) return TRUE;
    if (!IsSubdrawingObject(object)) return FALSE;
    CDVView inner = target.GetSubdrawingView();
    if (inner.IsEmpty()) return FALSE;
    CDVAttributes innerAttributes = inner.GetAttributes();
    return HasClickAttribute(innerAttributes);
  } catch (const COleException&) {
    return FALSE;
  }
}

// The disabling attribute works by being there, whatever its value. An object without attributes,
// or one that cannot be read, stays enabled. The view inside a subdrawing is not asked.
BOOL CCorvaneView::IsObjectClickEnabled(short button, IDispatch* object) {
  if (object == nullptr) return FALSE;
  CDVObject target = BorrowObject(object);
  try {
    CDVAttributes own = target.GetAttributes();
    if (own.IsEmpty()) return TRUE;
    return !own.Exists(button == kLeftButton ? u"SADisableLeftClick" : u"SADisableRightClick");
  } catch (const COleException&) {
    return TRUE;
  }
}

// A right click opens the context menu, so it needs no click action, only that right clicks are
// not disabled. A left click needs both.
BOOL CCorvaneView::IsObjectClickable(short button, IDispatch* object, LONG, LONG) {
  if (object == nullptr) return FALSE;
  if (button != kRightButton && !HasClickAction(object)) return FALSE;
  return IsObjectClickEnabled(button, object);
}

// A rule goes back when its three parts read as kinds 1, 1 and 2, and one such rule is enough. A
// part that cannot be read gives -1 and so does not match.
BOOL CCorvaneView::ObjectHasBackRule(IDispatch* object) {
  if (object == nullptr) return FALSE;
  CDVObject target = BorrowObject(object);
  try {
    CDVRules rules = target.GetRules();
    if (rules.IsEmpty()) return FALSE;
    const LONG count = rules.GetLongProperty1();
    for (LONG i = 1; i <= count; ++i) {
      try {
        CDVRule rule = rules.Item(COleVariant(i));
        if (rule.IsEmpty()) continue;
        if (RulePartKind(rule.GetPart1(), u"{5DE0DB22-5A2D-11D2-9C90-006008BD77A6}") == 1 &&
            RulePartKind(rule.GetPart2(), u"{5DE0DB25-5A2D-11D2-9C90-006008BD77A6}") == 1 &&
            RulePartKind(rule.GetPart3(), u"{5DE0DB28-5A2D-11D2-9C90-006008BD77A6}") == 2) {
          return TRUE;
        }
      } catch (const COleException&) {
        // A rule that cannot be read is skipped.
      }
    }
  } catch (const COleException&) {
  }
  return FALSE;
}

int CCorvaneView::CheckEmbeddedMouseClick(short button, IDispatch* object, CString& file, CDVObject& found, LONG x,
                                          LONG y, BOOL topLevel) {
  // Each search starts with an empty path, which the recursion then fills with the displays it is
  // inside.
  std::vector<CString> path;
  return CheckEmbeddedMouseClickOnPath(button, object, file, found, x, y, topLevel, path);
}

int CCorvaneView::CheckEmbeddedMouseClickOnPath(short button, IDispatch* object, CString& file, CDVObject& found,
                                                LONG x, LONG y, BOOL topLevel, std::vector<CString>& path) {
  if (object == nullptr) return 0;
  CDVObject subdrawing = BorrowObject(object);
  if (!IsSubdrawingObject(object)) {
    file.Empty();
    return 0;
  }
  CString own;
  if (topLevel) {
    // Only an embedded display is searched from the top. An ordinary subdrawing ends here and is
    // handled as one object by the caller.
    if (!IsEmbeddedDisplay(subdrawing, file)) return 0;
    // This return does not empty file, unlike a search that finds nothing. The callers use a
    // filled file with result 0 to tell the user about clicks in embedded displays.
    if (!TakesMouseEvents(subdrawing)) return 0;
    own = file;
  } else {
    // The result is not needed here, because the caller made the same test before going deeper.
    // Only the file name is wanted.
    IsEmbeddedDisplay(subdrawing, own);
  }
  // A display already on the path is not searched again.
  for (const CString& seen : path) {
    // Names are compared without regard to case, so a display that embeds itself, directly or
    // through others, ends the search. An empty name cannot be compared; for those the depth limit
    // is the stop.
    if (!own.IsEmpty() && seen.CompareNoCase(own) == 0) return 0;
  }
  if (path.size() >= kMaxEmbeddingDepth) return 0;
  // The path holds only the displays around the current one. The entry is removed after the catch
  // block, so it also goes when the search fails, and the same display may then be searched in
  // another place beside this one.
  path.push_back(own);

  int result = 0;
  CDVObject candidate;
  bool haveReference = false;
  LONG reference = 0;
  try {
    CDVView inner = subdrawing.GetSubdrawingView();
    CDVObjects objects(inner.IsEmpty() ? nullptr : inner.GetDispatchProperty5());
    const LONG count = objects.IsEmpty() ? 0 : objects.GetLongProperty1();
    for (LONG i = 1; i <= count; ++i) {
      CDVObject item = objects.Item(COleVariant(i));
      if (item.IsEmpty()) continue;
      CString innerFile;
      if (IsEmbeddedDisplay(item, innerFile)) {
        CDVObject nested;
        CString nestedFile;
        result = CheckEmbeddedMouseClickOnPath(button, item, nestedFile, nested, x, y, FALSE, path);
        file = nestedFile;
        candidate = std::move(nested);
        continue;
      }
      // An object that takes no mouse events is passed over before the box test, so it does not
      // cover what lies beneath it.
      if (!TakesMouseEvents(item)) continue;
      LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (!item.GetExtent(&x1, &y1, &x2, &y2, kClientCoordinates)) continue;
      const RECT box = NormalizedRect(x1, y1, x2, y2);
      // The edges belong to the box: with left 10 and right 50, both x = 10 and x = 50 are hits.
      if (x < box.left || x > box.right || y < box.top || y > box.bottom) continue;
      const LONG stacking = item.GetLongProperty19();
      if (!haveReference) {
        haveReference = true;
        reference = stacking;
      } else if (stacking > reference) {
        continue;
      } else {
        // The earlier candidate is dropped before this object is judged. An object that lies over
        // another and takes no click itself therefore leaves no hit, instead of letting the click
        // through.
        result = 0;
        candidate = CDVObject();
      }
      const BOOL takes = button == kRightButton ? IsObjectClickEnabled(button, item)
                                                 : HasClickAction(item) && IsObjectClickEnabled(button, item);
      if (takes) {
        result = 1;
        IDispatch* hit = item;
        // item ends with this pass of the loop, so the candidate needs a reference of its own.
        candidate = BorrowObject(hit);
      }
    }
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::CheckEmbeddedMouseClick(...), search FAILED\n");
  }
  path.pop_back();
  if (result == 0) {
    file.Empty();
    return 0;
  }
  // found is written only on a hit, so without one the caller's object stays as it was.
  found = std::move(candidate);
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// The click

BOOL CCorvaneView::FindClickAttribute(const CString& name, CDVAttributes& own, CDVAttributes* inner, CString& value) {
  // The object's own attribute goes before that of the inner view. inner is null for an object
  // that is not a subdrawing. As in CheckSACustomAttribute, TRUE may come with an empty value.
  if (CheckSACustomAttribute(name, own, value, FALSE)) return TRUE;
  return inner != nullptr && CheckSACustomAttribute(name, *inner, value, FALSE);
}

void CCorvaneView::RunObjectCommand(int kind, const CString& text, const ObjectCommandContext& data) {
  ClickHost().ExecuteTextCmd(kind, text, data, kind == kKindDisplay);
}

// Wraps a pointer the caller goes on owning. The added reference is the one the wrapper gives up
// at its end; without it the caller's own reference would be used up.
CDVObject CCorvaneView::BorrowObject(IDispatch* object) {
  if (object) object->AddRef();
  return CDVObject(object);
}

RECT CCorvaneView::ObjectScreenRect(IDispatch* object) {
  CDVObject target = BorrowObject(object);
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  try {
    // An object without a readable extent gives an all-zero rectangle, not an error.
    if (target.IsEmpty() || !target.GetExtent(&x1, &y1, &x2, &y2, kClientCoordinates)) return RECT{0, 0, 0, 0};
  } catch (const COleException&) {
    return RECT{0, 0, 0, 0};
  }
  POINT a{x1, y1}, b{x2, y2};
  // Without a window the corners stay in client coordinates.
  if (GetSafeHwnd()) {
    ClientToScreen(&a);
    ClientToScreen(&b);
  }
  return NormalizedRect(a.x, a.y, b.x, b.y);
}

void CCorvaneView::OnClickOnObjectDvPlayerCtrl(short button, LONG x, LONG y, IDispatch* object,
                                               const CString& extendedName) {
  TRACE(u"CCorvaneView::OnClickOnObjectDvPlayerCtrl(%d, %ld, %ld, %s)\n", button, static_cast<long>(x),
        static_cast<long>(y), extendedName);
  CCorvaneApp* app = App();
  if (IsDocumentBusy() || AnyInteractionFlag()) return;
  if (app && HasPlayerWindow() && (app->m_panByClickPending || app->m_movingNoteMarker || app->m_scalingNoteMarker)) {
    return;
  }
  CObjectClickHost& host = ClickHost();
  if (!host.HasFrame() || app == nullptr) return;
  if (!CheckCursorAdaptDelta(x, y, TRUE, nullptr)) return;
  if (m_clickInProgress) return;

  // From here each way out must leave the flag at 0 or have posted a message whose handler clears
  // it. A return that forgets this would block all later clicks at the test above.
  m_clickInProgress = 1;
  if (button == kRightButton) {
    OpenContextMenu(x, y, object, extendedName, AfxGetMainWnd());
    m_clickInProgress = 0;
    return;
  }
  if (button != kLeftButton) {
    m_clickInProgress = 0;
    return;
  }
  ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
  if (!app->IsUserLoggedIn()) {
    // The flag stays until the login dialog was asked for.
    if (GetSafeHwnd()) PostMessage(wm::kShowLoginForClick, 0, 0);
    else m_clickInProgress = 0;
    return;
  }

  CString embeddedFile;
  // target below is a plain pointer that may point to this object, so inner has to live until the
  // click is finished.
  CDVObject inner;
  IDispatch* target = object;
  if (CheckEmbeddedMouseClick(kLeftButton, object, embeddedFile, inner, x, y, TRUE)) {
    // The object found inside the embedded display takes the place of the clicked one for
    // everything that follows: the report, the authorization and the actions.
    target = inner;
  } else if (!IsObjectClickable(kLeftButton, object, x, y)) {
    // Still reported, and a back rule still runs.
    m_clickInProgress = 0;
  } else if (!embeddedFile.IsEmpty()) {
    m_clickInProgress = 0;
    DoMessageBoxId(kEmbeddedClicksText, MB_ICONINFORMATION);
    return;
  }
  if (target == nullptr) {
    m_clickInProgress = 0;
    return;
  }

  ClickedObjectRecord data;
  BOOL isSubdrawing = FALSE;
  data.extendedName = extendedName;
  POINT screen{x, y};
  if (GetSafeHwnd()) ClientToScreen(&screen);
  const CString objectType = GetSAObjectType(target);
  data.objectName = GetSAObjectName(target);
  data.opcItemId = GetObjectOPCItemID(target);
  // The report comes before the authorization check, so clicks that are then refused, or that have
  // no action, are reported as well.
  host.ReportObjectClicked(screen.x, screen.y, extendedName, data.objectName, objectType, data.opcItemId);

  const BOOL backRule = ObjectHasBackRule(target);
  // The flag is 0 here when the object is not clickable. Without a back rule there is then nothing
  // left to do.
  if (!m_clickInProgress && !backRule) return;
  // Going back passes the authorization check too, because this comes before the back rule is
  // carried out.
  if (!CollectClickedObject(target, x, y, extendedName, data, isSubdrawing)) {
    m_clickInProgress = 0;
    return;
  }
  if (backRule) {
    m_clickInProgress = 0;
    host.GoBack();
    return;
  }

  CDVObject targetObject = BorrowObject(target);
  CDVAttributes own;
  CDVAttributes innerAttributes;
  try {
    own = targetObject.GetAttributes();
    if (isSubdrawing) {
      CDVView view = targetObject.GetSubdrawingView();
      if (!view.IsEmpty()) innerAttributes = view.GetAttributes();
    }
  } catch (const COleException&) {
  }
  // The null pointer keeps the lookups below from asking for an inner view that is not there.
  CDVAttributes* innerOnes = isSubdrawing ? &innerAttributes : nullptr;

  // Commands that always run, each on its own.
  const struct {
    const char16_t* name;
    int kind;
  } always[] = {{u"SARunKEPLOnClick", kKindKepl}, {u"SARunCmdLineOnClick", kKindCommandLine},
                {u"SAExecuteToolID", kKindBarTool}};
  CString value;
  // These are independent of each other, so an object with all three attributes runs all three, in
  // this order. Each one takes the object's own value first.
  for (const auto& command : always) {
    if (FindClickAttribute(command.name, own, innerOnes, value)) RunObjectCommand(command.kind, value, data);
  }

  // The first exclusive action: the object's own attributes, then a subdrawing's inner view.
  BOOL deferred = FALSE;
  // Stops only the exclusive actions, as the commands above have already run. It is looked for on
  // the object itself, not in the inner view.
  if (CheckSACustomAttribute(u"SAOpenNothingOnClick", own, value, FALSE)) {
    m_clickInProgress = 0;
    return;
  }
  // Tries the attributes in a fixed order and stops at the first one present. The object's own set
  // is gone through completely before the inner one, so its SAOpenVKEPLOnClickVso wins over an
  // inner ToolLauncherProgId, although that name is tested earlier.
  auto exclusive = [&](CDVAttributes& attributes, BOOL fromInner) -> BOOL {
    if (CheckSACustomAttribute(u"ToolLauncherProgId", attributes, value, FALSE)) {
      ToolLauncherSaOpenDialog(x, y, target, u"ToolLauncherProgId", fromInner, data);
      return TRUE;
    }
    if (CheckSACustomAttribute(u"SAOpenDialogOnClick", attributes, value, FALSE)) {
      ToolLauncherSaOpenDialog(x, y, target, u"SAOpenDialogOnClick", fromInner, data);
      return TRUE;
    }
    if (CheckSACustomAttribute(u"SAOpenDisplayOnClick", attributes, value, FALSE)) {
      // The whole record is copied into the view, because data is gone by the time the posted
      // message arrives.
      m_clickedObject = data;
      m_clickedObject.command = value;
      // Without a window nothing can be posted. deferred then stays FALSE and the flag is cleared
      // at the end of this method.
      deferred = GetSafeHwnd() != nullptr;
      if (deferred) PostMessage(wm::kExecuteClickedObjectCmd, 0, 0);
      return TRUE;
    }
    if (CheckSACustomAttribute(u"SAOpenVKEPLOnClick", attributes, value, FALSE)) {
      RunObjectCommand(kKindVisualTool, value, data);
      return TRUE;
    }
    if (CheckSACustomAttribute(u"SAOpenVKEPLOnClickVso", attributes, value, FALSE)) {
      RunObjectCommand(kKindVisualToolFile, value, data);
      return TRUE;
    }
    return FALSE;
  };
  // The picture change comes last and is read from the object's own attributes only. It is looked
  // up when neither set held an exclusive action.
  if (!exclusive(own, FALSE) && !(isSubdrawing && exclusive(innerAttributes, TRUE)) &&
      CheckSACustomAttribute(u"ChangePictureOnClick", own, value, FALSE)) {
    CLoginHandlerState* login = app->m_loginHandler;
    if (login && login->m_connected && login->m_appNumber != -1 && GetSafeHwnd()) {
      // The handler of this message needs only the command, so a fresh record keeps data of an
      // earlier click from lingering.
      m_clickedObject = ClickedObjectRecord();
      m_clickedObject.command = value;
      deferred = TRUE;
      PostMessage(wm::kChangePictureOnClick, 0, 0);
    } else {
      m_clickInProgress = 0;
      DoMessageBoxId(kNoConnectionText, MB_ICONINFORMATION);
    }
  }
  // After a posted action the flag stays set until its handler has run, which holds off further
  // clicks in between.
  if (!deferred) m_clickInProgress = 0;
}

// Fills data for the commands and decides whether the click may go on. FALSE means the user was
// told that the level is too low and the flag is already cleared.
BOOL CCorvaneView::CollectClickedObject(IDispatch* target, LONG, LONG, const CString&, ClickedObjectRecord& data,
                                        BOOL& isSubdrawing) {
  data.rect = ObjectScreenRect(target);

  CCorvaneApp* app = App();
  int subdrawing = 0, levelFound = 0, current = 0, required = 0;
  CString group, requiredText;
  const int obtained = GetCustomAttrAuthorizationValues(app && app->IsUserLoggedIn(), target, subdrawing, levelFound,
                                                        group, current, required, &requiredText);
  isSubdrawing = subdrawing;
  // A level that could not be asked for does not open an object that requires one.
  if (!obtained && static_cast<int>(_wtol(requiredText)) > 0) {
    // With a required text of "5" and no answer to the query, this gives 0 against 5 and the click
    // is refused. A text of "0" does not come here, so an object that asks for no level still
    // works.
    current = 0;
    required = static_cast<int>(_wtol(requiredText));
  }
  // An equal level is enough: 5 against 5 passes, 4 against 5 does not.
  if (current < required) {
    m_clickInProgress = 0;
    DoMessageBox(CString::Formatted(CNLSResourceLoader::LoadLocalizedString(kNotAuthorizedText), static_cast<long>(current),
                                    static_cast<long>(required), group),
                 MB_ICONINFORMATION);
    return FALSE;
  }
  data.group = group;
  CollectObjectData(target, required, current, data);
  return TRUE;
}

// Also used for the context menu. The combined list holds the object's own attributes before the
// inner ones, the same order as in attributesText.
void CCorvaneView::CollectObjectData(IDispatch* target, int required, int current, ObjectCommandContext& data) {
  data.requiredLevel = CString::Formatted(u"%d", required);
  data.currentLevel = CString::Formatted(u"%d", current);
  AttributeList own, inner;
  data.attributesText = GetAllCustomAttributes(target, own, inner);
  data.attributes = own;
  data.attributes.insert(data.attributes.end(), inner.begin(), inner.end());
  // Passing TRUE keeps the mappings referenced in the view after this call. The next call for an
  // object releases them first.
  data.mappedVariablesText = GetSubdrawingMappedDataVariables(target, data.mappedVariables, TRUE);
}

// ---------------------------------------------------------------------------------------------------------
// The deferred actions

LRESULT CCorvaneView::OnChangePictureOnClick(WPARAM, LPARAM) {
  // The document may have become busy between posting and now, so this is tested again. The action
  // is then dropped, but the flag is cleared in either case.
  if (!IsDocumentBusy()) ClickHost().HandlePicAndZoomCoordsOpening(m_clickedObject.command);
  m_clickInProgress = 0;
  return 1;
}

LRESULT CCorvaneView::OnExecuteClickedObjectCmd(WPARAM, LPARAM) {
  // Uses the record stored at the click, not the object now under the cursor. As above, a busy
  // document drops the action and the flag is still cleared.
  if (!IsDocumentBusy()) RunObjectCommand(kKindDisplay, m_clickedObject.command, m_clickedObject);
  m_clickInProgress = 0;
  return 1;
}

LRESULT CCorvaneView::OnShowLoginForClick(WPARAM, LPARAM) {
  ClickHost().ShowLoginDialog();
  // Cleared only after the dialog call returns, so clicks arriving before that are ignored.
  m_clickInProgress = 0;
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// The frame side

CObjectClickHost& CCorvaneView::ClickHost() {
  // The default host is created on first use, so a host set before that is used instead of it.
  if (!m_clickHost) m_clickHost = std::make_unique<CMainFrameClickHost>();
  return *m_clickHost;
}

// The view takes ownership and the previous host is destroyed, so a reference obtained from
// ClickHost() earlier must not be used afterwards. Passing null brings back the default host at
// the next use.
void CCorvaneView::SetClickHost(std::unique_ptr<CObjectClickHost> host) { m_clickHost = std::move(host); }
