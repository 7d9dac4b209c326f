// Tool pictures in the bar control substitute: set, read, copied by handle, carried to every instance, kept in
// layout files, shown on toolbars and menus.

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OlePicture.h"
#include "platform/ui/Picture.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarLayoutFile.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"

#include "support/IconFiles.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

using barctl::kToolSetPicture;
using barctl::kToolGetPicture;
using barctl::kToolClearPicture;
using barctl::kToolPictureHandle;

// A bar with the toolbar "tbMain" holding tool 7 ("tbOpen") and the menu "miFile" holding the same tool.
class BarPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_bar = CActiveBarControl::Create();
    AddBand(u"tbMain", 0);
    AddBand(u"miFile", 2);
    m_handles = platform::ui::LiveImageHandles();
  }
  void TearDown() override {
    m_bar->Release();
    EXPECT_EQ(platform::ui::LiveImageHandles(), m_handles);
  }
  void AddBand(const CString& name, LONG type) {
    CBarBand* band = CBarBand::Create();
    band->Set(141, COleVariant(name));
    band->Set(13, COleVariant(type));
    CBarTool* tool = CBarTool::Create(7, u"tbOpen");
    tool->Set(-518, COleVariant(u"Open"));
    m_bar->Bands()->Append(band)->Tools()->Append(tool);
    tool->Release();
    band->Release();
  }
  CBarTool* InBand(int band) { return m_bar->Bands()->Items()[static_cast<size_t>(band)]->Tools()->Items()[0]; }
  // Gives the tool a picture of `colour` in `state` through a picture object, as the program does.
  static void Give(CBarTool* tool, LONG state, const QColor& colour, int side = 16) {
    HICON icon = platform::ui::IconFromImage(testenv::SolidPicture(side, side, colour));
    PICTDESC desc;
    desc.picType = PICTYPE_ICON;
    desc.hicon = icon;
    IDispatch* picture = nullptr;
    ASSERT_EQ(OleCreatePictureIndirect(&desc, IID_IPictureDisp, FALSE, reinterpret_cast<void**>(&picture)), S_OK);
    const COleVariant none;
    COleDispatchDriver(tool, FALSE).InvokeHelper(kToolSetPicture, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                                 VTS_I4 VTS_DISPATCH VTS_VARIANT, state, picture,
                                                 static_cast<const VARIANT&>(none));
    picture->Release();
    DestroyIcon(icon);  // the tool keeps a copy of its own
  }
  static QColor Centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

  CActiveBarControl* m_bar = nullptr;
  int m_handles = 0;
};

TEST_F(BarPicturesTest, APictureIsTheToolsOwnCopyReadBackAsAnIconOrAMissingStateRaises) {
  CBarTool* tool = InBand(0);
  Give(tool, 0, Qt::red);
  EXPECT_EQ(Centre(tool->Picture(0)), QColor(Qt::red)) << "the giver's handle is gone, the picture stays";
  const COleDispatchDriver driver(tool, FALSE);
  LPDISPATCH picture = nullptr;
  driver.InvokeHelper(kToolGetPicture, DISPATCH_METHOD, VT_DISPATCH, &picture, VTS_I4, 0L);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(COlePicture::FromDispatch(picture)->Type(), PICTYPE_ICON);
  picture->Release();
  EXPECT_THROW(driver.InvokeHelper(kToolGetPicture, DISPATCH_METHOD, VT_DISPATCH, &picture, VTS_I4, 2L),
               COleDispatchException);
  EXPECT_THROW(driver.InvokeHelper(kToolSetPicture, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH, 0L,
                                   static_cast<IDispatch*>(m_bar)),
               COleDispatchException)
      << "only pictures";
  driver.InvokeHelper(kToolClearPicture, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 0L);
  EXPECT_TRUE(tool->Picture(0).isNull());
}

