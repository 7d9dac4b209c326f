#pragma once
// CustInfoRecord: what the customization popup knows of the tool it was opened for and of that tool's
// band, and which items it offers. Reset and filled at every opening of the popup; the values in the
// member initializers are the reset values. UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

struct CustInfoRecord {
  int iLeading = 0;
  CString strToolText;
  // The band the tool opens when it opens a sub-band, else the band it sits in, with its caption (the
  // tool's caption for a sub-band) and type (for a tool of the menu bar: the type of the band named like
  // the tool).
  CString strBandName;
  CString strBandCaption;
  CString strToolName;
  CString strToolCaption;
  CString strToolTip;
  LONG lBandType = -1;
  LONG lToolId = -1;
  LONG lControlType = -1;
  LONG lLong27 = -1;
  BOOL bOpensSubBand = FALSE;
  // The tool's text holds a non-empty "CMD:" entry.
  BOOL bHasCommand = FALSE;

  // Items offered.
  BOOL bCreateNewTool = FALSE;
  BOOL bSetCommand = FALSE;
  BOOL bChangeTooltip = FALSE;
  BOOL bChangeBitmap = FALSE;
  BOOL bCommandReadOnly = FALSE;
  BOOL bMenuAccess = FALSE;
  BOOL bMenuAccessReadOnly = FALSE;
  BOOL bLocalizeCustCmd = FALSE;
  BOOL bLocalizePicture = FALSE;
  BOOL bLocalizeList = FALSE;
  BOOL bLocalizeCustomNote = FALSE;

  // Rights and the band's properties.
  BOOL bCustomCommandsAllowed = FALSE;
  BOOL bToolbarCustomizeAllowed = FALSE;
  BOOL bMenuCustomizeAllowed = FALSE;
  BOOL bBandCustomizable = FALSE;
  BOOL bUserBand = FALSE;
  BOOL bPrjRights = FALSE;
  BOOL bAplRights = FALSE;
  BOOL bNoPrjRights = FALSE;
  BOOL bNoAplRights = FALSE;
  CString strUserBandName;
  BOOL bUserToolbar = FALSE;

  // Further items offered.
  BOOL bSemiGraphicsSize = FALSE;
  BOOL bToolFontSize = FALSE;
  BOOL bComboSize = FALSE;
  BOOL bResetIcon = FALSE;

  // The menu bar holding the tool.
  BOOL bInMenuBar = FALSE;
  CString strMenuBarName;
  CString strMenuBarCaption;
  BOOL bMenuBarCustomizable = FALSE;

  void Reset() { *this = CustInfoRecord(); }
};
