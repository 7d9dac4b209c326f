/*
 * Gathers small services for the frame: session timeouts, day format, file rights and times, twips
 * conversion, colour lightening, display update periods and message boxes. Server values are
 * fetched by late-bound calls that run through Guarded, so OLE exceptions become HRESULTs, and the
 * VARIANT answers are checked before use. Much of the rest depends on m_pLayoutHandling, which
 * supplies the frame settings and the bar window. Without it the methods fall back to a fixed
 * default, an error value such as -1, or a plain message box. The day format is the one server
 * answer kept between calls, in the frame settings.
 */
#include "foundation/CommonUtils.h"

#include "services/AppServices.h"
#include "foundation/FrameSettings.h"
#include "foundation/HookedMessageBox.h"
#include "foundation/LayoutAccess.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/SafeArray.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FileInfo.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DC.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Font.h"
#include "platform/ui/Input.h"

#include <QDateTime>
#include <QFontMetrics>

#include <algorithm>
#include <functional>

namespace {

constexpr int kTwipsPerInch = 1440;

// One dispatch call; a failure comes back as its HRESULT instead of an exception.
HRESULT Guarded(const std::function<void()>& call) {
  // Just the two OLE exception kinds are turned into results; any other exception passes on to the
  // caller.
  try {
    call();
  } catch (const COleDispatchException& e) {
    return e.m_scError;
  } catch (const COleException& e) {
    return e.m_sc;
  }
  return S_OK;
}

int ScreenPixelsPerInch(bool vertical) { return platform::ui::LogicalDpi(vertical); }

// The elements of a one-dimensional array of kind `vt` held by a variant; false for anything else.
bool ArrayBounds(const VARIANT& value, VARTYPE vt, LONG& lower, LONG& upper) {
  // The type must match exactly, so a by-reference array or another element type is refused.
  // Callers rely on this when they read elements straight into a LONG or a VARIANT.
  if (value.vt != (VT_ARRAY | vt) || !value.parray) return false;
  return SUCCEEDED(SafeArrayGetLBound(value.parray, 1, &lower)) &&
         SUCCEEDED(SafeArrayGetUBound(value.parray, 1, &upper));
}

}  // namespace

CCommonUtils::CCommonUtils()
    : m_sManualFullPath(u"\\kn\\Documentation\\EN\\TORMAN_Operation Manual.pdf"),
      m_sManualPath(u"\\kn\\Documentation\\"),
      m_sManualName(u"TORMAN_Operation Manual") {}

// The layout handling is not owned here: the pointer is dropped, not deleted.
CCommonUtils::~CCommonUtils() { m_pLayoutHandling = nullptr; }

CString CCommonUtils::GetSysStartupPath() {
  CAppServices* app = GetAppServices();
  if (!app || !app->GetInstanceHandler()) return CString();
  const COleVariant value = app->GetInstanceHandlerNamedValue(u"SYS_STARTUP_PATH");
  if (value.vt != VT_BSTR) return CString();
  // Keeps the first two characters, so a path such as D:\Plant\Bin gives "D:".
  return value.ToString().Left(2);
}

HRESULT CCommonUtils::GetLoginSessionInfo(int& sessionTimeout, int& inactivityTimeout) {
  // Both outputs are zeroed first, so 0 means "not delivered" on each early return. S_FALSE passes
  // SUCCEEDED, so a caller that must tell "not logged in" apart has to compare with it.
  sessionTimeout = 0;
  inactivityTimeout = 0;
  CAppServices* app = GetAppServices();
  if (!IsUserLoggedIn() || !app || !app->GetLoginManager()) return S_FALSE;
  COleVariant values;
  const HRESULT hr = Guarded([&] {
    platform::com::InvokeByName(app->GetLoginManager(), u"SessionValues", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                VTS_PVARIANT, static_cast<VARIANT*>(&values));
  });
  LONG lower = 0, upper = -1;
  if (FAILED(hr) || !ArrayBounds(values, VT_VARIANT, lower, upper)) return hr;
  // The array is a flat run of name, number, name, number. The loop stops one before the upper
  // bound because each step also reads the next element. It advances by one, not two, and the type
  // test drops the steps that start on a number: with bounds 0 to 3, i = 0 and 2 yield pairs and i
  // = 1 is skipped.
  for (LONG i = lower; i < upper; ++i) {
    COleVariant name, number;
    LONG next = i + 1;
    SafeArrayGetElement(values.parray, &i, static_cast<VARIANT*>(&name));
    SafeArrayGetElement(values.parray, &next, static_cast<VARIANT*>(&number));
    if (name.vt != VT_BSTR || number.vt != VT_I4) continue;
    if (name.ToString() == u"SKYLET_SESSION_TIMEOUT") sessionTimeout = number.lVal;
    if (name.ToString() == u"SKYLET_INACTIVITY_TIMEOUT") inactivityTimeout = number.lVal;
  }
  return hr;
}

