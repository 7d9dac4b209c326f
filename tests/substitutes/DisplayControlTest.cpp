/*
 * Drives the display control the way a container does, through the CDV dispatch wrappers, and
 * checks what comes back as coordinates, rendered pixels, object properties, events and
 * accessibility data. The fixture gives each test a new player in an 800 x 600 parent and a
 * simulated value source, which must be the current source before a display reads values. Most
 * tests load station.v and then act on the player, while the raw control pointer serves for what
 * they take from the control itself: its widget, the rendered image and a forced value update.
 * Coordinates carry a unit code: 119 is the display's world, with y growing upwards, and 100 is
 * window pixels, with y growing downwards.
 */
#include "controls/DVAttribute.h"
#include "controls/DVAttributes.h"
#include "controls/DVColor.h"
#include "controls/DVDataSource.h"
#include "controls/DVDataSources.h"
#include "controls/DVGraphicAttributes.h"
#include "controls/DVMapping.h"
#include "controls/DVMappings.h"
#include "controls/DVObject.h"
#include "controls/DVObjects.h"
#include "controls/DVPlayer.h"
#include "controls/DVRule.h"
#include "controls/DVRules.h"
#include "controls/DVVariable.h"
#include "controls/DVVariables.h"
#include "controls/DVView.h"

#include "platform/com/EventSink.h"
#include "platform/com/OleDispatchException.h"
#include "substitutes/display/DisplayControl.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "substitutes/display/DisplayValueSources.h"
#include "substitutes/display/SimulatedValueSource.h"

#include "TestEnv.h"
#include "TestFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QString Fixtures() { return testenv::SourceFolder() + QStringLiteral("/tests/substitutes/fixtures/display"); }

// Callers take GetString() from the returned temporary within the same call expression; the
// temporary lives until that expression ends, so the pointer holds for the whole call.
CString Text(const QString& s) { return CString(s); }

// Holds one player per test. The unit tests below rely on its fixed 800 x 600 size, on
// Bay1.Voltage starting at 112.5 and on Bay1.Breaker starting at 1, which is closed.
class DisplayControlTest : public ::testing::Test {
 protected:
  // The factories are registered before Create, which asks for the control by name. A failed
  // ASSERT here makes gtest skip the test body but still run TearDown.
  void SetUp() override {
    RegisterDisplayEngineFactories();
    source = std::make_shared<CSimulatedValueSource>();
    source->Set(QStringLiteral("Bay1.Voltage"), 112.5);
    source->Set(QStringLiteral("Bay1.Breaker"), 1);
    CDisplayValueSources::SetCurrent(source);
    parent.resize(800, 600);
    ASSERT_TRUE(player.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 800, 600), &parent, 1001));
    // The wrapper's dispatch pointer is the control object itself, so the cast reaches members
    // that the wrapper does not offer. The fixture holds no reference of its own through this
    // pointer; it is for use only while the player is alive.
    control = dynamic_cast<CDisplayControl*>(player.GetControlDispatch());
    ASSERT_NE(control, nullptr);
  }
  // The current source is shared by the whole process, so it is cleared here; otherwise the next
  // test could start with this test's values.
  void TearDown() override { CDisplayValueSources::SetCurrent(nullptr); }

  void LoadStation() { player.SetViewFile(Text(Fixtures() + QStringLiteral("/station.v")).GetString()); }

  // Walks the view's objects from 1 to the count and returns the first whose name matches, or an
  // empty wrapper, which callers detect with IsEmpty. It takes the view as a parameter so that it
  // also searches the view inside a subdrawing.
  CDVObject ObjectNamed(CDVView& view, const QString& name) {
    CDVObjects objects(view.GetDispatchProperty5());
    for (LONG i = 1; i <= objects.GetLongProperty1(); ++i) {
      CDVObject o = objects.Item(COleVariant(i));
      if (o.GetBstrProperty1().qstr() == name) return o;
    }
    return CDVObject();
  }

  // The visible world rectangle as the workplace reads it.
  void Visible(LONG* llx, LONG* lly, LONG* urx, LONG* ury) {
    // Passes the window's upper right (800, 0) and lower left (0, 600) in pixels and gets the same
    // two corners back in world units, upper right first. The corners are fixed numbers, so the
    // result is the visible area only while the widget measures 800 x 600.
    ASSERT_TRUE(player.TransformRect(800, 0, 0, 600, 100, urx, ury, llx, lly, 119));
  }

  std::shared_ptr<CSimulatedValueSource> source;
  QWidget parent;
  // Declared after parent and therefore destroyed before it, while the widget it was created in
  // still exists.
  CDVPlayer player;
  CDisplayControl* control = nullptr;
};

