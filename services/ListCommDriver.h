#pragma once
// CListCommDriver: the caller's side of the base system's list communication object: script evaluation, the
// list preconfigurations, attribute extraction and the measurement reports' time interval. Borrows the
// application's reference; every call is made by member name and a failure comes back as an HRESULT
// (E_POINTER without an object, outputs untouched). UI thread only.

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CListCommDriver : public COleDispatchDriver {
 public:
  // Evaluation: method "Evaluate"(program BSTR, out status I4, out value VARIANT), called by name.
  explicit CListCommDriver(IDispatch* listComm) : COleDispatchDriver(listComm, FALSE) {}

  // Has the base system run the script program; E_POINTER without an object.
  HRESULT EvaluateScript(const CString& program, LONG& status, COleVariant& value);
  // "Preconfigurations"(list kind "ALARM", "EVENT", "BLOCKING" or "UAL", scope "APPLICATION" or "USER", out
  // names): the scope's preconfiguration names.
  HRESULT GetPreconfigurations(const CString& listKind, const CString& scope, COleVariant& names);
  // "ExtractAttribute"(attribute, objects) -> the attribute's values of the objects, as an array.
  HRESULT ExtractAttribute(const CString& attribute, const VARIANT& objects, COleVariant& values);
  // "SetReportInterval"(seconds), "ReportInterval"() -> seconds and "ReportIntervalDefinition"(out
  // definition): the current time interval of the measurement reports and the intervals offered.
  HRESULT SetReportInterval(LONG seconds);
  HRESULT GetReportInterval(LONG& seconds);
  HRESULT GetReportIntervalDefinition(COleVariant& definition);

  // The alarm row and its alarms:
  // "AlarmState"(out state): 2 an alarm waits for its acknowledgement, 1 alarms are active, 0 none.
  HRESULT GetAlarmState(LONG& state);
  // "AlarmRow"(out reply) and "AlarmRows"(count, out reply): key texts, each followed by its column.
  HRESULT GetAlarmRow(COleVariant& reply);
  HRESULT GetAlarmRows(LONG count, COleVariant& reply);
  // "FormatYtColumn"(reply, key, out texts): the dates of a reply's column as texts.
  HRESULT FormatAlarmRowTimes(const VARIANT& reply, const CString& key, COleVariant& texts);
  // "AcknowledgeAlarm"(logical name, index).
  HRESULT AcknowledgeAlarm(const CString& logicalName, LONG index);
  // "ObjectDisplay"(object identification, logical name, index, out display name): the process display
  // the base system configured for an object (empty when none).
  HRESULT GetObjectDisplay(const CString& objectId, const CString& logicalName, const CString& index,
                           CString& display);
};
