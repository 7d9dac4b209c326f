/*
 * Keeps a document's title, path, modified flag and list of views, and the link in both directions
 * between document and view. OnNewDocument and OnOpenDocument empty the contents through the
 * virtual DeleteContents and clear the modified flag; moving the data to and from disk is left to
 * derived classes. The views are plain pointers and not owned, so a view has to be removed before
 * it is destroyed.
 */
#include "platform/ui/Document.h"

#include "platform/fs/PathMap.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"

#include <QFile>

#include <algorithm>

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // The views may outlive the document, so their back pointers are cleared.
  for (CView* v : m_views) v->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR pathName) {
  // The file is opened and closed again: a document that cannot be read is reported here, whatever the
  // derived class does with it afterwards.
  const CString path(pathName);
  QFile file(platform::fs::ToNative(path));
  if (path.IsEmpty() || file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
    AfxMessageBox(CString::Formatted(u"Cannot open the document \"%s\".", path), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  file.close();
  // Reached only once the file could be opened: a failed open leaves the present contents and the
  // modified flag alone.
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR) {
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  DeleteContents();
  m_views.clear();
}

void CDocument::SetTitle(LPCTSTR title) { m_strTitle = CString(title); }

void CDocument::SetPathName(LPCTSTR pathName, BOOL) {
  m_strPathName = CString(pathName);
  // ReverseFind gives -1 for a missing separator, so a bare name is kept whole (-1 + 1 = 0). In
  // "C:\a\b.txt" the last one is at 4, and Mid(5) gives "b.txt".
  const int slash = std::max(m_strPathName.ReverseFind(u'\\'), m_strPathName.ReverseFind(u'/'));
  SetTitle(m_strPathName.Mid(slash + 1));
}

void CDocument::AddView(CView* view) {
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  m_views.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
  // A view that has since joined another document keeps its link to that one.
  if (view && view->m_pDocument == this) view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CCmdTarget* hintObject) {
  for (CView* v : m_views) {
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
  }
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  return CCmdTarget::OnCmdMsg(id, code, extra, info);
}