TEST_F(DisplayControlTest, LoadsADisplayAndNamesIt) {
  // Before the first load there is no view and the display name is empty, so a container has to
  // check for an empty view.
  EXPECT_TRUE(player.GetView().IsEmpty());
  EXPECT_TRUE(player.GetDisplayName().IsEmpty());
  LoadStation();
  EXPECT_EQ(player.GetDisplayName().qstr(), Fixtures() + QStringLiteral("/station.v"));
  EXPECT_EQ(player.GetViewFile().qstr(), Fixtures() + QStringLiteral("/station.v"));
  EXPECT_FALSE(player.GetView().IsEmpty());
  // The current scale factor is relative to the scale at which the display was fitted, so a fresh
  // load reads 1.0 whatever its extent.
  EXPECT_DOUBLE_EQ(player.GetCurrentScaleFactor(), 1.0);
  EXPECT_EQ(player.GetAnchor(), 3);
  EXPECT_EQ(player.GetAnchorName().qstr(), QStringLiteral("Bounding Box"));
}

TEST_F(DisplayControlTest, FailedLoadRaisesDispatchExceptionNamingTheLineAndKeepsTheDisplay) {
  LoadStation();
  for (const QString& bad : {Fixtures() + QStringLiteral("/bad.v"), Fixtures() + QStringLiteral("/nothere.v")}) {
    try {
      player.SetViewFile(Text(bad).GetString());
      FAIL() << "loaded " << bad.toStdString();
    } catch (const COleDispatchException& e) {
      EXPECT_TRUE(e.m_strDescription.qstr().contains(QStringLiteral("bad.v:6:")) ||
                  e.m_strDescription.qstr().contains(QStringLiteral("cannot open")))
          << e.m_strDescription.qstr().toStdString();
    }
  }
  // The name still being that of the first display shows that a failed load does not replace it.
  EXPECT_EQ(player.GetViewFile().qstr(), Fixtures() + QStringLiteral("/station.v"));
}

TEST_F(DisplayControlTest, TransformRectGivesUpperRightThenLowerLeft) {
  LoadStation();
  LONG urx = 0, ury = 0, llx = 0, lly = 0;
  Visible(&llx, &lly, &urx, &ury);
  EXPECT_GT(urx, llx);
  EXPECT_GT(ury, lly);
  // The whole display fits: extent 16000 x 10000 in 800 x 600 pixels is limited by the width.
  EXPECT_LE(llx, -8000);
  // Fitting 16000 units into 800 pixels takes 20 units per pixel, and 10000 into 600 takes about
  // 16.7. The larger figure wins, so the width is filled exactly and the height shows about 12000
  // units, more than the display has.
  EXPECT_GE(urx, 8000);
  EXPECT_NEAR(urx - llx, 16000, 50);
  LONG x = 0, y = 0;
  // Sends the corner back the other way: the world's upper right has to land on pixel (800, 0)
  // again, without a rounding error.
  EXPECT_TRUE(player.TransformPoint(urx, ury, 119, &x, &y, 100));
  EXPECT_EQ(x, 800);
  EXPECT_EQ(y, 0);
}

// A display loaded before its window is laid out (the first display of a new window) shows whole once the
// window has its size; a zoomed display keeps its scale when the window changes size.
TEST_F(DisplayControlTest, ADisplayLoadedIntoAWindowNotYetLaidOutShowsWholeAtTheWindowsSize) {
  QWidget* widget = control->Widget();
  ASSERT_NE(widget, nullptr);
  // Qt holds back the resize events of a hidden widget until it is shown, so the parent has to be
  // visible for the resizes below to reach the control.
  parent.show();
  widget->resize(10, 10);
  QApplication::processEvents();
  LoadStation();
  // At 10 x 10 pixels the fit is 1600 units per pixel. Were that scale kept, the 800 pixel window
  // would show 1280000 units instead of 16000, so an unzoomed display must be fitted again on
  // resize.
  widget->resize(800, 600);
  QApplication::processEvents();
  LONG llx = 0, lly = 0, urx = 0, ury = 0;
  Visible(&llx, &lly, &urx, &ury);
  EXPECT_NEAR(urx - llx, 16000, 50);  // as loaded at 800 x 600: the width limits
  EXPECT_DOUBLE_EQ(player.GetCurrentScaleFactor(), 1.0);

  player.SetCurrentScaleFactor(2.0);
  // The absolute factor is pixels per world unit. It is kept from before the resize because both
  // it and the relative factor must survive: the zoomed display is neither refitted nor given a
  // new base for its factor.
  const double zoomed = player.GetAbsoluteScaleFactor();
  widget->resize(400, 300);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(player.GetAbsoluteScaleFactor(), zoomed);
  EXPECT_DOUBLE_EQ(player.GetCurrentScaleFactor(), 2.0);
}