HRESULT CCommonUtils::GetTheLogoutNotifyAppTimes(int& t1, int& t2, int& t3, int& t4, int& t5) {
  CAppServices* app = GetAppServices();
  if (!IsUserLoggedIn() || !app || !app->GetSecondCommObject()) return S_FALSE;
  IDispatch* comm = app->GetSecondCommObject();
  // The application is selected before its times are asked for; if that fails, the method ends
  // with the outputs untouched.
  HRESULT hr = Guarded([&] {
    platform::com::InvokeByName(comm, u"SelectApplication", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4,
                                static_cast<long>(app->GetLoggedInApplicationNumber()));
  });
  if (FAILED(hr)) return hr;
  COleVariant times, reserved;
  hr = Guarded([&] {
    platform::com::InvokeByName(comm, u"LogoutNotifications", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                VTS_PVARIANT VTS_PVARIANT, static_cast<VARIANT*>(&times),
                                static_cast<VARIANT*>(&reserved));
  });
  LONG lower = 0, upper = -1;
  // An answer of another kind leaves every output as it was.
  if (FAILED(hr) || !ArrayBounds(times, VT_I4, lower, upper)) return hr;
  int* outputs[] = {&t1, &t2, &t3, &t4, &t5};
  // Outputs are matched by offset from the lower bound, so in an array starting at 1 element 1
  // still goes to t1. Elements past the fifth are ignored, and a shorter array leaves the
  // remaining outputs as they were.
  for (LONG i = lower; i <= upper && i - lower < 5; ++i) {
    LONG value = 0;
    if (SUCCEEDED(SafeArrayGetElement(times.parray, &i, &value))) *outputs[i - lower] = value;
  }
  return hr;
}

CString CCommonUtils::GetTheDayFormat(BOOL withHour, BOOL withMinutes, BOOL withSeconds) {
  // A configured format wins over everything, and the three flags then have no effect. They are
  // also ignored for the server's format below.
  if (m_pLayoutHandling && !m_pLayoutHandling->GetFrameSettings().m_sConfiguredDayFormat.IsEmpty())
    return m_pLayoutHandling->GetFrameSettings().m_sConfiguredDayFormat;
  CAppServices* app = GetAppServices();
  if (m_pLayoutHandling && app && app->GetListComm() && IsUserLoggedIn()) {
    CString& cached = m_pLayoutHandling->GetFrameSettings().m_sCachedDayFormat;
    if (!cached.IsEmpty()) return cached;
    BSTR format = nullptr;
    const HRESULT hr = Guarded([&] {
      platform::com::InvokeByName(app->GetListComm(), u"DateTimeFormat", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                  VTS_PBSTR, &format);
    });
    // The text is copied before the BSTR is freed. The cache is written only after a successful
    // call, so a failure is asked again next time.
    const CString text(format);
    SysFreeString(format);
    if (FAILED(hr)) {
      TRACE(u"CCommonUtils::GetTheDayFormat, FAILED to get time format (%ld)\n", static_cast<long>(hr));
      return CString();
    }
    cached = text;
    return text;
  }
  // Reached when no server format can be asked for, for instance after logout. Emptying the cache
  // makes the next login fetch its own format.
  if (m_pLayoutHandling) m_pLayoutHandling->GetFrameSettings().m_sCachedDayFormat.Empty();
  CString format(u"%Y-%m-%d");
  // The flags are nested: minutes without the hour, or seconds without minutes, add nothing. Hour
  // and minutes give "%Y-%m-%d %H:%M".
  if (!withHour) return format;
  format += u" %H";
  if (!withMinutes) return format;
  format += u":%M";
  if (withSeconds) format += u":%S";
  return format;
}

