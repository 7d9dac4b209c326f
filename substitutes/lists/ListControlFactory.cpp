#include "substitutes/lists/ListControlFactory.h"

#include "platform/com/ClassRegistry.h"
#include "platform/text/String.h"
#include "substitutes/lists/ListControl.h"
#include "substitutes/lists/ListControlWidget.h"

#include <QPointer>

namespace {

void RegisterOne(const char16_t* clsid, const char16_t* progId, ListKind kind) {
  platform::com::RegisterClassFactory(
      platform::com::GuidFromText(clsid), CString(progId),
      [kind](QWidget* parent, platform::com::CreatedObject* out) -> HRESULT {
        CListControl* control = CListControl::Create(kind);
        out->object = static_cast<IDispatch*>(control);
        if (parent == nullptr) return S_OK;
        auto* widget = new CListControlWidget(control, parent);
        QPointer<CListControlWidget> guard(widget);
        control->SetChangedHandler([guard]() {
          if (guard) guard->Refresh();
        });
        out->widget = widget;
        return S_OK;
      });
}

}  // namespace

void RegisterListControlFactories() {
  RegisterOne(u"{DB2C79E6-826C-4970-9D5B-D7E7372ABC1A}", u"AlarmDisplay.AlarmListCtl", ListKind::Alarms);
  RegisterOne(u"{925242B5-5920-4F78-921C-5BACF1AC61BC}", u"EventDisplay.EventListCtl", ListKind::Events);
  RegisterOne(u"{4225CD69-837C-410B-B6BB-9C590E67A9F0}", u"BlockingDisplay.BlockingListCtl", ListKind::Blockings);
  RegisterOne(u"{23E1B40E-4AE9-43E9-A6D6-7FA2AE554097}", u"TrendsDisplay.TrendControl", ListKind::Trends);
  RegisterOne(u"{8A5482D8-3D01-4DF0-90C5-277765CB5B12}", u"MeasReportsDisplay.MeasControl", ListKind::Reports);
  RegisterOne(u"{F3EEE68D-80D8-4AD1-BFC2-E8A0A3D31971}", u"UalDisplay.UalListCtl", ListKind::UserActivity);
}
