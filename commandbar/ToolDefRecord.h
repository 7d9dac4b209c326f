#pragma once
// ToolDefRecord: the saved definition of one bar tool, one field per tool property (the property's
// dispatch id in brackets), in the order in which tool copying and band restore read and apply them.
// ToolDefRecordEx carries one more text. Plain records: copies copy every field.

#include "platform/com/OleVariant.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

struct ToolDefRecord {
  LONG lControlType = 0;   // (31)
  CString strName;         // (20)
  CString strCaption;      // (-518)
  LONG lId = 0;            // (19)
  LONG lLong37 = 0;        // (37)
  LONG lLong28 = 0;        // (28)
  BOOL bEnabled = FALSE;   // (-514)
  LONG lLong27 = 0;        // (27)
  CString strSubBand;      // (35)
  BOOL bVisible = FALSE;   // (136)
  BOOL bFlag285 = FALSE;   // (285)
  short sShort287 = 0;     // (287)
  LONG lLong344 = 0;       // (344)
  CString strCategory;     // (49)
  BOOL bChecked = FALSE;   // (26)
  BOOL bFlag158 = FALSE;   // (158)
  CString strDescription;  // (30)
  LONG lLong8 = 0;         // (8)
  LONG lLong21 = 0;        // (21)
  short sShort335 = 0;     // (335)
  short sShort334 = 0;     // (334)
  LONG lLong313 = 0;       // (313)
  COleVariant vVariant247; // (247)
  COleVariant vTag;        // (179)
  CString strText;         // (100)
  CString strToolTip;      // (22)
  LONG lLong15 = 0;        // (15)
};

struct ToolDefRecordEx : ToolDefRecord {
  CString strExtra;
};