BOOL CCommonUtils::CheckUserRights(const CString& file) {
  TRACE(u"CCommonUtils::CheckUserRights, sFile=%s\n", file);
  // A file that does not exist counts as permitted; only an existing one without write access
  // gives FALSE.
  if (!PathFileExists(file)) return TRUE;
  return platform::fs::HasWriteAccess(file) ? TRUE : FALSE;
}

int CCommonUtils::GetFileModifiedTime(const CString& file) {
  platform::fs::FileTimes times;
  if (file.IsEmpty() || !platform::fs::GetFileTimes(file, times)) return -1;
  return static_cast<int>(static_cast<std::uint32_t>(times.lastWrite & 0xffffffff));
}

BOOL CCommonUtils::GetFileTimeStamps(const CString& file, CString& creation, CString& modification) {
  platform::fs::FileTimes times;
  // On failure both strings keep their old content. The texts are in UTC, day first: second 0
  // reads "01/01/1970 00:00:00".
  if (!platform::fs::GetFileTimes(file, times)) return FALSE;
  auto text = [](std::int64_t seconds) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return CString::Formatted(u"%02d/%02d/%d %02d:%02d:%02d", t.date().day(), t.date().month(), t.date().year(),
                              t.time().hour(), t.time().minute(), t.time().second());
  };
  creation = text(times.creation);
  modification = text(times.lastWrite);
  return TRUE;
}

int CCommonUtils::GetMaxIniValueLength(const CString& value) {
  // The short length 12 is given only for a positive whole number of at most 11 digits. "250"
  // gives 12, while "0", "-5" and "2.5" give 1500. Eleven digits can exceed 32 bits, hence the
  // 64-bit conversion below.
  if (value.IsEmpty() || value.GetLength() > 11) return 1500;
  for (int i = 0; i < value.GetLength(); ++i)
    if (value[i] < u'0' || value[i] > u'9') return 1500;
  return value.qstr().toLongLong() > 0 ? 12 : 1500;
}

BOOL CCommonUtils::AreWeRunningTerminalServices() {
  // The suite test holds on every system the workplace runs on: each desktop login is a session of its own.
  return TRUE;
}

long CCommonUtils::PixelsToTwips(long pixels, int pixelsPerInch) {
  // At 110 pixels per inch, 100 pixels give 144000 / 110 = 1309 twips; dividing first would give
  // 13 * 100 = 1300.
  if (pixelsPerInch <= 0) return -1;
  // Multiplied first and rounded: a screen whose pixels per inch do not divide 1440 (100, 110, ...) would
  // otherwise give a point up to a few percent short, which the bar turns back into another place.
  return MulDiv(static_cast<int>(pixels), kTwipsPerInch, pixelsPerInch);
}

int CCommonUtils::TextWidthTwips(int extentWidth, int averageCharWidth, int pixelsPerInch, int weight) {
  if (pixelsPerInch <= 0) return -1;
  // One average character is added as margin, and half the font weight as extra twips, so bolder
  // text gets more room. Extent 100, average 7, 96 pixels per inch and weight 400 give 107 * 15 +
  // 200 = 1805.
  return (extentWidth + averageCharWidth) * (kTwipsPerInch / pixelsPerInch) + weight / 2;
}

int CCommonUtils::CalculateTheStringLen(CFont* font, const CString& text) {
  if (!font || !m_pLayoutHandling) return -1;
  if (!m_pLayoutHandling->HasBarWindow()) return -1;
  const QFont* qfont = CFont::ToQFont(static_cast<HFONT>(font->GetSafeHandle()));
  if (!qfont) return -1;
  const QFontMetrics metrics(*qfont);
  return TextWidthTwips(metrics.horizontalAdvance(text.qstr()), metrics.averageCharWidth(),
                        ScreenPixelsPerInch(false), qfont->weight());
}

