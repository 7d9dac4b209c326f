/*
 * Plays the base system's print server without a printer. Callers hand over the session first,
 * since both print calls refuse to work without it; language, parameters, priorities and date can
 * be set before that. PrintDisplay only counts, while PrintDialog asks the user and, on OK, makes
 * up a file name that Item gives back afterwards.
 */
#include "substitutes/basesystem/CommonPrint.h"

#include "platform/com/OleException.h"
#include "platform/ui/ModalDialog.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/CommunicationObject.h"
#include "substitutes/basesystem/VariantArrays.h"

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
  // Index 16 gives the file name of the last confirmed print dialog, index 13 the printer's name;
  // other indexes answer an empty variant instead of failing.
  Method(print::kItem, u"Item", [this](CDispArgs& a, COleVariant&) {
    const long index = a.Long(0);
    if (index == 16) a.SetVariant(1, COleVariant(CString(m_lastFile)));
    else if (index == 13) a.SetVariant(1, COleVariant(u"Simulated printer"));
    else a.SetVariant(1, COleVariant());
  });
  Method(print::kSetLanguage, u"SetLanguage", [](CDispArgs& a, COleVariant&) {
    const QString code = a.String(0).qstr();
    // English is the one language accepted, in either case; an empty code passes as well and
    // changes nothing.
    if (code.compare("EN", Qt::CaseInsensitive) != 0 && !code.isEmpty()) AfxThrowOleException(E_INVALIDARG);
  });
  Method(print::kSetParameter, u"SetParameter", [this](CDispArgs& a, COleVariant&) {
    m_parameters[a.Long(0)] = a.Variant(1).ToString().qstr();
  });
  // Expects a nested array: first a text array holding one empty text, then per priority an array
  // whose single element is a text array with one name. Names A and B under title T are recorded
  // as "Priorities(T: A | B)".
  Method(print::kSetPriorityList, u"SetPriorityList", [this](CDispArgs& a, COleVariant&) {
    const QString title = a.String(0).qstr();
    const COleVariant list = a.Variant(1);
    if (list.vt != (VT_ARRAY | VT_VARIANT)) AfxThrowOleException(E_INVALIDARG);
    const std::vector<COleVariant> elements = basesys::VariantsOf(list);
    const bool head = !elements.empty() && elements[0].vt == (VT_ARRAY | VT_BSTR);
    if (!head || basesys::TextsOf(elements[0]) != QStringList{QString()}) AfxThrowOleException(E_INVALIDARG);
    QStringList names;
    // Starts at 1 because element 0 is the head checked above. A head alone is valid and gives an
    // empty list.
    for (size_t i = 1; i < elements.size(); ++i) {
      const std::vector<COleVariant> holder = basesys::VariantsOf(elements[i]);
      bool ok = false;
      const bool textArray = holder.size() == 1 && holder[0].vt == (VT_ARRAY | VT_BSTR);
      const QStringList name = textArray ? basesys::TextsOf(holder[0], &ok) : QStringList();
      // `ok` starts false and only TextsOf can set it, so a holder of the wrong shape fails here
      // too.
      if (!ok || name.size() != 1) AfxThrowOleException(E_INVALIDARG);
      names << name[0];
    }
    // Stored only after every element passed, so a refused list leaves the former title and names
    // in place.
    m_priorityTitle = title;
    m_priorities = names;
    Record(QString("Priorities(%1: %2)").arg(title, names.join(" | ")));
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
    // Blocks until the user answers; the dialog lives on the stack and takes its child widgets
    // with it.
    const bool ok = platform::ui::RunModalDialog(&dialog) == QDialog::Accepted;
    // Cancelling keeps the name of the previous print. Here only the name is composed, from the
    // installation's root and the current time to the second.
    if (ok)
      m_lastFile = m_session->Installation().Setting("install_root") + "\\kn\\temp\\print_" +
                   QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss") + ".pdf";
    if (a.Count() > 1) a.SetBool(1, ok);
  });
}
