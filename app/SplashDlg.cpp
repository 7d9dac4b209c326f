#include "app/SplashDlg.h"

#include "app/AboutDlg.h"
#include "foundation/DialogLocalizer.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/ui/DialogTemplate.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

constexpr int kLogo = 1209;
constexpr int kTitle = 1129;
constexpr int kRightsEdit = 1027;
constexpr int kRevisionEdit = 1024;
constexpr UINT kRightsNoticeText = 255;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;
constexpr DWORD kTransparentStatics = 1u << CTLCOLOR_STATIC;
constexpr LONG kTitleWeightRaise = 300;
constexpr int kTitlePoints = 14;

const CDialogLocalizer::Text kTexts[] = {{kTitle, 63375}, {1206, 63376}};

// A left click on the dialog or any of its controls ends it: the controls would otherwise keep the click.
class ClickWatcher : public QObject {
 public:
  ClickWatcher(CSplashDlg* dialog, QObject* parent) : QObject(parent), m_dialog(dialog) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress) return false;
    if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
    m_dialog->EndDialog(CSplashDlg::kClosedByUser);
    return true;
  }

 private:
  CSplashDlg* m_dialog;
};

int ScreenDotsPerInchY() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

}  // namespace

CSplashDlg::CSplashDlg(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

CSplashDlg::~CSplashDlg() {
  if (m_logo != nullptr) DeleteObject(m_logo);
}

BOOL CSplashDlg::OnInitDialog() {
  m_colorBackground = kWhite;
  m_colorText = kBlack;
  m_transparentCtlMask = kTransparentStatics;
  m_useBackgroundColor = true;
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);

  if (HBITMAP logo = CAboutDlg::ShowLogo(*this, kLogo, m_appLogoFile, m_defaultLogoFile)) {
    if (m_logo != nullptr && m_logo != logo) DeleteObject(m_logo);
    m_logo = logo;
  }

  if (CWnd* title = GetDlgItem(kTitle)) {
    LOGFONT lf{};
    if (CFont* font = GetFont()) font->GetLogFont(&lf);
    lf.lfWeight += kTitleWeightRaise;
    lf.lfHeight = -MulDiv(kTitlePoints, ScreenDotsPerInchY(), 72);
    m_titleFont.DeleteObject();
    m_titleFont.CreateFontIndirect(&lf);
    title->SetFont(&m_titleFont);
  }

  SetDlgItemText(kRightsEdit,
                 CAboutDlg::MakeRightsNotice(CNLSResourceLoader::LoadLocalizedString(kRightsNoticeText), m_releaseDate));
  if (QWidget* widget = GetWidget()) {
    auto* watcher = new ClickWatcher(this, widget);
    widget->installEventFilter(watcher);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(watcher);
  }
  SetDlgItemText(kRevisionEdit, CAboutDlg::MakeRevisionText(m_product, m_majorRelease, m_minorRelease, m_patchLevel,
                                                            m_packageStatus, m_releaseDate));
  // The dialog itself takes the keys; no text field starts selected.
  SetFocus();
  return FALSE;
}

BOOL CSplashDlg::PreTranslateMessage(MSG* msg) {
  if (msg != nullptr && msg->message == WM_KEYDOWN) {
    EndDialog(kClosedByUser);
    return TRUE;
  }
  return CFontModifierDialog::PreTranslateMessage(msg);
}
