#include "substitutes/basesystem/CommonPrint.h"

#include "platform/com/OleException.h"
#include "platform/ui/ModalDialog.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/CommunicationObject.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace basesys;

CCommonPrint::CCommonPrint() : CServerObject(CommonPrintIid()) {
  Method(print::kTakeCommunication, u"TakeCommunication", [this](CDispArgs& a, COleVariant&) {
    m_session = CCommunicationObject::SessionOf(a.Dispatch(0));
    if (!m_session) AfxThrowOleException(E_INVALIDARG);
  });
  Method(print::kReady, u"Ready", [this](CDispArgs& a, COleVariant&) { a.SetBool(0, m_session != nullptr); });
  Method(print::kItem, u"Item", [this](CDispArgs& a, COleVariant&) {
    const long index = a.Long(0);
    if (index == 16) a.SetVariant(1, COleVariant(CString(m_lastFile)));
    else if (index == 13) a.SetVariant(1, COleVariant(u"Simulated printer"));
    else a.SetVariant(1, COleVariant());
  });
  Method(print::kSetLanguage, u"SetLanguage", [](CDispArgs& a, COleVariant&) {
    const QString code = a.String(0).qstr();
    if (code.compare("EN", Qt::CaseInsensitive) != 0 && !code.isEmpty()) AfxThrowOleException(E_INVALIDARG);
  });
  Method(print::kSetParameter, u"SetParameter", [this](CDispArgs& a, COleVariant&) {
    m_parameters[a.Long(0)] = a.Variant(1).ToString().qstr();
  });
  Method(print::kSetDate, u"SetDate", [this](CDispArgs& a, COleVariant&) { m_date = a.String(0).qstr(); });
  Method(print::kPrintDisplay, u"PrintDisplay", [this](CDispArgs&, COleVariant&) {
    if (!m_session) AfxThrowOleException(kNoConnection);
    ++m_displayPrints;
  });
  Method(print::kPrintDialog, u"PrintDialog", [this](CDispArgs& a, COleVariant&) {
    if (!m_session) AfxThrowOleException(kNoConnection);
    QDialog dialog;
    dialog.setWindowTitle("Print");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Simulated printer", &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    const bool ok = platform::ui::RunModalDialog(&dialog) == QDialog::Accepted;
    if (ok)
      m_lastFile = m_session->Installation().Setting("install_root") + "\\kn\\temp\\print_" +
                   QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss") + ".pdf";
    if (a.Count() > 1) a.SetBool(1, ok);
  });
}
