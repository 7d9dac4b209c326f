#pragma once
// CDocument: the data behind the views of a frame. Commands not handled by the active view come here.

#include "platform/text/String.h"
#include "platform/ui/CmdTarget.h"

#include <vector>

class CView;
class CSingleDocTemplate;

class CDocument : public CCmdTarget {
 public:
  CDocument();
  ~CDocument() override;

  virtual BOOL OnNewDocument();
  // Opens the file for reading and closes it again; a file that cannot be opened gets a message box and
  // FALSE. Derived classes read the file themselves after calling this.
  virtual BOOL OnOpenDocument(LPCTSTR pathName);
  virtual BOOL OnSaveDocument(LPCTSTR pathName);
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  virtual BOOL SaveModified() { return TRUE; }

  virtual void SetTitle(LPCTSTR title);
  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetPathName(LPCTSTR pathName, BOOL addToRecent = TRUE);
  const CString& GetPathName() const { return m_strPathName; }
  void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
  BOOL IsModified() const { return m_bModified; }

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& GetViews() const { return m_views; }
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CCmdTarget* hintObject = nullptr);
  CSingleDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

  CSingleDocTemplate* m_pDocTemplate = nullptr;

 protected:
  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;
  std::vector<CView*> m_views;
};
