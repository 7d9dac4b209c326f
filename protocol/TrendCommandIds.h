#pragma once
// The trend view's commands: each handler with its menu id and its toolbar twin (0 where there is none).
//
// X(handler, id, twin)

#define CORVANE_TREND_COMMANDS(X)                                \
  X(OnTrendsBasket, 31000, 62230)                                \
  X(OnTrendsClearCurrentLog, 32937, 0)                           \
  X(OnTrendsShowHideCurves, 33010, 62231)                        \
  X(OnTrendsCopyToClipboard, 33022, 0)                           \
  X(OnTrendsExportCurrentTrendList, 33028, 0)                    \
  X(OnTrendsPrint, 30987, 0)                                     \
  X(OnTrendsRefresh, 32922, 62229)                               \
  X(OnTrendsSelectAll, 61786, 0)                                 \
  X(OnTrendsGraphSettings, 64003, 0)                             \
  X(OnTrendsGeneralSettings, 64000, 0)                           \
  X(OnTrendsLegendSettings, 64006, 0)                            \
  X(OnTrendsSettings, 30986, 0)                                  \
  X(OnTrendsSavePreconfig, 30985, 0)                             \
  X(OnTrendsResetZoom, 32919, 0)                                 \
  X(OnTrendsHelp, 33031, 0)                                      \
  X(OnTrendsOpenPreconfig, 30984, 0)                             \
  X(OnTrendsGraphFirstPeriod, 32953, 0)                          \
  X(OnTrendsGraphPrevPeriod, 32959, 0)                           \
  X(OnTrendsGraphNextPeriod, 32956, 0)                           \
  X(OnTrendsGraphLastPeriod, 32950, 0)                           \
  X(OnTrendsGraphSetPeriod, 32962, 0)                            \
  X(OnTrendsShiftTrendLogFirst, 32925, 0)                        \
  X(OnTrendsShiftTrendLogPrevious, 32928, 0)                     \
  X(OnTrendsShiftTrendLogNext, 32931, 0)                         \
  X(OnTrendsShiftTrendLogLast, 32934, 0)                         \
  X(OnTrendsMenuFirstPeriod, 62094, 0)                           \
  X(OnTrendsMenuPrevPeriod, 62097, 0)                            \
  X(OnTrendsMenuNextPeriod, 62100, 0)                            \
  X(OnTrendsMenuLastPeriod, 62103, 0)                            \
  X(OnTrendsMenuSetPeriod, 62106, 0)                             \
  X(OnTrendsTabuSetPeriod, 62109, 0)                             \
  X(OnTrendsChangeZoomPanMode, 32916, 0)                         \
  X(OnTrendsChangePanZoomMode, 32945, 0)                         \
  X(OnTrendsChangeNonZoomPanMode, 33068, 0)                      \
  X(OnTrendsChangeUpdateMode, 32913, 0)                          \
  X(OnTrendsEnableFrozenMode, 5131, 0)                           \
  X(OnTrendsEnableUpdatingMode, 5130, 0)                         \
  X(OnTrendsViewModeTabular, 30982, 0)                           \
  X(OnTrendsViewModeGraphical, 30983, 0)                         \
  X(OnTrendsViewModeGraphicalTabular, 62088, 0)                  \
  X(OnTrendsShowHairlineYes, 30989, 0)                           \
  X(OnTrendsShowHairlineNo, 30990, 0)                            \
  X(OnTrendsShowHairlineToggle, 30988, 0)                        \
  X(OnTrendsShowLegendToggle, 62306, 0)