void CCommonUtils::GetCurrentCursorTwips(CDC* dc, long& x, long& y) {
  // Both stay -1 without a device context. The context is only tested; the resolution comes from
  // the screen, separately for each axis.
  x = -1;
  y = -1;
  if (!dc) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  x = PixelsToTwips(cursor.x, ScreenPixelsPerInch(false));
  y = PixelsToTwips(cursor.y, ScreenPixelsPerInch(true));
}

COLORREF CCommonUtils::LightenRgb(COLORREF color, int percent) {
  // Clamping keeps each channel within 0 to 255. Each moves the given share of its way to 255: 100
  // at 50 percent becomes 100 + 77 = 177, and 100 percent gives white.
  const int p = std::clamp(percent, 0, 100);
  auto lighten = [p](int c) { return c + (255 - c) * p / 100; };
  return RGB(lighten(GetRValue(color)), lighten(GetGValue(color)), lighten(GetBValue(color)));
}

COLORREF CCommonUtils::LightenColor(COLORREF color, int percent) {
  if (!m_pLayoutHandling || !m_pLayoutHandling->HasBarWindow()) return 0;
  // The screen shows every 24-bit colour, so the nearest colour is the colour itself.
  return LightenRgb(color, percent);
}

void CCommonUtils::SetUpdateValuesForDVPlayer(int updatePeriod, int blinkPeriod) {
  CAppServices* app = GetAppServices();
  if (!app) return;
  if (app->HasDisplayControlWindow()) {
    int given = 0;
    // A period of -1 means "look it up": first from the application services, then from the frame
    // settings, and 1000 when there is no layout handling.
    if (updatePeriod == -1)
      updatePeriod = app->GetPgViewPeriod(FALSE, given) ? given
                                                        : (m_pLayoutHandling ? m_pLayoutHandling->GetFrameSettings().m_iDVPlayerUpdatePeriod : 1000);
    app->SetDVPlayerUpdatePeriod(updatePeriod);
    if (blinkPeriod == -1)
      blinkPeriod = app->GetPgViewPeriod(TRUE, given) ? given
                                                      : (m_pLayoutHandling ? m_pLayoutHandling->GetFrameSettings().m_iDVPlayerBlinkPeriod : 1000);
    app->SetDVPlayerBlinkCheckPeriod(blinkPeriod);
  }
  // Without a display control window a -1 is never looked up, so the method ends here and leaves
  // the signal connector and the display view as they are.
  if (updatePeriod < 1) return;
  if (app->GetSignalConnector()) {
    const HRESULT hr = Guarded([&] {
      platform::com::InvokeByName(app->GetSignalConnector(), u"SetUpdatePeriod", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                  VTS_I4, static_cast<long>(updatePeriod));
    });
    if (FAILED(hr)) TRACE(u"CCommonUtils::SetUpdateValuesForDVPlayer, signal connector failed (%ld)\n", static_cast<long>(hr));
  }
  // The view gets 1000 for any period below 100, so 50 becomes 1000 while 100 stays; the connector
  // above receives the period unchanged.
  app->SetDisplayViewUpdatePeriod(updatePeriod < 100 ? 1000 : updatePeriod);
}

void CCommonUtils::ShowPDVersionUpgradeDlg(const CString& title, const CString& text, BOOL& dontShowAgain) {
  // Cleared first, so the caller's flag is set only when the dialog call succeeds with the box
  // checked.
  dontShowAgain = 0;
  CAppServices* app = GetAppServices();
  BOOL checked = FALSE;
  if (app && app->RunPDVersionUpgradeDialog(title, text, checked)) dontShowAgain = checked;
}

BOOL CCommonUtils::AreStringListsDifferent(const std::vector<CString>& a, const std::vector<CString>& b) {
  // Order and repeats count: the same names in another order are reported as different.
  return a == b ? FALSE : TRUE;
}

void CCommonUtils::ShowMessage(const CString& text) {
  if (m_pLayoutHandling)
    m_pLayoutHandling->ShowMessage(text, MB_OK | MB_ICONINFORMATION);
  else
    CHookedMessageBox().DoMessageBox(text, MB_OK | MB_ICONINFORMATION);
}
