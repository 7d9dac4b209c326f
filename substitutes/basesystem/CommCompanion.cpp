/*
 * Answers the logout notice times of one application. The calls build on each other:
 * TakeCommunication supplies the session, SelectApplication checks and stores a number,
 * LogoutNotifications reads that application's list.
 */
#include "substitutes/basesystem/CommCompanion.h"

#include "platform/com/OleException.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/CommunicationObject.h"
#include "substitutes/basesystem/VariantArrays.h"

using namespace basesys;

CCommCompanion::CCommCompanion() : CServerObject(CompanionIid()) {
  Method(companion::kTakeCommunication, u"TakeCommunication", [this](CDispArgs& a, COleVariant&) {
    m_session = CCommunicationObject::SessionOf(a.Dispatch(0));
    if (!m_session) AfxThrowOleException(E_INVALIDARG);
  });
  Method(companion::kSelectApplication, u"SelectApplication", [this](CDispArgs& a, COleVariant&) {
    if (!m_session || !m_session->Installation().FindApplication(a.Long(0))) AfxThrowOleException(E_INVALIDARG);
    m_app = a.Long(0);
  });
  Method(companion::kLogoutNotifications, u"LogoutNotifications", [this](CDispArgs& a, COleVariant&) {
    // Only the number is kept between calls, so the application is looked up again here; without a
    // session or a match the call fails.
    const auto* app = m_session ? m_session->Installation().FindApplication(m_app) : nullptr;
    if (!app) AfxThrowOleException(E_FAIL);
    a.SetVariant(0, LongArray(app->logoutNotices));
    if (a.Count() > 1) a.SetVariant(1, COleVariant());
  });
}
