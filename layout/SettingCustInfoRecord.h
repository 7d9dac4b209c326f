#pragma once
// SettingCustInfoRecord: the state of the bar customization in progress, kept by the layout handling for
// the frame's customization handlers, the customization popup and the custom-command code. One record
// serves one customization after another; the construction-time reset of the layout handling gives the
// first values (iCustToolId -1001, everything else empty or 0).

#include "layout/BandToolsSnapshot.h"
#include "platform/text/String.h"

#include <vector>

struct SettingCustInfoRecord {
  // The band in focus of the customization popup, and a second name set by the band-open handler.
  CString strCustBandName;
  CString strCustSecondName;
  // Running index of the tool instance in focus of the popup; -1001 when none.
  int iCustToolId = -1001;
  // The layout was changed during the running customization.
  int bSpecChanged = 0;
  // Scratch values of the popup and of the custom-command configuration handlers.
  int aiPopupScratch[5] = {};
  // The project and the application layout file were rewritten during the running customization.
  int bPrjSpecChanged = 0;
  int bAppSpecChanged = 0;
  // Further values of the custom-command configuration handlers.
  int aiCommandScratch[21] = {};
  BandToolsSnapshot tagSnapshot;
  // Band names taken at customization begin and at each new-band check.
  std::vector<CString> m_prevBandsInfo;
  std::vector<CString> m_currBandsInfo;
  int bCustomizing = 0;
  // Values of the frame's band events and command handlers.
  int bNewToolbarPending = 0;
  int bMainMenuPopupOpen = 0;
  int aiBandEventScratch[2] = {};
  CString strBandEventText;
};
