// The display-information object: the "DisplayInfo" variables written only on change, a display without the
// data source left alone until the next attach, the decimals of measurement values from their fourth
// mapping, embedded displays entered (".v" in any case, not ".sd"), and a display that embeds itself walked
// once.

#include "ViewFixture.h"

#include "controls/DVDataSource.h"
#include "controls/DVVariable.h"
#include "controls/DVVariables.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayControl.h"
#include "support/StringPrinting.h"

#include <QWidget>

#include <functional>
#include <map>

namespace {

using viewtest::ViewTest;

const char kInfoDisplay[] =
    "extent -8000 -6000 8000 6000\n"
    "datasource DisplayInfo\nend\n"
    "object rectangle R\n rect -1000 -1000 1000 1000\n priority 3\nend\n";

// A measurement value symbol of the given type: its value text shows one decimal and a unit.
QString Meter(const QString& type) {
  return "attribute SAObjectType \"" + type + "\"\n" + QString(
             "datasource Symbol\n variable Value double 0\n variable Low double 0\n variable High double 0\n"
             " variable Decimals double 0\nend\n"
             "object value \"Value Text\"\n at 0 0\n variable Value\n format \"%1.1f kV\"\nend\n");
}

QString MeterUse(const QString& name, const QString& file, const QString& fourthMapping) {
  return QString("object subdrawing %1\n at 0 0\n file \"%2\"\n map Value U\n map Low U\n map High U\n%3end\n")
      .arg(name, file, fourthMapping);
}

const char kProcessSource[] = "datasource Process\n variable U double 20.5\n variable D double 0\nend\n";

class DisplayInfoHelperTest : public ViewTest {
 protected:
  CDisplayInfoHelper& Info() { return app->GetDisplayInfoHelper(); }
  COleVariant Variable(const char16_t* name) {
    CDVDataSource source = Info().GetDisplayInfoDataSource();
    EXPECT_FALSE(source.IsEmpty());
    if (source.IsEmpty()) return COleVariant();
    return source.GetVariables().Item(COleVariant(CString(name))).GetValue();
  }
  void SetVariable(const char16_t* name, LONG value) {
    CDVDataSource source = Info().GetDisplayInfoDataSource();
    Info().SetDataSourceVariable(source, name, COleVariant(value));
  }
  // The format of an object of the loaded display, found by its names from the top (subdrawings' drawings
  // in between); empty when not found.
  QString FormatOf(const std::vector<QString>& names) {
    auto* control = dynamic_cast<CDisplayControl*>(Player().GetControlDispatch());
    if (!control || !control->Scene().document) return QString();
    const CDisplayDocument* doc = control->Scene().document.get();
    for (std::size_t level = 0; level < names.size() && doc; ++level) {
      const CDisplayDocument* next = nullptr;
      for (const auto& object : doc->objects) {
        if (object->name != names[level]) continue;
        if (level + 1 == names.size()) return object->format;
        next = object->inner.get();
      }
      doc = next;
    }
    return QString();
  }
};

TEST_F(DisplayInfoHelperTest, VisibilityAndAreaAreWrittenOnlyWhenTheyChange) {
  Load(kInfoDisplay);
  Info().UpdateVisibilityAndZoom();
  const Area a = Visible();
  EXPECT_EQ(Variable(u"LowerLeftX").ToLong(), a.x1);
  EXPECT_EQ(Variable(u"LowerLeftY").ToLong(), a.y1);
  EXPECT_EQ(Variable(u"UpperRightX").ToLong(), a.x2);
  EXPECT_EQ(Variable(u"UpperRightY").ToLong(), a.y2);

  // The same area again: nothing is written (a value put meanwhile stays).
  SetVariable(u"LowerLeftX", 12345);
  app->PDZoomChanged(TRUE, FALSE, TRUE, FALSE);
  EXPECT_EQ(Variable(u"LowerLeftX").ToLong(), 12345);
  // A zoom elsewhere writes the new area (the view's routines refresh it).
  view->DoTheZooming(0, 0, 1600, 1200, 119, 0, TRUE, TRUE);
  EXPECT_EQ(Variable(u"LowerLeftX").ToLong(), Visible().x1);
  EXPECT_EQ(Variable(u"UpperRightY").ToLong(), Visible().y2);

  // The priority follows the control; the language and the user name are written every time.
  SetVariable(u"UserLanguage", 0);
  Info().SetUserLanguage(44);
  Info().SetUserName(u"OPERATOR");
  EXPECT_EQ(Variable(u"UserLanguage").ToLong(), 44);
  EXPECT_EQ(Variable(u"UserName").ToString(), CString(u"OPERATOR"));
  EXPECT_EQ(Variable(u"VisibilityPriority").ToLong(), Player().GetVisibilityPriority());
}

TEST_F(DisplayInfoHelperTest, ADisplayWithoutTheDataSourceIsLeftAloneUntilTheNextAttach) {
  Load("extent -8000 -6000 8000 6000\n");
  Info().UpdateVisibilityAndZoom();
  EXPECT_FALSE(Info().IsEnabled());
  Load(kInfoDisplay, "other.v");
  EXPECT_TRUE(Info().IsEnabled());
  Info().UpdateVisibilityAndZoom();
  EXPECT_EQ(Variable(u"UpperRightX").ToLong(), Visible().x2);
}

TEST_F(DisplayInfoHelperTest, MeasurementValuesTakeTheirDecimalsFromTheFourthMapping) {
  struct Case {
    const char* name;
    const char* type;
    QString fourth;        // the fourth mapping line
    const char* display;   // more display lines
    QString format;
  } cases[] = {
      {"two", "Measurement Value", " map Decimals D 2\n", "", "%1.2f kV"},
      {"half rounds to even", "Measurement Value", " map Decimals D 2.5\n", "", "%1.2f kV"},
      {"three and a half", "Measurement Value", " map Decimals D 3.5\n", "", "%1.4f kV"},
      {"none", "Measurement Value", " map Decimals D 0\n", "", "%1.0f kV"},
      {"type in other case", "measurement value", " map Decimals D 2\n", "", "%1.1f kV"},
      {"three mappings", "Measurement Value", "", "", "%1.1f kV"},
      {"decimals switched off", "Measurement Value", " map Decimals D 2\n",
       "attribute SADisableSkylDecimalSet \"1\"\n", "%1.1f kV"},
  };
  for (const Case& c : cases) {
    Write("meter.sd", Meter(c.type));
    Load(QString("extent -8000 -6000 8000 6000\n") + c.display + kProcessSource + MeterUse("M1", "meter.sd", c.fourth));
    EXPECT_EQ(FormatOf({"M1", "Value Text"}), c.format) << c.name;
  }
}

TEST_F(DisplayInfoHelperTest, EmbeddedDisplaysAreEnteredAndOtherSubdrawingsAreNot) {
  Write("meter.sd", Meter("Measurement Value"));
  Write("inner.v", QString(kProcessSource) + MeterUse("M2", "meter.sd", " map Decimals D 3\n"));
  Write("Upper.V", QString(kProcessSource) + MeterUse("M3", "meter.sd", " map Decimals D 4\n"));
  Write("group.sd", QString(kProcessSource) + MeterUse("M4", "meter.sd", " map Decimals D 2\n"));
  Load(QString("extent -8000 -6000 8000 6000\n") +
       "object subdrawing I\n at 0 0\n file \"inner.v\"\nend\n"
       "object subdrawing U\n at 100 0\n file \"Upper.V\"\nend\n"
       "object subdrawing G\n at 200 0\n file \"group.sd\"\nend\n");
  EXPECT_EQ(FormatOf({"I", "M2", "Value Text"}), "%1.3f kV");
  EXPECT_EQ(FormatOf({"U", "M3", "Value Text"}), "%1.4f kV");
  EXPECT_EQ(FormatOf({"G", "M4", "Value Text"}), "%1.1f kV") << "an .sd drawing is not entered";
  EXPECT_EQ(Info().GetEmbeddedDisplayFiles(), (std::vector<CString>{u"inner.v", u"Upper.V"}));
}

// ---- a display that embeds itself ------------------------------------------------------------------------

// An object model whose displays embed each other by name: every subdrawing's inner view is made anew, as
// the engine does, so a cycle of names has no end of its own.
class FakeModel {
 public:
  std::map<QString, std::vector<QString>> embeds;  // display -> the displays it embeds
  std::map<QString, int> walked;                   // display -> times its objects were read

