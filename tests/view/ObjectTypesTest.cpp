// The type of a display object as the symbol library marks it: the type table (case, first match, the
// shared flags), a measurement symbol classified by its representation, and the OPC item id found from the
// attribute or, failing that, from the first of "Topology Color", "Status" and "Position" that the object is
// bound to, read through the display engine's native interfaces on a loaded display.

#include "ViewFixture.h"

#include "controls/DVObject.h"
#include "controls/DVObjects.h"
#include "controls/DVView.h"
#include "view/ObjectTypes.h"

namespace {

using viewtest::ViewTest;

TEST(ObjectTypeFlagTest, TypeTextsMapToTheirFlagsIgnoringCase) {
  const struct {
    const char16_t* text;
    DWORD flag;
  } cases[] = {
      {u"breaker", 0x8000},          {u"Switching Device", 0x8000}, {u"BUSBAR", 0x20000},
      {u"T-Busbar", 0x20000},        {u"Line Segment", 0x20000},    {u"Disconnector", 0x2000},
      {u"load breaker", 0x2000},     {u"Contactor", 0x2000},        {u"Transformer", 0x20000000},
      {u"2-Winding Transformer", 0x2}, {u"transformer3w", 0x4},     {u"4-Winding Transformer", 0x8},
      {u"Station", 0x80000000},      {u"Alarm Indicator", 0x10000}, {u"Measurement Symbol", 0x10},
      {u"Current Transducer IEC", 0x20}, {u"Voltage Transducer ANSI", 0x80},
      // Anything else, a partial name or the empty text: no special type.
      {u"Breakers", 0x10000},        {u"", 0x10000},                {u"Note Marker", 0x10000},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectTypeFlag(c.text), c.flag) << CString(c.text).ToUtf8();
}

class ObjectTypesTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Write("brk.sd", "attribute SAObjectType \"breaker\"\n"
                    "datasource S\n variable Status long 0\n variable Position long 0\n"
                    " variable \"Topology Color\" long 0\nend\n"
                    "object rectangle B\n rect -100 -100 100 100\nend\n");
    Write("meas.sd", "attribute SAObjectType \"Measurement Symbol\"\n"
                     "attribute SARepresentation \"Current Transducer IEC\"\n"
                     "object rectangle M\n rect -100 -100 100 100\nend\n");
    Write("measbare.sd", "attribute SAObjectType \"Measurement Symbol\"\nobject rectangle M\n rect 0 0 10 10\nend\n");
    Load("extent -8000 -6000 8000 6000\n"
         "datasource P\n"
         " variable St long 0 signal \"Bay1.St\" opc \"APL\\\\ST\"\n"
         " variable Pos long 0 opc \"APL\\\\POS\"\n"
         " variable Plain long 0\n"
         " variable Status long 0 opc \"APL\\\\VALUE\"\n"
         "end\n"
         "object subdrawing Both\n at 0 0\n file \"brk.sd\"\n map Position Pos\n map Status St\n"
         " attribute SAObjectName \"Q0\"\nend\n"
         "object subdrawing PosOnly\n at 1000 0\n file \"brk.sd\"\n map Position Pos\nend\n"
         "object subdrawing Topo\n at 2000 0\n file \"brk.sd\"\n map \"Topology Color\" Plain\n map Status St\nend\n"
         "object subdrawing Own\n at 3000 0\n file \"brk.sd\"\n map Status St\n attribute OPCItemID \"OWN\"\nend\n"
         "object subdrawing Meas\n at 4000 0\n file \"meas.sd\"\nend\n"
         "object subdrawing MeasBare\n at 5000 0\n file \"measbare.sd\"\nend\n"
         "object value V\n at 0 2000\n variable Status\nend\n");
  }
  // The object of the shown display with that name (a new reference, owned by the result).
  CDVObject Object(const CString& name) {
    CDVView view = Player().GetView();
    CDVObjects objects(view.GetDispatchProperty5());
    for (LONG i = 1; i <= objects.GetLongProperty1(); ++i) {
      CDVObject object = objects.Item(COleVariant(i));
      if (object.GetBstrProperty1() == name) return object;
    }
    ADD_FAILURE() << "no object " << name.ToUtf8();
    return CDVObject();
  }
};

TEST_F(ObjectTypesTest, SymbolsGiveTheirTypeNameAndFlag) {
  CDVObject both = Object(u"Both");
  EXPECT_EQ(GetSAObjectType(both), CString(u"breaker"));
  EXPECT_EQ(GetSAObjectName(both), CString(u"Q0"));
  EXPECT_EQ(ClassifyDisplayObject(both), 0x8000u);
  // A measurement symbol is classified by its representation; without one it has no special type.
  EXPECT_EQ(ClassifyDisplayObject(Object(u"Meas")), 0x20u);
  EXPECT_EQ(ClassifyDisplayObject(Object(u"MeasBare")), 0x10000u);
  EXPECT_EQ(ClassifyDisplayObject(nullptr), 0x10000u);
}

TEST_F(ObjectTypesTest, APlainObjectHasNoTypeButMayHaveAnItemIdFromItsBinding) {
  CDVObject value = Object(u"V");
  EXPECT_EQ(GetSAObjectType(value), CString());
  EXPECT_EQ(GetSAObjectName(value), CString());
  EXPECT_EQ(ClassifyDisplayObject(value), 0x10000u);
  EXPECT_EQ(GetObjectOPCItemID(value), CString(u"APL\\VALUE"));
}

TEST_F(ObjectTypesTest, TheItemIdComesFromTheAttributeElseTheFirstBindingThatExists) {
  const struct {
    const char16_t* object;
    const char16_t* id;
  } cases[] = {
      {u"Own", u"OWN"},           // the attribute wins over the bindings
      {u"Both", u"APL\\ST"},      // "Status" before "Position", whatever the mapping order
      {u"PosOnly", u"APL\\POS"},
      {u"Topo", u""},             // "Topology Color" exists without a text: empty, "Status" not asked
  };
  for (const auto& c : cases) EXPECT_EQ(GetObjectOPCItemID(Object(c.object)), CString(c.id)) << CString(c.object).ToUtf8();
  CString text = u"x";
  EXPECT_FALSE(FindBoundItemText(Object(u"PosOnly"), u"Status", text));
  EXPECT_TRUE(FindBoundItemText(Object(u"PosOnly"), u"POSITION", text));
  EXPECT_EQ(text, CString(u"APL\\POS"));
}

}  // namespace
