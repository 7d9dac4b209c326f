/*
 * Answers the calls of the colour tool and the options dialog from one map of named values, and
 * runs a modal dialog for Open. Names are put in upper case on both set and get, so their case
 * does not matter. Browsing asks the connected sink for a file, and for the colour tool the chosen
 * path becomes the CLUTFILE value that later gets return. Open blocks until the dialog closes, and
 * the sink hears OK or Cancel before the caller gets its answer.
 */
#include "substitutes/basesystem/SettingsTool.h"

#include "platform/com/OleException.h"
#include "platform/ui/ModalDialog.h"
#include "protocol/BaseSystemIds.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace basesys;

namespace {

// A fixed palette of the simulated colour scheme, as 0x00BBGGRR.
const ULONG kPalette[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
                          0x808080, 0xC0C0C0, 0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000};

}  // namespace

CSettingsTool::CSettingsTool(Kind kind)
    : CServerObject(kind == ColorTool ? ColorToolIid() : OptionsDialogIid()),
      m_kind(kind),
      m_events(kind == ColorTool ? ColorToolEventsIid() : OptionsDialogEventsIid()) {
  AddConnectionPoint(m_events);
  Method(tool::kSetNamedValue, u"SetNamedValue", [this](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr();
    if (name.isEmpty()) AfxThrowOleException(E_INVALIDARG);
    // Each set under this name counts, even with an unchanged value; SENDCOUNT reads the count
    // back.
    if (name.compare("SendColorValues", Qt::CaseInsensitive) == 0) ++m_sendCount;
    m_values[name.toUpper()] = a.Variant(1);
  });
  Method(tool::kGetNamedValue, u"GetNamedValue", [this](CDispArgs& a, COleVariant&) {
    a.SetVariant(2, Value(a.String(0).qstr().toUpper(), a.Variant(1)));
  });
  Method(tool::kOpen, u"Open", [this](CDispArgs& a, COleVariant&) {
    const bool answer = ShowDialog(a.String(1).qstr(), a.Bool(3));
    // The answer goes into an optional fifth argument; a caller that leaves it out still learns
    // the outcome from the event.
    if (a.Count() > 4) a.SetBool(4, answer);
  });
  Method(tool::kClose, u"Close", [](CDispArgs&, COleVariant&) {});
}

COleVariant CSettingsTool::Value(const QString& name, const COleVariant& argument) const {
  if (name == "COLORBYINDEX") {
    COleVariant colour;
    colour.vt = VT_UI4;
    // The unsigned cast and the modulo keep the index inside the 16 entries: 17 gives entry 1, and
    // -1 wraps to the largest ULONG, which gives entry 15.
    colour.ulVal = kPalette[static_cast<ULONG>(argument.ToLong()) % (sizeof kPalette / sizeof kPalette[0])];
    return colour;
  }
  if (name == "SENDCOUNT") return COleVariant(static_cast<long>(m_sendCount));
  // Both names answer the stored CLUTFILE; the fixed path serves until one has been set or
  // browsed.
  if (name == "CLUTFILE" || name == "DEFINEDCLUTFILE") {
    if (m_values.contains("CLUTFILE")) return m_values.value("CLUTFILE");
    return COleVariant(u"C:\\kn\\prog\\graphicsEngine\\etc\\TORMAN_colors.clut");
  }
  return m_values.value(name);
}

bool CSettingsTool::ShowDialog(const QString& tab, bool editAllowed) {
  QDialog dialog;
  dialog.setWindowTitle(m_kind == ColorTool ? "Color Setting Tool" : "Options");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(tab.isEmpty() ? QString("General") : tab, &dialog));
  auto* path = new QLineEdit(&dialog);
  path->setObjectName("path");
  path->setReadOnly(!editAllowed);
  layout->addWidget(path);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* browse = buttons->addButton("Browse...", QDialogButtonBox::ActionRole);
  browse->setObjectName("browse");
  browse->setEnabled(editAllowed);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // When the sink cancelled, m_lastBrowsed is empty and the text already in the field stays.
  QObject::connect(browse, &QPushButton::clicked, [this, path]() {
    Browse();
    if (!m_lastBrowsed.isEmpty()) path->setText(m_lastBrowsed);
  });
  const bool ok = platform::ui::RunModalDialog(&dialog) == QDialog::Accepted;
  FireEvent(ok ? tool::kSinkOk : tool::kSinkCancel, {}, m_events);
  return ok;
}

void CSettingsTool::Browse() {
  // BrowsePressed(parent, mode, first text, second text, path, out result, out cancelled)
  VARIANT result;
  result.vt = VT_EMPTY;
  VARIANT_BOOL cancelled = 0;
  // The sink writes its outputs through these two references into the locals above, so it has to
  // answer within the FireEvent call.
  COleVariant resultRef;
  resultRef.vt = VT_BYREF | VT_VARIANT;
  resultRef.pvarVal = &result;
  COleVariant cancelledRef;
  cancelledRef.vt = VT_BYREF | VT_BOOL;
  cancelledRef.pboolVal = &cancelled;
  const COleVariant clut = Value("CLUTFILE", COleVariant());
  FireEvent(tool::kSinkBrowse,
            {COleVariant(0L), COleVariant(static_cast<short>(0)), COleVariant(u"Open"), COleVariant(u"*.clut"),
             clut, resultRef, cancelledRef},
            m_events);
  // A cancelled browse and a result that is not a string both count as no choice. The text is
  // copied here because VariantClear below frees it.
  m_lastBrowsed = (!cancelled && result.vt == VT_BSTR) ? CString(result.bstrVal).qstr() : QString();
  if (!m_lastBrowsed.isEmpty() && m_kind == ColorTool) m_values["CLUTFILE"] = COleVariant(CString(m_lastBrowsed));
  VariantClear(&result);
  resultRef.vt = VT_EMPTY;
  cancelledRef.vt = VT_EMPTY;
}