TEST_F(DisplayControlTest, ZoomAndPanChangeScaleFactorsConsistently) {
  LoadStation();
  // About 0.05 here, 800 pixels over 16000 units. Doubling it gives 0.1, and 800 pixels then cover
  // the 8000 units expected below.
  const double initial = player.GetInitialScaleFactor();
  EXPECT_DOUBLE_EQ(player.GetAbsoluteScaleFactor(), initial);

  player.SetCurrentScaleFactor(2.0);
  EXPECT_DOUBLE_EQ(player.GetAbsoluteScaleFactor(), 2.0 * initial);
  LONG llx, lly, urx, ury;
  Visible(&llx, &lly, &urx, &ury);
  EXPECT_NEAR(urx - llx, 8000, 50);

  // A square of 1000 units needs 0.8 pixels per unit to fill the width but only 0.6 to fill the
  // height. The smaller is taken so that the whole area stays visible, which leaves the window
  // about 1333 units wide.
  player.ZoomToArea(0, 0, 1000, 1000, 119);
  Visible(&llx, &lly, &urx, &ury);
  EXPECT_NEAR(player.GetCurrentScaleFactor() * initial, player.GetAbsoluteScaleFactor(), 1e-12);
  EXPECT_LE(llx, 0);
  EXPECT_GE(urx, 1000);
  EXPECT_NEAR(ury - lly, 1000, 2);  // the height limits: 600 pixels for 1000 units

  // A pan by (60, 0) in 112 moves the visible centre left by 60 pixels; (0, 60) moves it up.
  LONG cx0, cy0, cx1, cy1;
  // Pixel (399, 299) stands for the centre of the window; its world position before and after the
  // pan gives the distance moved.
  player.TransformPoint(399, 299, 100, &cx0, &cy0, 119);
  EXPECT_TRUE(player.PanByOffset(60, 60, 112));
  player.TransformPoint(399, 299, 100, &cx1, &cy1, 119);
  // At 0.6 pixels per unit, 60 pixels are 100 units, so the centre should go 100 left and 100 up.
  // The tolerance of 1.5 covers the rounding to whole numbers.
  const double units = 60 / player.GetAbsoluteScaleFactor();
  EXPECT_NEAR(cx1 - cx0, -units, 1.5);
  EXPECT_NEAR(cy1 - cy0, units, 1.5);

  // Unlike PanByOffset this takes a target, not a distance: the given world point becomes the
  // centre and the scale stays.
  player.PanToPoint(500, 500, 119);
  player.TransformPoint(399, 299, 100, &cx1, &cy1, 119);
  EXPECT_NEAR(cx1, 500, 1);
  EXPECT_NEAR(cy1, 500, 1);

  player.ResetZoom();
  EXPECT_DOUBLE_EQ(player.GetCurrentScaleFactor(), 1.0);
  EXPECT_DOUBLE_EQ(player.GetAbsoluteScaleFactor(), initial);
}