  IDispatch* View(const QString& name);
  IDispatch* Subdrawing(const QString& file);
};

class FakeDispatch : public CDispatchObject {
 public:
  using CDispatchObject::AddMethod;
  using CDispatchObject::AddProperty;
};

IDispatch* FakeModel::View(const QString& name) {
  auto* view = new FakeDispatch;
  view->AddProperty(5, u"Objects", [this, name](CDispArgs&, COleVariant& r) {
    ++walked[name];
    auto* objects = new FakeDispatch;
    const std::vector<QString> files = embeds[name];
    objects->AddProperty(1, u"Count", [files](CDispArgs&, COleVariant& c) { c = COleVariant(static_cast<long>(files.size())); }, nullptr);
    objects->AddMethod(0, u"Item", [this, files](CDispArgs& a, COleVariant& item) {
      item = COleVariant::FromDispatch(Subdrawing(files.at(static_cast<std::size_t>(a.Long(0) - 1))), false);
    });
    r = COleVariant::FromDispatch(objects, false);
  }, nullptr);
  view->AddProperty(12, u"Attributes", [](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(nullptr); }, nullptr);
  return view;
}

IDispatch* FakeModel::Subdrawing(const QString& file) {
  auto* object = new FakeDispatch;
  object->AddProperty(2, u"Type", [](CDispArgs&, COleVariant& r) { r = COleVariant(21L); }, nullptr);
  object->AddProperty(52, u"RelatedObject", [](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(nullptr); }, nullptr);
  object->AddProperty(1002, u"SubdrawingFile", [file](CDispArgs&, COleVariant& r) { r = COleVariant(CString(file)); }, nullptr);
  object->AddProperty(1003, u"SubdrawingView", [this, file](CDispArgs&, COleVariant& r) {
    r = COleVariant::FromDispatch(View(file.toUpper()), false);
  }, nullptr);
  return object;
}

TEST(DisplayInfoHelperCycles, ADisplayAlreadyOnThePathIsNotEnteredAgain) {
  FakeModel model;
  model.embeds = {{"A.V", {"B.v"}}, {"B.V", {"a.v", "C.v"}}, {"C.V", {"..\\X\\B.v", "C.v"}}};
  const CLSID clsid = CDVPlayer::GetClsid();
  platform::com::RegisterClassFactory(clsid, u"", [&model](QWidget* parent, platform::com::CreatedObject* out) {
    auto* control = new FakeDispatch;
    control->AddProperty(29, u"View", [&model](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(model.View("A.V"), false); }, nullptr);
    control->AddProperty(9, u"ViewFile", [](CDispArgs&, COleVariant& r) { r = COleVariant(CString(u"C:\\X\\A.v")); }, nullptr);
    out->object = static_cast<IDispatch*>(control);
    out->widget = new QWidget(parent);
    return S_OK;
  });
  QWidget parent;
  {
    CDVPlayer player;
    ASSERT_TRUE(player.Create(u"ProcessDisplay", 0, QRect(0, 0, 100, 100), &parent, 1001));
    CDisplayInfoHelper info;
    info.Attach(&player);
    info.PrepareObjects(TRUE);
    // A, then B (A is on the path), then C (its "..\X\B.v" and itself are on the path).
    EXPECT_EQ(model.walked, (std::map<QString, int>{{"A.V", 1}, {"B.V", 1}, {"C.V", 1}}));
    EXPECT_EQ(info.GetEmbeddedDisplayFiles(), (std::vector<CString>{u"B.v", u"a.v", u"C.v", u"..\\X\\B.v"}));
  }
  platform::com::UnregisterClassFactory(clsid);
  RegisterDisplayEngineFactories();
}

}  // namespace
