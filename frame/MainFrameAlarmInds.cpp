// CMainFrame: alarm indicators. A bar tool whose custom command names a signal ("*PROG5_" + signal) follows
// that signal while a user is logged in: 0 off, 1 on, 2 blinking, anything else on with the bad-quality mark
// in its tooltip. The frame finds the indicators in bar order, imports their signals into the signal
// connector (client handle i + 1 is indicator i) and keeps the states the connector reports; the
// alarm-indicator channel applies them to the tools (MainFramePostedMessages.cpp).

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarWalk.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/SafeArray.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"
#include "services/LoginHandlerState.h"

#include <algorithm>

namespace {

constexpr UINT kGoodText = 505;
constexpr UINT kBadText = 506;

CString Mark(UINT id) { return u"(" + CNLSResourceLoader::LoadLocalizedString(id) + u")"; }

CString AppNumberText(LONG number) { return CString::Formatted(u"%ld", static_cast<long>(number)); }

LONG LoggedInAppNumber(CCorvaneApp* app) {
  return app && app->m_loginHandler ? app->m_loginHandler->m_appNumber : -1;
}

// Removes a mark and, when text remains, the blank before it.
void RemoveMark(CString& text, const CString& mark) {
  const int at = text.Find(mark);
  if (at < 0) return;
  text = text.Left(at);
  if (!text.IsEmpty()) text = text.Left(text.GetLength() - 1);
}

}  // namespace

CString CMainFrame::GetAlarmIndSignalName(const CString& toolText, const CString& appNumber) {
  const CString command = CActBarHelper::GetTextStrValue(toolText, u"CMD:", u";");
  if (command.Find(u"*PROG5_") < 0) return CString();
  CString signal = CActBarHelper::GetTextStrValue(toolText, u"*PROG5_", u";");
  signal.Replace(u"[APPNR]", appNumber);
  return signal;
}

void CMainFrame::CollectAlarmIndTool(LPDISPATCH bandDispatch, const CString& appNumber, BOOL markBad,
                                     std::vector<CActBarTool>* tools, std::vector<CString>& names) {
  CActBarBand band;
  band.AttachDispatch(bandDispatch, FALSE);
  const CString bandName = band.GetName();
  // A signal named twice in one band is one indicator; the same signal in another band is another.
  std::vector<CString> bandNames;
  barwalk::BandTools(band, [&](CActBarTool& tool, LONG) {
    const CString text = tool.GetText();
    if (text.IsEmpty()) return false;
    const CString signal = GetAlarmIndSignalName(text, appNumber);
    if (signal.IsEmpty() || std::find(bandNames.begin(), bandNames.end(), signal) != bandNames.end()) return false;
    bandNames.push_back(signal);
    LONG id = 0;
    tool.GetProperty(barctl::kToolId, VT_I4, &id);
    TRACE(u"Alarm Ind to vector (lpdispatch): name=%s, toolid=%d, toolname=%s, from band=%s\n", signal,
          static_cast<int>(id), tool.GetName(), bandName);
    if (markBad) SetAlarmIndQualityMark(tool, FALSE);
    if (tools) tools->push_back(tool);
    return false;
  });
  names.insert(names.end(), bandNames.begin(), bandNames.end());
}

namespace {

// Every band in index order, each followed by its child bands.
void EachBandAndChild(CActiveBar3* bar, const std::function<void(CActBarBand&)>& visit) {
  barwalk::Bands(bar, [&](CActBarBand& band) {
    visit(band);
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      visit(child);
      return false;
    });
    return false;
  });
}

}  // namespace

std::vector<CString> CMainFrame::GetAllTheUsedAlarmInds(const CString& appNumber, BOOL markBad) {
  std::vector<CString> names;
  try {
    EachBandAndChild(GetActBarPtr(),
                     [&](CActBarBand& band) { CollectAlarmIndTool(band.m_lpDispatch, appNumber, markBad, nullptr, names); });
  } catch (const COleException&) {
    TRACE(u"CMainFrame::GetAllTheUsedAlarmInds FAILED\n");
  }
  return names;
}

std::vector<CActBarTool> CMainFrame::GetAllTheUsedAlarmIndDisps(const CString& appNumber) {
  std::vector<CActBarTool> tools;
  std::vector<CString> names;
  try {
    EachBandAndChild(GetActBarPtr(),
                     [&](CActBarBand& band) { CollectAlarmIndTool(band.m_lpDispatch, appNumber, FALSE, &tools, names); });
  } catch (const COleException&) {
    TRACE(u"CMainFrame::GetAllTheUsedAlarmIndDisps FAILED\n");
  }
  return tools;
}

void CMainFrame::ImportSignals(LONG appNumber) {
  CCorvaneApp* app = App();
  if (!app || !app->m_signalConnector) return;
  const std::vector<CString> names = GetAllTheUsedAlarmInds(AppNumberText(appNumber), FALSE);
  if (names.empty()) return;
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(names.size()));
  for (size_t k = 0; k < names.size(); ++k) {
    const LONG index = static_cast<LONG>(k);
    COleVariant name(names[k]);
    SafeArrayPutElement(array, &index, static_cast<VARIANT*>(&name));
  }
  const COleVariant signalNames = COleVariant::FromArray(array);
  // The connector's values reach UpdateAlarmInds through the application's sink; a second advise is refused.
  if (!app->m_signalConnectorAdvised) app->AdviseSignalConnectorEvents();
  const HRESULT hr = platform::com::TryInvokeByName(app->m_signalConnector, u"ImportSignals", DISPATCH_METHOD,
                                                    VT_EMPTY, nullptr, VTS_VARIANT, static_cast<const VARIANT&>(signalNames));
  if (FAILED(hr)) TRACE(u"CMainFrame::ImportSignals FAILED (0x%08x)\n", static_cast<unsigned>(hr));
}

