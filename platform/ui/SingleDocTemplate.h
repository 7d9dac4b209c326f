#pragma once
// CSingleDocTemplate: makes the one document, its frame and the frame's first view, and opens files into the
// document. The classes are given as factories (Make<Doc, Frame, View>(resourceId)).

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#include <functional>
#include <memory>

class CDocument;
class CFrameWnd;
class CView;

class CSingleDocTemplate {
 public:
  CSingleDocTemplate(UINT resourceId, std::function<CDocument*()> makeDocument, std::function<CFrameWnd*()> makeFrame,
                     std::function<CView*()> makeView);
  ~CSingleDocTemplate();
  CSingleDocTemplate(const CSingleDocTemplate&) = delete;
  CSingleDocTemplate& operator=(const CSingleDocTemplate&) = delete;

  template <typename Doc, typename Frame, typename View>
  static CSingleDocTemplate* Make(UINT resourceId) {
    return new CSingleDocTemplate(resourceId, [] { return new Doc; }, [] { return new Frame; }, [] { return new View; });
  }

  // Opens `pathName` into the document (a new document for null), making document, frame and view on first use.
  // Returns the document, or nullptr when it could not be opened.
  CDocument* OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible = TRUE);
  CDocument* GetDocument() const { return m_document.get(); }
  // A new document of the template's document class, apart from the template's own one (for objects that an
  // automation client creates): no frame, no view; the caller owns it. Null when the class makes none.
  CDocument* CreateNewDocument();
  // The frame while its window lives (null before it was made and after its window went).
  CFrameWnd* GetFrame() const;
  UINT GetResourceId() const { return m_resourceId; }

 private:
  UINT m_resourceId;
  std::function<CDocument*()> m_makeDocument;
  std::function<CFrameWnd*()> m_makeFrame;
  std::function<CView*()> m_makeView;
  std::unique_ptr<CDocument> m_document;
  CFrameWnd* m_frame = nullptr;  // deleted with its window
  HWND m_frameWindow = nullptr;
};

using CDocTemplate = CSingleDocTemplate;