TEST_F(BarPicturesTest, PictureHandlesAreNewBitmapsForTheCallerAndCopyBetweenTools) {
  Give(InBand(0), 1, Qt::blue);
  const COleDispatchDriver source(InBand(0), FALSE);
  LONG handle = 0;
  source.InvokeHelper(kToolPictureHandle, DISPATCH_PROPERTYGET, VT_I4, &handle, VTS_I4, 1L);
  auto* bitmap = reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(handle)));
  EXPECT_EQ(Centre(platform::ui::ImageOfHandle(bitmap)), QColor(Qt::blue));
  COleDispatchDriver(InBand(1), FALSE).InvokeHelper(kToolPictureHandle, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr,
                                                      VTS_I4 VTS_I4, 1L, handle);
  EXPECT_TRUE(DeleteObject(bitmap)) << "the caller owns and deletes the handle";
  EXPECT_EQ(Centre(InBand(1)->Picture(1)), QColor(Qt::blue));
  EXPECT_EQ(InBand(1)->PictureType(1), PICTYPE_BITMAP);
  EXPECT_THROW(source.InvokeHelper(kToolPictureHandle, DISPATCH_PROPERTYGET, VT_I4, &handle, VTS_I4, 3L),
               COleDispatchException);
}

TEST_F(BarPicturesTest, ApplyToAllCarriesThePicturesToEveryInstance) {
  Give(InBand(0), 0, Qt::green);
  Give(InBand(0), 3, Qt::gray);
  COleDispatchDriver(m_bar, FALSE).InvokeHelper(407, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH,
                                                static_cast<IDispatch*>(InBand(0)));
  EXPECT_EQ(Centre(InBand(1)->Picture(0)), QColor(Qt::green));
  EXPECT_EQ(Centre(InBand(1)->Picture(3)), QColor(Qt::gray));
}

// The bar's own tool, read from a layout and never drawn, is applied to its copies again and again (the
// program does so at every display opened). A copy that drew the same picture keeps the image it drew, so
// that its button keeps its icon: a new image each time is a new icon, and Qt's pixmap cache keeps an entry
// for every icon drawn. A different picture applied is shown.
TEST_F(BarPicturesTest, ApplyingTheSameUndrawnPictureAgainKeepsTheIconShown) {
  Give(InBand(0), 0, Qt::red);
  Give(InBand(0), 3, Qt::gray);
  CBarTool* own = InBand(0)->Clone();
  m_bar->Tools()->Append(own);
  own->Release();
  m_bar->LoadLayoutData(CBarLayoutFile::Write(CBarLayoutFile::Kind::Layout, m_bar->Bands(), m_bar->Tools(), {}, {}));
  QWidget host;
  host.resize(600, 300);
  CBarWidget* widget = m_bar->CreateWidget(&host);
  host.show();
  widget->Rebuild();
  ASSERT_EQ(widget->ToolBars().size(), 1u);
  const auto shownIcon = [&] {
    for (QAction* action : widget->ToolBars()[0]->actions()) {
      if (action->objectName() == "tbOpen") return action->icon();
    }
    return QIcon();
  };
  const QIcon before = shownIcon();
  ASSERT_FALSE(before.isNull());
  const auto applyOwnTool = [&] {
    CBarTool* tool = m_bar->Tools()->FindById(7);
    COleDispatchDriver(m_bar, FALSE)
        .InvokeHelper(407, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, static_cast<IDispatch*>(tool));
    QApplication::processEvents();
    widget->Refresh();
  };
  for (int i = 0; i < 3; ++i) applyOwnTool();
  EXPECT_EQ(shownIcon().cacheKey(), before.cacheKey());
  EXPECT_EQ(Centre(InBand(0)->Picture(3)), QColor(Qt::gray));

  // The bar's tool with another picture, undrawn as a layout file gives it.
  Give(InBand(1), 0, Qt::blue);
  CBarLayoutFile::Write(CBarLayoutFile::Kind::Layout, m_bar->Bands(), m_bar->Tools(), {}, {});
  m_bar->Tools()->FindById(7)->SetEncodedPicture(0, PICTYPE_ICON, QSize(16, 16), InBand(1)->CachedPictureData(0));
  applyOwnTool();
  EXPECT_EQ(Centre(shownIcon().pixmap(16).toImage()), QColor(Qt::blue));
}

