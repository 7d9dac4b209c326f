/*
 * Builds a tabbed dialog from a list of pages and runs it either modally or as a modeless window
 * that starts hidden. Both ways create the window first, then the pages, then tie tab changes to
 * OnSetActive. In the modal case the buttons, the close box and Escape lead to PressButton, which
 * applies the pages when asked and ends the message loop through the token in m_loop. Before the
 * window exists, m_startPage stands in for the current tab.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/ui/Button.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/TopLevelShow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertySheet::CPropertySheet(const CString& caption, CWnd* parent, UINT selectPage)
    : m_caption(caption), m_parent(parent), m_startPage(selectPage) {}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (page) m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  // An index of -1, which QTabWidget gives when it has no tabs, yields null here.
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

QTabWidget* CPropertySheet::Tabs() const { return GetWidget() ? GetWidget()->findChild<QTabWidget*>() : nullptr; }

int CPropertySheet::GetActiveIndex() const {
  QTabWidget* tabs = Tabs();
  return tabs ? tabs->currentIndex() : static_cast<int>(m_startPage);
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int index) {
  if (!GetPage(index)) return FALSE;
  QTabWidget* tabs = Tabs();
  if (!tabs) {
    m_startPage = static_cast<UINT>(index);
    return TRUE;
  }
  CPropertyPage* current = GetActivePage();
  // The page being left can refuse, for instance when the UpdateData(TRUE) in the base
  // OnKillActive fails, and the tab then stays.
  if (current && current->m_hWnd && !current->OnKillActive()) return FALSE;
  // This emits currentChanged, whose handler calls OnSetActive on the new page.
  tabs->setCurrentIndex(index);
  return TRUE;
}

BOOL CPropertySheet::Apply() {
  CPropertyPage* active = GetActivePage();
  if (active && active->m_hWnd && !active->OnKillActive()) return FALSE;
  for (CPropertyPage* p : m_pages) {
    if (!p->m_hWnd) continue;
    // A refusal stops the pass without undoing it: if the second of three pages refuses, the first
    // is already applied and unmodified and the third is not asked.
    if (!p->OnApply()) return FALSE;
    p->SetModified(FALSE);
  }
  return TRUE;
}

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CLOSE || m_modeless) return CWnd::DefWindowProc(message, wParam, lParam);
  // Closing the sheet's window is its Cancel.
  PressButton(PSBTN_CANCEL);
  return 0;
}

void CPropertySheet::PressButton(int button) {
  auto* token = static_cast<CMessageQueue::LoopToken*>(m_loop);
  if (button == PSBTN_APPLYNOW) {
    Apply();
    return;
  }
  if (button == PSBTN_OK && !Apply()) return;
  // m_loop is set only during DoModal; without it OK still applies the pages, but there is no loop
  // to end.
  if (token) CMessageQueue::ForCurrentThread()->EndLoop(token, button == PSBTN_OK ? IDOK : IDCANCEL);
}

INT_PTR CPropertySheet::DoModal() {
  QWidget* parentWidget = m_parent && m_parent->GetWidget() ? m_parent->GetWidget()->window() : nullptr;
  auto* dialog = new QDialog(parentWidget);
  auto* layout = new QVBoxLayout(dialog);
  auto* tabs = new QTabWidget(dialog);
  layout->addWidget(tabs);
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  QPushButton* apply = (m_dwFlags & PSH_NOAPPLYNOW) ? nullptr : buttons->addButton(QDialogButtonBox::Apply);
  layout->addWidget(buttons);
  if (!CreateFromWidget(dialog, m_parent, 0, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, m_caption)) return -1;
  if (!CreatePages(tabs)) return -1;
  CMessageQueue::LoopToken token;
  // The token lives on this stack frame, so m_loop must be cleared before the function returns
  // after the loop, or a later PressButton would use a dead token.
  m_loop = &token;
  QObject::connect(ok, &QPushButton::clicked, dialog, [this] { PressButton(PSBTN_OK); });
  QObject::connect(cancel, &QPushButton::clicked, dialog, [this] { PressButton(PSBTN_CANCEL); });
  QObject::connect(dialog, &QDialog::rejected, dialog, [this] { PressButton(PSBTN_CANCEL); });
  if (apply) QObject::connect(apply, &QPushButton::clicked, dialog, [this] { PressButton(PSBTN_APPLYNOW); });
  QObject::connect(tabs, &QTabWidget::currentChanged, dialog, [this](int index) {
    if (CPropertyPage* p = GetPage(index)) p->OnSetActive();
  });
  tabs->setCurrentIndex(static_cast<int>(m_startPage) < GetPageCount() ? static_cast<int>(m_startPage) : 0);
  // Tab 0 is current as soon as it is added, so starting on it emits no change; this call tells
  // the first page.
  if (CPropertyPage* first = GetActivePage()) first->OnSetActive();
  dialog->setWindowModality(Qt::ApplicationModal);
  auto queue = CMessageQueue::ForCurrentThread();
  // Once the program ends, nothing opens any more.
  if (!queue->ModalLoopsEnding()) platform::ui::ShowTopLevel(dialog, SW_SHOW);
  {
    // A box like any other: a step that must not wait for it ends it as Cancel.
    platform::ui::WaitingBoxScope waiting(dialog, [&] { queue->EndLoop(&token, IDCANCEL); });
    queue->RunLoop(&token);
  }
  // A loop that stopped without its token being ended, or with a quit posted, counts as Cancel
  // even if OK was pressed.
  const INT_PTR result = token.ended && !queue->IsQuitPosted() ? token.result : IDCANCEL;
  m_loop = nullptr;
  for (CPropertyPage* p : m_pages) {
    if (p->m_hWnd) p->DestroyWindow();
  }
  DestroyWindow();
  return result;
}

BOOL CPropertySheet::CreatePages(QTabWidget* tabs) {
  for (CPropertyPage* page : m_pages) {
    auto* area = new QWidget;
    tabs->addTab(area, page->GetCaption().qstr());
    if (!page->CreatePage(this, area)) return FALSE;
    // The area holds the page without a layout, so its minimum size has to make the tabs, and with
    // them the dialog, large enough for the page.
    area->setMinimumSize(page->GetWidget()->size());
  }
  return TRUE;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style) {
  // Set first, so that DefWindowProc leaves WM_CLOSE to CWnd instead of pressing Cancel.
  m_modeless = TRUE;
  m_parent = parent;
  QWidget* parentWidget = parent && parent->GetWidget() ? parent->GetWidget()->window() : nullptr;
  auto* dialog = new QDialog(parentWidget);
  auto* layout = new QVBoxLayout(dialog);
  auto* tabs = new QTabWidget(dialog);
  layout->addWidget(tabs);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  layout->addLayout(row);
  if (!CreateFromWidget(dialog, parent, 0, style & ~WS_VISIBLE, 0, m_caption)) return FALSE;
  if (!CreatePages(tabs)) return FALSE;
  struct Item {
    UINT id;
    const char16_t* text;
  };
  const Item items[] = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
  std::vector<Item> buttons(std::begin(items), std::end(items));
  if (!(m_dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({ID_APPLY_NOW, u"Apply"});
  for (const Item& item : buttons) {
    auto* button = new CButton;
    const RECT rect{0, 0, 75, 23};
    const DWORD kind = item.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (!button->Create(item.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, rect, this, item.id)) {
      delete button;
      return FALSE;
    }
    // Set only once Create has succeeded; on failure the button is deleted by hand above.
    button->m_bAutoDelete = true;
    row->addWidget(button->GetWidget());
  }
  QObject::connect(tabs, &QTabWidget::currentChanged, dialog, [this](int index) {
    if (CPropertyPage* p = GetPage(index)) p->OnSetActive();
  });
  tabs->setCurrentIndex(static_cast<int>(m_startPage) < GetPageCount() ? static_cast<int>(m_startPage) : 0);
  // A key press of Escape is the close box.
  QObject::connect(dialog, &QDialog::rejected, dialog, [this] {
    if (m_hWnd) SendMessage(WM_CLOSE);
  });
  // Runs last, so a derived sheet finds its pages and buttons already made.
  OnInitDialog();
  return TRUE;
}