TEST_F(DisplayControlTest, ClutFileReloadsOnlyAfterEmptyName) {
  const QString folder = testenv::NewScratchFolder(QStringLiteral("clut"));
  // The test overwrites the colour table further down, so it works on a scratch copy and leaves
  // the fixture as it is.
  QFile::copy(Fixtures() + QStringLiteral("/clut.txt"), folder + QStringLiteral("/clut.txt"));
  LoadStation();
  const CString table = Text(folder + QStringLiteral("/clut.txt"));
  player.SetClutFile(table.GetString());
  EXPECT_EQ(player.GetClutFile().qstr(), folder + QStringLiteral("/clut.txt"));
  // The lamp's fill is palette 11, but its rule colours it red while the breaker is closed: open it.
  source->Set(QStringLiteral("Bay1.Breaker"), 0);
  // Setting the source alone changes nothing on the display; this reads the new value and applies
  // the lamp's rule before the picture is taken.
  control->UpdateValues();
  LONG x, y;
  player.TransformPoint(3500, -500, 119, &x, &y, 100);
  EXPECT_EQ(control->RenderImage().pixelColor(x, y), QColor(0, 0, 255));

  {
    // The block ends the file's life before the next load, so the new line is closed and on disk
    // when the control could read it.
    QFile f(folder + QStringLiteral("/clut.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("11 #00FF00\n");
  }
  player.SetClutFile(table.GetString());  // same name: not read again
  EXPECT_EQ(control->RenderImage().pixelColor(x, y), QColor(0, 0, 255));
  // An empty name makes the control forget the table it has loaded, so the same name counts as new
  // in the next call and the changed file is read.
  player.SetClutFile(u"");
  player.SetClutFile(table.GetString());
  player.Refresh();
  EXPECT_EQ(control->RenderImage().pixelColor(x, y), QColor(0, 255, 0));

  // An existing file that is not a colour table raises an exception, just as a bad display file
  // does.
  EXPECT_THROW(player.SetClutFile(Text(Fixtures() + QStringLiteral("/station.v")).GetString()), COleDispatchException);
}

// An object that names no colour is drawn in the neutral white, with the built-in palette and with the demo's
// colour table, while a note 5 beside it, given palette index 7 as the workplace gives it, stays cyan.
TEST_F(DisplayControlTest, AnObjectWithoutColourIsDrawnWhiteBesideACyanNote) {
  const QString folder = testenv::NewScratchFolder(QStringLiteral("default-colour"));
  {
    // The file is closed at the end of this block, before the player opens it by name.
    QFile f(folder + QStringLiteral("/plain.v"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "CORVANE-DISPLAY 1\nextent -1000 -1000 1000 1000\n"
        "object line Plain\n  points -500 -800 -500 800\n  linewidth 20\nend\n");
  }
  player.SetViewFile(Text(folder + QStringLiteral("/plain.v")).GetString());
  CDVView view = player.GetView();
  CDVColor cyan;
  ASSERT_TRUE(cyan.CreateDispatch(CDVColor::GetClsid()));
  cyan.SetColorIndex(7);
  CDVGraphicAttributes attributes;
  ASSERT_TRUE(attributes.CreateDispatch(CDVGraphicAttributes::GetClsid()));
  attributes.SetColor(cyan);
  const QString demo = testenv::SourceFolder() + QStringLiteral("/demo/drive_c/kn");
  const CString symbol = Text(demo + QStringLiteral("/apl/DEMO/PICT/NoteMarkerSymbol5.sd"));
  ASSERT_FALSE(view.AddSubdrawing(500, 0, symbol.GetString(), 119, attributes).IsEmpty());
  LONG plainX, plainY, noteX, noteY;
  // The probe points are worked out once, since changing the palette alters colours but neither
  // scale nor position: the line crosses (-500, 0) and the note sits at (500, 0).
  player.TransformPoint(-500, 0, 119, &plainX, &plainY, 100);
  player.TransformPoint(500, 0, 119, &noteX, &noteY, 100);

  const struct {
    QString table;
    QColor plain;
  } palettes[] = {{QString(), QColor(255, 255, 255)},
                  {demo + QStringLiteral("/prog/graphicsEngine/etc/TORMAN_colors.clut"), QColor(0xF0, 0xF0, 0xF0)}};
  for (const auto& palette : palettes) {
    SCOPED_TRACE(palette.table.isEmpty() ? "the built-in palette" : "the demo's colour table");
    // Clearing first means each pass starts from the built-in palette, so the first pass needs no
    // table and the second certainly reads its own.
    player.SetClutFile(u"");
    if (!palette.table.isEmpty()) player.SetClutFile(Text(palette.table).GetString());
    const QImage image = control->RenderImage();
    EXPECT_EQ(image.pixelColor(plainX, plainY).name().toStdString(), palette.plain.name().toStdString());
    const QColor note = image.pixelColor(noteX, noteY);
    // The two palettes need not share one exact cyan, so hue and saturation are tested. Qt counts
    // hue in degrees with cyan at 180, and saturation from 0 to 255, so a white or grey note fails
    // on saturation.
    EXPECT_TRUE(note.hsvSaturation() > 100 && note.hsvHue() >= 170 && note.hsvHue() <= 200)
        << "the note is drawn " << note.name().toStdString() << ", not cyan";
  }
}

TEST_F(DisplayControlTest, ObjectModelWalksAttributesMappingsAndRules) {
  LoadStation();
  CDVView view = player.GetView();
  CDVObjects objects(view.GetDispatchProperty5());
  ASSERT_EQ(objects.GetLongProperty1(), 7);
  // Collections count from 1. Index 0 raises an exception, unlike an unknown name in the data
  // source and variable collections, which gives an empty wrapper.
  EXPECT_THROW(objects.Item(COleVariant(0L)), COleDispatchException);

  CDVAttributes viewAttributes = view.GetAttributes();
  EXPECT_TRUE(viewAttributes.Exists(u"SAVersionInfo"));
  EXPECT_FALSE(viewAttributes.Exists(u"SADisableZoomPan"));
  EXPECT_EQ(viewAttributes.Item(COleVariant(u"SAUpdateRate")).GetValue().qstr(), QStringLiteral("250"));

  CDVObject breaker = ObjectNamed(view, QStringLiteral("Bay1Breaker"));
  ASSERT_FALSE(breaker.IsEmpty());
  EXPECT_EQ(breaker.GetLongProperty2(), 21);
  EXPECT_EQ(breaker.GetSubdrawingFile().qstr(), QStringLiteral("symbols\\breaker.sd"));
  CDVAttributes own = breaker.GetAttributes();
  CDVAttribute opens = own.Item(COleVariant(u"SAOpenDisplayOnClick"));
  EXPECT_EQ(opens.GetValue().qstr(), QStringLiteral("bay1.v"));
  // The wrappers are views onto the object, not copies: the collection fetched earlier reads the
  // new value, and a collection fetched afresh finds the attribute added below.
  opens.SetValue(u"");
  EXPECT_EQ(own.Item(COleVariant(u"SAOpenDisplayOnClick")).GetValue().qstr(), QString());
  own.Add(u"Visibility", u"1");
  EXPECT_TRUE(breaker.GetAttributes().Exists(u"Visibility"));

  // The symbol brings a view of its own with separate attributes and objects, so names are looked
  // up there and not among the station's seven objects.
  CDVView inner = breaker.GetSubdrawingView();
  EXPECT_EQ(inner.GetAttributes().Item(COleVariant(u"SAAuthGroup")).GetValue().qstr(), QStringLiteral("TOOLS"));
  EXPECT_FALSE(ObjectNamed(inner, QStringLiteral("Value Text")).IsEmpty());

  CDVMappings mappings = breaker.GetMappings();
  ASSERT_EQ(mappings.GetLongProperty1(), 4);
  EXPECT_DOUBLE_EQ(mappings.Item(COleVariant(4L)).GetDoubleProperty6(), 2.0);
  // A list variable: data object type 105, item 2 of its value list gives the text.
  CDVVariable label = mappings.Item(COleVariant(2L)).GetMappedVariable();
  EXPECT_EQ(label.GetBstrProperty1().qstr(), QStringLiteral("Bay1_Text"));
  CControlDispatchDriver data(label.GetDispatchProperty5());
  EXPECT_EQ(data.GetLongProperty2(), 105);
  CControlDispatchDriver values(label.GetDispatchProperty1001());
  EXPECT_EQ(values.GetLongProperty1(), 3);
  CControlDispatchDriver item2(values.ItemOfCollection1001(COleVariant(2L)));
  EXPECT_EQ(item2.InvokeVariantMethod3().ToString().qstr(), QStringLiteral("Feeder North"));
  CDVVariable state = mappings.Item(COleVariant(1L)).GetViewVariable();
  EXPECT_EQ(state.GetBstrProperty1().qstr(), QStringLiteral("State"));
  EXPECT_EQ(state.GetValue().ToLong(), 1);  // follows Bay1.Breaker
  // The counterpart to the list variable above: the variable behind the first mapping has a data
  // object of type 100, a single value.
  CControlDispatchDriver plain(mappings.Item(COleVariant(1L)).GetMappedVariable().GetDispatchProperty5());
  EXPECT_EQ(plain.GetLongProperty2(), 100);

  // The busbar's "click always back" rule reads kinds 1, 1, 2.
  CDVRules rules = ObjectNamed(view, QStringLiteral("Busbar")).GetRules();
  ASSERT_EQ(rules.GetLongProperty1(), 1);
  CDVRule rule = rules.Item(COleVariant(1L));
  const IID parts[3] = {platform::com::GuidFromText(u"{5DE0DB22-5A2D-11D2-9C90-006008BD77A6}"),
                        platform::com::GuidFromText(u"{5DE0DB25-5A2D-11D2-9C90-006008BD77A6}"),
                        platform::com::GuidFromText(u"{5DE0DB28-5A2D-11D2-9C90-006008BD77A6}")};
  LPDISPATCH got[3] = {rule.GetPart1(), rule.GetPart2(), rule.GetPart3()};
  const LONG kinds[3] = {1, 1, 2};
  for (int i = 0; i < 3; ++i) {
    // Each part must answer to its own interface, so a part returned in the wrong position fails
    // here even where the kinds are equal, as for the first two. QueryInterface hands out a
    // reference, which is given back at once.
    IUnknown* typed = nullptr;
    EXPECT_EQ(got[i]->QueryInterface(parts[i], reinterpret_cast<void**>(&typed)), S_OK);
    if (typed) typed->Release();
    CControlDispatchDriver part(got[i]);
    EXPECT_EQ(part.GetLongProperty1(), kinds[i]);
  }
  // An object without rules still returns a collection, with a count of 0, so callers can loop
  // over it without a special case.
  EXPECT_EQ(ObjectNamed(view, QStringLiteral("Frame")).GetRules().GetLongProperty1(), 0);
}

TEST_F(DisplayControlTest, DisplayInfoVariablesAreWrittenAndShown) {
  LoadStation();
  CDVView view = player.GetView();
  CDVDataSource info = view.GetDataSources().Item(COleVariant(u"DisplayInfo"));
  ASSERT_FALSE(info.IsEmpty());
  CDVVariables variables = info.GetVariables();
  variables.Item(COleVariant(u"UserName")).SetValue(COleVariant(u"operator"));
  variables.Item(COleVariant(u"LowerLeftX")).SetValue(COleVariant(-123L));
  EXPECT_EQ(variables.Item(COleVariant(u"UserName")).GetValue().ToString().qstr(), QStringLiteral("operator"));
  EXPECT_EQ(variables.Item(COleVariant(u"LowerLeftX")).GetValue().ToLong(), -123);
  // Unknown names give an empty wrapper rather than an exception; the last check of this test
  // relies on the same answer to tell that a display lacks the data source.
  EXPECT_TRUE(variables.Item(COleVariant(u"NoSuchVariable")).IsEmpty());
  EXPECT_TRUE(view.GetDataSources().Item(COleVariant(u"Nope")).IsEmpty());

  // A display without the data source has none.
  const QString folder = testenv::NewScratchFolder(QStringLiteral("noinfo"));
  QFile f(folder + QStringLiteral("/plain.v"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("CORVANE-DISPLAY 1\nobject rectangle R\n rect 0 0 10 10\nend\n");
  // Closed by hand because f stays in scope while the player reads the same file.
  f.close();
  player.SetViewFile(Text(f.fileName()).GetString());
  EXPECT_TRUE(player.GetView().GetDataSources().Item(COleVariant(u"DisplayInfo")).IsEmpty());
}

TEST_F(DisplayControlTest, AddedRectanglesAndSubdrawingsCanBeMovedErasedAndDeleted) {
  LoadStation();
  CDVView view = player.GetView();
  CDVColor color;
  ASSERT_TRUE(color.CreateDispatch(CDVColor::GetClsid()));
  color.SetColorIndex(1);
  EXPECT_EQ(color.GetColorIndex(), 1);
  CDVGraphicAttributes line;
  ASSERT_TRUE(line.CreateDispatch(CDVGraphicAttributes::GetClsid()));
  line.SetColor(color);
  line.SetLineStyle(3);
  line.SetLineWidth(2);

  CDVObject frame = view.AddRectangle(-110, -110, 110, 110, 119, line);
  ASSERT_FALSE(frame.IsEmpty());
  frame.SetLongProperty49(4);
  EXPECT_EQ(frame.GetLongProperty49(), 4);
  frame.SetLongProperty19(1);
  LONG llx, lly, urx, ury;
  EXPECT_TRUE(frame.GetExtent(&llx, &lly, &urx, &ury, 119));
  EXPECT_EQ(llx, -110);
  EXPECT_EQ(ury, 110);
  // Move takes a distance, not a position: the lower left goes from (-110, -110) to (-100, -90).
  frame.Move(10, 20, 119);
  frame.GetExtent(&llx, &lly, &urx, &ury, 119);
  EXPECT_EQ(llx, -100);
  EXPECT_EQ(lly, -90);

  CDVObject marker = view.AddSubdrawing(1000, 1000, Text(Fixtures() + QStringLiteral("/symbols/Breaker.sd")).GetString(),
                                        119, line);
  ASSERT_FALSE(marker.IsEmpty());
  EXPECT_EQ(marker.GetLongProperty2(), 21);
  marker.SetXScaleFactor(0.5);
  EXPECT_DOUBLE_EQ(marker.GetXScaleFactor(), 0.5);
  // The colour read back from the new subdrawing is index 1, the one set in the graphic attributes
  // passed to AddSubdrawing.
  CDVColor back(marker.GetDispatchProperty5());
  EXPECT_EQ(back.GetColorIndex(), 1);
  EXPECT_THROW(view.AddSubdrawing(0, 0, u"missing.sd", 119, nullptr), COleDispatchException);

  CDVObjects objects(view.GetDispatchProperty5());
  // Seven objects from the file plus the rectangle and the marker; the failed AddSubdrawing must
  // leave nothing behind. The collection is live, so the same wrapper reads 7 again after the
  // deletions.
  EXPECT_EQ(objects.GetLongProperty1(), 9);
  frame.Erase();
  frame.Delete();
  marker.Erase();
  marker.Delete();
  marker.Delete();  // twice is harmless
  EXPECT_EQ(objects.GetLongProperty1(), 7);
}

TEST_F(DisplayControlTest, LiveValuesUpdateVariablesAndRaiseTheUpdateEvent) {
  CEventSink* sink = CEventSink::Create();
  int updates = 0, loaded = 0, errors = 0;
  QString errorWhere;
  sink->On(1, [&](CDispArgs&) { ++updates; });
  sink->On(7, [&](CDispArgs&) { ++loaded; });
  sink->On(9, [&](CDispArgs& a) {
    ++errors;
    errorWhere = a.String(4).qstr();
  });
  // Connected before the load, since the loaded event is raised during it and would otherwise be
  // missed.
  ASSERT_TRUE(sink->Advise(player.GetControlDispatch(), CDisplayControl::EventsIid()));
  LoadStation();
  EXPECT_EQ(loaded, 1);
  CDVView view = player.GetView();
  CDVVariable u = view.GetDataSources().Item(COleVariant(u"Process")).GetVariables().Item(COleVariant(u"Bay1_U"));
  EXPECT_DOUBLE_EQ(u.GetValue().ToDouble(), 112.5);
  source->Set(QStringLiteral("Bay1.Voltage"), 99.0);
  // The count is taken here and compared by difference, so updates raised by the load itself do
  // not matter.
  const int before = updates;
  EXPECT_TRUE(control->UpdateValues());
  EXPECT_EQ(updates, before + 1);
  EXPECT_DOUBLE_EQ(u.GetValue().ToDouble(), 99.0);
  EXPECT_FALSE(control->UpdateValues());  // nothing new

  // A failed load is reported twice, as an exception to the caller and as event 9 to the sinks,
  // whose argument 4 names the file.
  EXPECT_THROW(player.SetViewFile(Text(Fixtures() + QStringLiteral("/bad.v")).GetString()), COleDispatchException);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(errorWhere.endsWith(QStringLiteral("bad.v")));
  // The handlers refer to local variables of this test, while the player lives on until the
  // fixture is destroyed. The sink must be disconnected first so that no late event reaches them;
  // Release then gives back the reference from Create.
  sink->Unadvise();
  sink->Release();
}

// A source that reports new values gets them shown at once, not at the next poll; a second report within
// the update period waits for the period (the display never updates more often); without automatic update
// a report changes nothing.
TEST_F(DisplayControlTest, ASourceReportSchedulesTheUpdateNoMoreOftenThanThePeriod) {
  player.SetUpdatePeriod(3600000);  // no poll comes while the test runs
  LoadStation();
  CDVView view = player.GetView();
  CDVVariable u = view.GetDataSources().Item(COleVariant(u"Process")).GetVariables().Item(COleVariant(u"Bay1_U"));
  auto shows = [&](double value) { return u.GetValue().ToDouble() == value; };
  source->Set(QStringLiteral("Bay1.Voltage"), 99.0);
  CDisplayValueSources::NotifyChanged();
  EXPECT_TRUE(testenv::WaitFor([&] { return shows(99.0); }, 10000));
  source->Set(QStringLiteral("Bay1.Voltage"), 98.0);
  CDisplayValueSources::NotifyChanged();
  // The condition is never true, so this simply lets time pass in which a premature second update
  // could show itself.
  testenv::WaitFor([] { return false; }, 300);
  EXPECT_TRUE(shows(99.0)) << "updated again within the period";

  player.SetAutoUpdate(FALSE);
  player.SetViewFile(Text(Fixtures() + QStringLiteral("/station.v")).GetString());
  // The variable is fetched again because u belongs to the display that was just replaced. The new
  // one read 98 while loading, and that value has to stay when 97 is reported.
  CDVVariable reloaded = player.GetView().GetDataSources().Item(COleVariant(u"Process")).GetVariables().Item(
      COleVariant(u"Bay1_U"));
  source->Set(QStringLiteral("Bay1.Voltage"), 97.0);
  CDisplayValueSources::NotifyChanged();
  testenv::WaitFor([] { return false; }, 300);
  EXPECT_DOUBLE_EQ(reloaded.GetValue().ToDouble(), 98.0);
}

// The object click comes after the release, and only when the button went down and up over one object: the
// container sees its press and release first (a drag, band or pan ends there) and then the click.
TEST_F(DisplayControlTest, AnObjectIsClickedWhenTheButtonGoesUpOverTheObjectItWentDownOn) {
  LoadStation();
  CEventSink* sink = CEventSink::Create();
  std::vector<DISPID> order;
  QString clicked;
  short button = 0;
  POINT clickedAt{0, 0};
  // These are the standard control events: -605 is the button going down, -607 going up and -600
  // the click. Event 10 is the control's own object click, with button, x, y, object and name as
  // its arguments.
  sink->On(-605, [&](CDispArgs&) { order.push_back(-605); });
  sink->On(-607, [&](CDispArgs&) { order.push_back(-607); });
  sink->On(-600, [&](CDispArgs&) { order.push_back(-600); });
  sink->On(10, [&](CDispArgs& a) {
    order.push_back(10);
    button = a.Short(0);
    clickedAt = POINT{a.Long(1), a.Long(2)};
    EXPECT_NE(a.Dispatch(3), nullptr);
    clicked = a.String(4).qstr();
  });
  ASSERT_TRUE(sink->Advise(player.GetControlDispatch(), CDisplayControl::EventsIid()));
  auto at = [&](LONG wx, LONG wy) {
    LONG x = 0, y = 0;
    player.TransformPoint(wx, wy, 119, &x, &y, 100);
    return QPointF(x, y);
  };
  // Each case presses at the lamp's (3500, -500) and varies the button and the release point. The
  // first releases about 10 pixels away but still on the lamp, to tell the release position from
  // the press position; clickedButton 0 means that no object click is expected.
  const struct {
    const char* what;
    Qt::MouseButton button;
    QPointF release;
    std::vector<DISPID> order;
    short clickedButton;
  } cases[] = {
      {"left, up on the lamp", Qt::LeftButton, at(3700, -300), {-605, -607, -600, 10}, 1},
      {"right, up on the lamp", Qt::RightButton, at(3500, -500), {-605, -607, -600, 10}, 2},
      {"left, up on the frame around it", Qt::LeftButton, at(3500, 3000), {-605, -607, -600}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    order.clear();
    clicked.clear();
    button = 0;
    const QPointF press = at(3500, -500);
    QMouseEvent down(QEvent::MouseButtonPress, press, press, c.button, c.button, Qt::NoModifier);
    QApplication::sendEvent(control->Widget(), &down);
    // The press alone already sets the picked object, before it is known whether a click will
    // follow.
    EXPECT_EQ(player.GetPickedObject().GetBstrProperty1().qstr(), QStringLiteral("Lamp"));
    // Qt's button state on a release no longer includes the button being released, hence NoButton.
    QMouseEvent up(QEvent::MouseButtonRelease, c.release, c.release, c.button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control->Widget(), &up);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(button, c.clickedButton);
    if (c.clickedButton == 0) continue;
    EXPECT_EQ(clicked, QStringLiteral("Lamp"));
    EXPECT_EQ(clickedAt.x, static_cast<LONG>(c.release.x())) << "the click is where the button went up";
  }
  sink->Unadvise();
  sink->Release();
}

// Assistive tools find the display's objects by name, where the window shows them, and read what the display
// says: its text objects' texts are their descriptions and, together, the window's.
TEST_F(DisplayControlTest, AssistiveToolsSeeTheNamedObjectsWhereTheWindowShowsThem) {
  LoadStation();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(control->Widget());
  ASSERT_NE(window, nullptr);
  QStringList names;
  QStringList descriptions;
  for (int i = 0; i < window->childCount(); ++i) {
    names << window->child(i)->text(QAccessible::Name);
    descriptions << window->child(i)->text(QAccessible::Description);
  }
  // The names come in the same order as the objects in the display; the lamp is sixth, and because
  // accessibility children count from 0 its index below is 5.
  EXPECT_EQ(names, (QStringList{"Frame", "Title", "Busbar", "Bay1Breaker", "Bay1Voltage", "Lamp", "User"}));
  EXPECT_EQ(descriptions, (QStringList{"", "Station overview", "", "", "", "", ""}));
  EXPECT_EQ(window->text(QAccessible::Description), "Station overview");
  LONG x, y;
  player.TransformPoint(3500, -500, 119, &x, &y, 100);
  // childAt expects screen coordinates, so the pixel within the widget is converted first.
  const QPoint lamp = control->Widget()->mapToGlobal(QPoint(x, y));
  QAccessibleInterface* found = window->childAt(lamp.x(), lamp.y());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->text(QAccessible::Name), "Lamp") << "the topmost object there";
  EXPECT_EQ(window->indexOfChild(found), 5);
  EXPECT_EQ(found->parent(), window);

  // The window then shows world x from about -8000 to 0, and the lamp at 3500 lies to the right of
  // it. The interface obtained earlier stays in use and has to report the change itself.
  player.ZoomToArea(-8000, -5000, 0, 0, 119);  // the lamp leaves the window
  EXPECT_TRUE(found->rect().isEmpty());
  EXPECT_TRUE(found->state().invisible);
  // An empty name unloads the display. An assistive tool may still hold the lamp's interface, so
  // it must answer that it is no longer valid.
  player.SetViewFile(u"");
  EXPECT_FALSE(found->isValid()) << "gone with its display";
  EXPECT_EQ(window->childCount(), 0);
  EXPECT_EQ(window->text(QAccessible::Description), "") << "nothing said without a display";
}

TEST_F(DisplayControlTest, RendersTheStationToAPicture) {
  LoadStation();
  CDVView view = player.GetView();
  view.GetDataSources().Item(COleVariant(u"DisplayInfo")).GetVariables().Item(COleVariant(u"UserName"))
      .SetValue(COleVariant(u"operator"));
  const QImage image = control->RenderImage();
  ASSERT_EQ(image.size(), QSize(800, 600));
  // The closed breaker's rule colours the symbol red; the background stays black.
  LONG x, y;
  player.TransformPoint(-2000, 0, 119, &x, &y, 100);
  EXPECT_EQ(image.pixelColor(x, y), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 0));
  // The picture is kept in the output folder, where it can be looked at; being unable to write it
  // fails the test.
  EXPECT_TRUE(image.save(testenv::OutputFolder() + QStringLiteral("/display-station.png")));
}

}  // namespace