TEST_F(BarPicturesTest, LayoutFilesKeepThePicturesAndRefuseADamagedOne) {
  Give(InBand(0), 0, Qt::red, 24);
  Give(InBand(0), 1, Qt::blue, 24);
  const QByteArray data = CBarLayoutFile::Write(CBarLayoutFile::Kind::Layout, m_bar->Bands(), m_bar->Tools(), {}, {});
  CBarLayoutFile file;
  QString error;
  ASSERT_TRUE(file.Read(data, CBarLayoutFile::Kind::Layout, &error)) << error.toStdString();
  CBarTool* read = file.Bands()->Items()[0]->Tools()->Items()[0];
  EXPECT_EQ(read->Picture(0).size(), QSize(24, 24));
  EXPECT_EQ(Centre(read->Picture(1)), QColor(Qt::blue));
  EXPECT_EQ(read->PictureType(0), PICTYPE_ICON);
  EXPECT_TRUE(read->Picture(2).isNull());
  EXPECT_EQ(CBarLayoutFile::Write(CBarLayoutFile::Kind::Layout, file.Bands(), file.Tools(), {}, {}), data)
      << "a picture read is written back byte for byte";

  // Read and written again before anything drew it, a picture is the same too.
  CBarLayoutFile undrawn;
  ASSERT_TRUE(undrawn.Read(data, CBarLayoutFile::Kind::Layout, &error)) << error.toStdString();
  EXPECT_EQ(CBarLayoutFile::Write(CBarLayoutFile::Kind::Layout, undrawn.Bands(), undrawn.Tools(), {}, {}), data);

  // A damaged picture record (its checksum made right again) is refused with the whole file, though the
  // picture itself is only made when it is drawn.
  const qsizetype at = data.indexOf("tpic\t0\t3\t24\t24\t") + 17;
  const QByteArray record = data.mid(at, data.indexOf('\n', at) - at);
  const QByteArray pixels(24 * 24 * 4, '\x7f');
  QByteArray truncated = QByteArray::fromBase64(record);
  truncated.chop(6);
  QByteArray tooLong = qCompress(pixels + "more");
  tooLong.replace(0, 4, qCompress(pixels).left(4));  // the stored size says 24 x 24
  QByteArray garbled = QByteArray::fromBase64(record);
  garbled[8] = static_cast<char>(garbled[8] ^ 0x55);
  const QByteArray cases[] = {"!!" + record, truncated.toBase64(), tooLong.toBase64(),
                              qCompress(QByteArray(24 * 23 * 4, '\x7f')).toBase64(), garbled.toBase64()};
  for (const QByteArray& bad : cases) {
    QByteArray damaged = data.left(data.lastIndexOf("end\t"));
    damaged.replace(record, bad);
    damaged += "end\t2\t2\t" + QByteArray::number(CBarLayoutFile::Checksum(damaged), 16).rightJustified(8, '0') + "\n";
    EXPECT_FALSE(file.Read(damaged, CBarLayoutFile::Kind::Layout, &error)) << bad.left(20).toStdString();
    EXPECT_TRUE(error.contains("picture")) << error.toStdString();
  }
}

TEST_F(BarPicturesTest, ToolbarButtonsShowTheirPictureUnlessTextOnly) {
  QWidget host;
  host.resize(600, 300);
  Give(InBand(0), 0, Qt::red);
  CBarBand* toolbar = m_bar->Bands()->Items()[0];
  CBarTool* textOnly = CBarTool::Create(8, u"tbText");
  textOnly->Set(-518, COleVariant(u"Text"));
  textOnly->Set(27, COleVariant(1L));
  toolbar->Tools()->Append(textOnly);
  textOnly->Release();
  Give(textOnly, 0, Qt::red);
  CBarWidget* widget = m_bar->CreateWidget(&host);
  host.show();
  widget->Rebuild();
  ASSERT_EQ(widget->ToolBars().size(), 1u);
  const QList<QToolButton*> open = widget->ToolBars()[0]->findChildren<QToolButton*>();
  QToolButton* pictured = nullptr;
  QToolButton* text = nullptr;
  for (QToolButton* button : open) {
    if (button->defaultAction() && button->defaultAction()->objectName() == "tbOpen") pictured = button;
    if (button->defaultAction() && button->defaultAction()->objectName() == "tbText") text = button;
  }
  ASSERT_NE(pictured, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(pictured->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_FALSE(pictured->icon().isNull());
  EXPECT_EQ(text->toolButtonStyle(), Qt::ToolButtonTextOnly) << "style 1 is text only";
}

}  // namespace
