#pragma once
// The list views' commands: for each handler its list, what kind of command it is, the control member it
// calls (DISPID) and its command ids (two rows of menu id and toolbar twin; 0 where there is none). A
// handler that serves both alarm templates carries template 1's ids first. Handlers without ids are
// reached only by the generic frame commands and the view keys.
//
// X(handler, list, kind, dispid, extra, id1, twin1, id2, twin2)
//   list:  Alarm, Event, Blocking, Ual
//   kind:  Plain (one call), Acknowledge (one call; a failed one is told with the error box of an
//          acknowledgement that could not be made), Filters (call, then the filter report), ResetFilter (call with TRUE, then the
//          reset report), EmptyPreconf (open the empty preconfiguration), PresMode (toggle the update mode;
//          extra: 0 alarm template 1, 1 template 2, 2 event list), Yes/No/Toggle (a display option; extra:
//          its row of the display options), Selective (selective blocking)

#define CORVANE_LIST_COMMANDS(X)                                                                      \
  X(OnAlarmlisttemplateAcknowledgeAlarm, Alarm, Acknowledge, 28, 0, 62242, 62243, 62246, 62247)      \
  X(OnAlarmlisttemplateAcknowledgeAll, Alarm, Acknowledge, 6, 0, 32850, 62201, 32867, 62207)         \
  X(OnAlarmlisttemplateAcknowledgePage, Alarm, Acknowledge, 7, 0, 32851, 62202, 32868, 62208)        \
  X(OnAlarmlisttemplateLatestalarm, Alarm, Plain, 3, 0, 32848, 62204, 32862, 62210)                  \
  X(OnAlarmlisttemplateSettings, Alarm, Plain, 2, 0, 32847, 0, 32861, 0)                             \
  X(OnAlarmlisttemplateLayoutSettings, Alarm, Plain, 18, 0, 33016, 0, 33019, 0)                      \
  X(OnAlarmlisttemplateColorSettings, Alarm, Plain, 25, 0, 35700, 0, 35703, 0)                       \
  X(OnAlarmlisttemplateFilters, Alarm, Filters, 1, 0, 32845, 62200, 32859, 62205)                    \
  X(OnAlarmlisttemplateCopyToClipboard, Alarm, Plain, 21, 0, 32712, 0, 32713, 0)                     \
  X(OnAlarmlisttemplateFind, Alarm, Plain, 22, 0, 33007, 0, 33008, 0)                                \
  X(OnAlarmlisttemplateHelp, Alarm, Plain, 9, 0, 32856, 0, 32872, 0)                                 \
  X(OnAlarmlisttemplateSelectAll, Alarm, Plain, 31, 0, 61774, 0, 61777, 0)                           \
  X(OnAlarmlisttemplate1Export, Alarm, Plain, 39, 0, 64021, 0, 0, 0)                                 \
  X(OnAlarmlisttemplate2Export, Alarm, Plain, 39, 0, 64024, 0, 0, 0)                                 \
  X(OnAlarmlisttemplate1Print, Alarm, Plain, 19, 0, 33004, 0, 0, 0)                                  \
  X(OnAlarmlisttemplate2Print, Alarm, Plain, 19, 0, 33005, 0, 0, 0)                                  \
  X(OnAlarmlisttemplate1ResetFilter, Alarm, ResetFilter, 36, 0, 32968, 62203, 0, 0)                  \
  X(OnAlarmlisttemplate2ResetFilter, Alarm, ResetFilter, 36, 0, 32971, 62209, 0, 0)                  \
  X(OnAlarmlisttemplate2Reset, Alarm, Plain, 8, 0, 32869, 62206, 0, 0)                               \
  X(OnAlarmlisttemplate1ChangePresMode, Alarm, PresMode, 16, 0, 33000, 0, 0, 0)                      \
  X(OnAlarmlisttemplate1Frozenmode, Alarm, PresMode, 16, 0, 32767, 0, 0, 0)                          \
  X(OnAlarmlisttemplate1Updatingmode, Alarm, PresMode, 16, 0, 32846, 0, 0, 0)                        \
  X(OnAlarmlisttemplate2ChangePresMode, Alarm, PresMode, 16, 1, 33001, 0, 0, 0)                      \
  X(OnAlarmlisttemplate2Frozenmode, Alarm, PresMode, 16, 1, 32766, 0, 0, 0)                          \
  X(OnAlarmlisttemplate2Updatingmode, Alarm, PresMode, 16, 1, 32860, 0, 0, 0)                        \
  X(OnAlarmlisttemplate1ShowHeadersToggle, Alarm, Toggle, 11, 0, 32700, 0, 0, 0)                     \
  X(OnAlarmlisttemplate1ShowHeadersYes, Alarm, Yes, 11, 0, 32701, 0, 0, 0)                           \
  X(OnAlarmlisttemplate1ShowHeadersNo, Alarm, No, 11, 0, 32702, 0, 0, 0)                             \
  X(OnAlarmlisttemplate1ShowinfofieldsToggle, Alarm, Toggle, 12, 1, 32855, 0, 0, 0)                  \
  X(OnAlarmlisttemplate1ShowinfofieldsYes, Alarm, Yes, 12, 1, 32897, 0, 0, 0)                        \
  X(OnAlarmlisttemplate1ShowinfofieldsNo, Alarm, No, 12, 1, 32898, 0, 0, 0)                          \
  X(OnAlarmlisttemplate2ShowHeadersToggle, Alarm, Toggle, 11, 2, 32703, 0, 0, 0)                     \
  X(OnAlarmlisttemplate2ShowHeadersYes, Alarm, Yes, 11, 2, 32704, 0, 0, 0)                           \
  X(OnAlarmlisttemplate2ShowHeadersNo, Alarm, No, 11, 2, 32705, 0, 0, 0)                             \
  X(OnAlarmlisttemplate2ShowinfofieldsToggle, Alarm, Toggle, 12, 3, 32871, 0, 0, 0)                  \
  X(OnAlarmlisttemplate2ShowinfofieldsYes, Alarm, Yes, 12, 3, 32875, 0, 0, 0)                        \
  X(OnAlarmlisttemplate2ShowinfofieldsNo, Alarm, No, 12, 3, 32876, 0, 0, 0)                          \
  X(OnEventlistSettings, Event, Plain, 1, 0, 32820, 0, 0, 0)                                         \
  X(OnEventlistLayoutsettings, Event, Plain, 2, 0, 32821, 0, 0, 0)                                   \
  X(OnEventlistFilters, Event, Filters, 3, 0, 32819, 62215, 0, 0)                                    \
  X(OnEventlistColorsettings, Event, Plain, 4, 0, 32822, 0, 0, 0)                                    \
  X(OnEventlistPrint, Event, Plain, 6, 0, 33006, 0, 0, 0)                                            \
  X(OnEventlistGotoLastevent, Event, Plain, 7, 0, 32827, 62220, 0, 0)                                \
  X(OnEventlistHelp, Event, Plain, 8, 0, 32841, 0, 0, 0)                                             \
  X(OnEventlistGotoPreviousEventSet, Event, Plain, 10, 0, 32830, 62217, 0, 0)                        \
  X(OnEventlistGotoNextEventSet, Event, Plain, 11, 0, 32829, 62218, 0, 0)                            \
  X(OnEventlistGotoSelectday, Event, Plain, 12, 0, 32831, 62219, 0, 0)                               \
  X(OnEventlistCopyToClipboard, Event, Plain, 20, 0, 32714, 0, 0, 0)                                 \
  X(OnEventlistFind, Event, Plain, 21, 0, 33009, 0, 0, 0)                                            \
  X(OnEventlistComment, Event, Plain, 26, 0, 35580, 0, 0, 0)                                         \
  X(OnEventlistSelectAll, Event, Plain, 29, 0, 61780, 0, 0, 0)                                       \
  X(OnEventlistResetFilter, Event, ResetFilter, 34, 0, 32965, 62216, 0, 0)                           \
  X(OnEventlistExport, Event, Plain, 37, 0, 64027, 0, 0, 0)                                          \
  X(OnEventlistChangePresMode, Event, PresMode, 15, 2, 33003, 0, 0, 0)                               \
  X(OnEventlistFrozenmode, Event, PresMode, 15, 2, 32824, 0, 0, 0)                                   \
  X(OnEventlistUpdatingmode, Event, PresMode, 15, 2, 32823, 0, 0, 0)                                 \
  X(OnEventlistShowHeadersToggle, Event, Toggle, 9, 4, 32706, 0, 0, 0)                               \
  X(OnEventlistShowHeadersYes, Event, Yes, 9, 4, 32707, 0, 0, 0)                                     \
  X(OnEventlistShowHeadersNo, Event, No, 9, 4, 32708, 0, 0, 0)                                       \
  X(OnEventlistShowinfofieldsToggle, Event, Toggle, 18, 5, 32838, 0, 0, 0)                           \
  X(OnEventlistShowinfofieldsYes, Event, Yes, 18, 5, 32839, 0, 0, 0)                                 \
  X(OnEventlistShowinfofieldsNo, Event, No, 18, 5, 32840, 0, 0, 0)                                   \
  X(OnBlockinglistSettings, Blocking, Plain, 1, 0, 32878, 0, 0, 0)                                   \
  X(OnBlockinglistPrint, Blocking, Plain, 3, 0, 32879, 0, 0, 0)                                      \
  X(OnBlockinglistRefresh, Blocking, Plain, 4, 0, 32880, 62212, 0, 0)                                \
  X(OnBlockinglistGotoBeginning, Blocking, Plain, 7, 0, 32885, 62213, 0, 0)                          \
  X(OnBlockinglistGotoEnd, Blocking, Plain, 8, 0, 32886, 62214, 0, 0)                                \
  X(OnBlockinglistHelp, Blocking, Plain, 9, 0, 32893, 0, 0, 0)                                       \
  X(OnBlockinglistCopyToClipboard, Blocking, Plain, 14, 0, 32715, 0, 0, 0)                           \
  X(OnBlockinglistFind, Blocking, Plain, 15, 0, 30981, 0, 0, 0)                                      \
  X(OnBlockinglistColorSettings, Blocking, Plain, 17, 0, 35706, 0, 0, 0)                             \
  X(OnBlockinglistSelectAll, Blocking, Plain, 18, 0, 61783, 0, 0, 0)                                 \
  X(OnBlockinglistLayoutsettings, Blocking, Plain, 21, 0, 62300, 0, 0, 0)                            \
  X(OnBlockinglistFilters, Blocking, Filters, 22, 0, 7513, 7514, 0, 0)                               \
  X(OnBlockinglistSelectiveblocking, Blocking, Selective, 23, 0, 32877, 62211, 0, 0)                 \
  X(OnBlockinglistResetFilter, Blocking, EmptyPreconf, 0, 0, 7517, 7518, 0, 0)                       \
  X(OnBlockinglistExport, Blocking, Plain, 30, 0, 64030, 0, 0, 0)                                    \
  X(OnBlockinglistShowHeadersToggle, Blocking, Toggle, 10, 6, 32709, 0, 0, 0)                        \
  X(OnBlockinglistShowHeadersYes, Blocking, Yes, 10, 6, 32710, 0, 0, 0)                              \
  X(OnBlockinglistShowHeadersNo, Blocking, No, 10, 6, 32711, 0, 0, 0)                                \
  X(OnBlockinglistShowinfofieldsToggle, Blocking, Toggle, 11, 7, 32890, 0, 0, 0)                     \
  X(OnBlockinglistShowinfofieldsYes, Blocking, Yes, 11, 7, 32891, 0, 0, 0)                           \
  X(OnBlockinglistShowinfofieldsNo, Blocking, No, 11, 7, 32892, 0, 0, 0)                             \
  X(OnUallistSettings, Ual, Plain, 1, 0, 7573, 0, 0, 0)                                              \
  X(OnUallistPrint, Ual, Plain, 2, 0, 0, 0, 0, 0)                                                    \
  X(OnUallistRefresh, Ual, Plain, 3, 0, 7548, 7549, 0, 0)                                            \
  X(OnUallistGotoBeginning, Ual, Plain, 4, 0, 7552, 7553, 0, 0)                                      \
  X(OnUallistGotoEnd, Ual, Plain, 5, 0, 7556, 7557, 0, 0)                                            \
  X(OnUallistShowHeadersToggle, Ual, Toggle, 6, 8, 7563, 0, 0, 0)                                    \
  X(OnUallistShowinfofieldsToggle, Ual, Toggle, 7, 9, 7560, 0, 0, 0)                                 \
  X(OnUalCopyToClipboard, Ual, Plain, 9, 0, 0, 0, 0, 0)                                              \
  X(OnUallistFind, Ual, Plain, 10, 0, 0, 0, 0, 0)                                                    \
  X(OnUallistColorSettings, Ual, Plain, 12, 0, 7579, 0, 0, 0)                                        \
  X(OnUallistSelectAll, Ual, Plain, 13, 0, 0, 0, 0, 0)                                               \
  X(OnUallistLayoutsettings, Ual, Plain, 16, 0, 7576, 0, 0, 0)                                       \
  X(OnUallistFilters, Ual, Filters, 17, 0, 7528, 7529, 0, 0)                                         \
  X(OnUallistExport, Ual, Plain, 24, 0, 7566, 0, 0, 0)                                               \
  X(OnUallistGotoSelectday, Ual, Plain, 26, 0, 7569, 7570, 0, 0)                                     \
  X(OnUallistResetFilter, Ual, EmptyPreconf, 0, 0, 7532, 7533, 0, 0)
