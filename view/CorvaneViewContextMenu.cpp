// The process display view: the context menu of a display object. The frame's directory-tree menu is
// filled from the menu folders of the application: items for every object, for the object's type and for
// this object on this display; each item carries the object's data for the command that runs it. A folder
// name taken from the display (type, display or object name) must be one plain path component, so that no
// display can point the menu outside the MENUS folder.

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "commandbar/FSMenu.h"
#include "controls/DVObject.h"
#include "controls/DVPlayer.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"
#include "services/LoginHandlerState.h"
#include "view/ObjectClickHost.h"
#include "view/ObjectTypes.h"

#include <algorithm>

namespace {

constexpr short kRightButton = 2;
constexpr UINT kEmbeddedClicksText = 61733;
constexpr int kLumenPackage = 2;
constexpr int kNetworkEditorFirstId = 500;

// One folder name of the menu tree: not empty, no separator, drive, parent step or NUL.
BOOL IsPlainFolderName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return FALSE;
  for (const QChar c : name.qstr()) {
    if (c == u'\\' || c == u'/' || c == u':' || c.unicode() == 0) return FALSE;
  }
  return TRUE;
}

std::vector<CString> AsTexts(const AttributeList& list) {
  std::vector<CString> texts;
  for (const AttributePair& pair : list) texts.push_back(pair.name + u"=" + pair.value);
  return texts;
}

}  // namespace

void CCorvaneView::OpenContextMenu(LONG x, LONG y, IDispatch* object, const CString& extendedName, CWnd* frame) {
  TRACE(u"CCorvaneView::OpenContextMenu(...)\n");
  ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
  CCorvaneApp* app = App();
  if (frame == nullptr) frame = AfxGetMainWnd();
  if (object == nullptr || app == nullptr || !app->IsUserLoggedIn() || frame == nullptr) return;
  CObjectClickHost& host = ClickHost();
  try {
    CString embeddedFile;
    CDVObject inner;
    IDispatch* target = object;
    CString objectName = extendedName;
    if (CheckEmbeddedMouseClick(kRightButton, object, embeddedFile, inner, x, y, TRUE)) {
      target = inner;
      objectName = inner.GetBstrProperty1();
    } else if (!IsObjectClickable(kRightButton, object, x, y)) {
      m_clickInProgress = 0;
      return;
    } else if (!embeddedFile.IsEmpty()) {
      DoMessageBoxId(kEmbeddedClicksText, MB_ICONINFORMATION);
      return;
    }

    CLoginHandlerState* login = app->m_loginHandler;
    CString home;
    if (login) app->GetApplicationHomeDir(home);
    const CString applicationName = login ? login->m_appName : CString();
    if (home.IsEmpty() || applicationName.IsEmpty()) return;

    POINT screen{x, y};
    if (GetSafeHwnd()) ClientToScreen(&screen);
    const CString objectType = GetSAObjectType(target);
    const CString saObjectName = GetSAObjectName(target);
    const CString opcItemId = GetObjectOPCItemID(target);
    host.ReportObjectClicked(screen.x, screen.y, extendedName, saObjectName, objectType, opcItemId);
    if (objectType.CompareNoCase(u"Note Marker") == 0) return;

    // The display that holds the object: the embedded one it lies in, else the one shown.
    CString display = embeddedFile;
    if (display.IsEmpty() && HasPlayerWindow()) display = Player()->GetDisplayName();
    display = app->ParsePDFileName(display, FALSE, FALSE);

    const CString menus = home + u"MENUS\\";
    std::vector<CString> folders{menus + u"all"};
    if (!objectType.IsEmpty() && IsPlainFolderName(objectType)) folders.push_back(menus + u"objecttypes\\" + objectType);
    if (!saObjectName.IsEmpty() && IsPlainFolderName(display) && IsPlainFolderName(objectName)) {
      folders.push_back(menus + u"instances\\" + display + u"\\" + objectName);
    }

    CFSMenu* menu = host.GetFSMenu();
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    if (menu != nullptr) {
      menu->Clear(false);
      ClickedObjectRecord data;
      data.extendedName = extendedName;
      data.objectName = saObjectName;
      data.opcItemId = opcItemId;
      int subdrawing = 0, levelFound = 0, current = 0, required = 0;
      CString requiredText;
      GetCustomAttrAuthorizationValues(TRUE, target, subdrawing, levelFound, data.group, current, required,
                                       &requiredText);
      CollectObjectData(target, required, current, data);
      data.rect = ObjectScreenRect(target);
      const CString arguments = host.GetArgsForMenus(applicationName, data);
      const std::vector<CString> attributeTexts = AsTexts(data.attributes);
      const std::vector<CString> mappedTexts = AsTexts(data.mappedVariables);
      const int languageMode = host.GetMenuLanguageFolderMode();
      for (const CString& folder : folders) {
        if (menu->InsertMenuItemsFromDirectory(folder, arguments, attributeTexts, mappedTexts, data.attributesText,
                                               extendedName, saObjectName, objectType, opcItemId,
                                               data.mappedVariablesText, CString(), languageMode)) {
          menu->InsertSeparator(0);
        }
      }
      menu->SetContextRect(data.rect);
      menu->SetObjectAuthorization(data.group, data.requiredLevel, data.currentLevel);
      host.SetObjectContextMenuOpen(TRUE);
      host.SetMenuHoldsObjectItems(TRUE);
      const DWORD typeFlag = ClassifyDisplayObject(target);
      if (typeFlag != kPlainObjectTypeFlag && host.IsLumenPackageInstalled(kLumenPackage)) {
        host.AddNetworkEditorMenuItems(*menu, applicationName, opcItemId, kNetworkEditorFirstId, cursor, typeFlag);
      }
      menu->InsertLabel(objectName, nullptr);
      host.ShowMenu(*menu, cursor, !host.GetHideEmptyMenus());
      host.SetObjectContextMenuOpen(FALSE);
    }
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::OpenContextMenu(...), building the menu FAILED\n");
  }
  host.RecalcBarLayout();
}