void CMainFrame::SyncAlarmIndsVectors() {
  m_AlarmIndsInfo = AlarmIndsInfo();
  CCorvaneApp* app = App();
  const LONG number = LoggedInAppNumber(app);
  // Every indicator shows the bad mark until its first value.
  const std::vector<CString> names = GetAllTheUsedAlarmInds(AppNumberText(number), TRUE);
  if (!names.empty()) {
    ImportSignals(number);
    return;
  }
  m_messageWorkers.DisableChannel(CMessageWorkers::kAlarmIndicators);
  if (app && app->m_signalConnector) {
    platform::com::TryInvokeByName(app->m_signalConnector, u"Stop", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  }
}

void CMainFrame::UpdateAlarmInds(const std::vector<LONG>& handles, const std::vector<LONG>& values) {
  if (m_bEnablingBlocked) {
    TRACE(u"CMainFrame::UpdateAlarmInds, BLOCKED!\n");
    return;
  }
  auto traceSizes = [this](const char16_t* when) {
    TRACE(u"CMainFrame::UpdateAlarmInds, m_AlarmIndsInfo.AlarmIndsTools (%s): %ld\n", CString(when),
          static_cast<long>(m_AlarmIndsInfo.AlarmIndsTools.size()));
    TRACE(u"CMainFrame::UpdateAlarmInds, m_AlarmIndsInfo.AlarmInds (%s): %ld\n", CString(when),
          static_cast<long>(m_AlarmIndsInfo.AlarmInds.size()));
    TRACE(u"CMainFrame::UpdateAlarmInds, m_AlarmIndsInfo.AlarmIndsStatus (%s): %ld\n", CString(when),
          static_cast<long>(m_AlarmIndsInfo.AlarmIndsStatus.size()));
  };
  traceSizes(u"before");
  CCorvaneApp* app = App();
  if (!app || !app->IsUserLoggedIn()) {
    m_messageWorkers.DisableChannel(CMessageWorkers::kAlarmIndicators);
    traceSizes(u"after");
    return;
  }
  const CString number = AppNumberText(LoggedInAppNumber(app));
  // The bar's tools may have changed since the last values: they are collected again each time.
  m_AlarmIndsInfo.AlarmIndsTools = GetAllTheUsedAlarmIndDisps(number);
  if (m_AlarmIndsInfo.AlarmIndsTools.empty()) {
    // The update takes no layout-saving mutex, so it gives none back either.
    m_AlarmIndsInfo.AlarmInds.clear();
    m_AlarmIndsInfo.AlarmIndsStatus.clear();
    m_messageWorkers.DisableChannel(CMessageWorkers::kAlarmIndicators);
    traceSizes(u"after");
    return;
  }
  std::vector<CActBarTool> tools;
  std::vector<CString> names;
  std::vector<int> states;
  for (CActBarTool& tool : m_AlarmIndsInfo.AlarmIndsTools) {
    CString signal;
    try {
      signal = GetAlarmIndSignalName(tool.GetText(), number);
    } catch (const COleException&) {
      continue;
    }
    if (signal.IsEmpty()) continue;
    // A signal seen before keeps its state: the first match of the old vector.
    const auto old = std::find(m_AlarmIndsInfo.AlarmInds.begin(), m_AlarmIndsInfo.AlarmInds.end(), signal);
    const size_t oldIndex = static_cast<size_t>(old - m_AlarmIndsInfo.AlarmInds.begin());
    tools.push_back(tool);
    names.push_back(signal);
    states.push_back(old != m_AlarmIndsInfo.AlarmInds.end() && oldIndex < m_AlarmIndsInfo.AlarmIndsStatus.size()
                         ? m_AlarmIndsInfo.AlarmIndsStatus[oldIndex]
                         : -1);
  }
  m_AlarmIndsInfo.AlarmIndsTools = std::move(tools);
  m_AlarmIndsInfo.AlarmInds = std::move(names);
  m_AlarmIndsInfo.AlarmIndsStatus = std::move(states);
  const size_t pairs = std::min(handles.size(), values.size());
  for (size_t i = 0; i < m_AlarmIndsInfo.AlarmIndsStatus.size(); ++i) {
    for (size_t j = 0; j < pairs; ++j) {
      if (handles[j] != static_cast<LONG>(i + 1)) continue;
      const LONG value = values[j];
      m_AlarmIndsInfo.AlarmIndsStatus[i] = value >= 0 && value <= 2 ? static_cast<int>(value) : -1;
      break;
    }
  }
  m_messageWorkers.EnableChannel(CMessageWorkers::kAlarmIndicators, true);
  traceSizes(u"after");
}

CString CMainFrame::AlarmIndQualityMarked(const CString& tooltip, BOOL good, BOOL& appended) {
  const CString keep = Mark(good ? kGoodText : kBadText);
  CString text = tooltip;
  RemoveMark(text, Mark(good ? kBadText : kGoodText));
  appended = FALSE;
  if (text.Find(keep) < 0) {
    if (!text.IsEmpty()) text += u" ";
    text += keep;
    appended = TRUE;
  }
  return text;
}

void CMainFrame::SetAlarmIndQualityMark(CActBarTool& tool, BOOL good) {
  if (tool.IsEmpty()) return;
  try {
    BOOL appended = FALSE;
    const CString text = AlarmIndQualityMarked(tool.GetToolTipText(), good, appended);
    if (appended) tool.SetToolTipText(text);
  } catch (const COleException&) {
    TRACE(u"CMainFrame::SetAlarmIndQualityMark FAILED\n");
  }
}
