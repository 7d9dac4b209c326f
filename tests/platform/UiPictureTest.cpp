// Pictures by handle: icon files loaded at an exact size (the entry of that size, else the closest one
// scaled), the mask and colour bitmaps of an icon, freed handles, and picture objects over them.

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OlePicture.h"
#include "platform/core/LastError.h"
#include "platform/ui/Picture.h"

#include "support/IconFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Loads icons by handle from a file written afresh for each test and looks at the pixels behind
// the handles. Each size in the file has its own colour, so a pixel tells which entry was used.
// The number of live handles is taken before a test and compared after it, so a test must free
// everything it obtains, including bitmaps handed out by other calls.
class UiPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = testenv::NewScratchFolder("pictures");
    m_handlesBefore = platform::ui::LiveImageHandles();
    // Three sizes of three colours: the entry taken shows by its colour.
    ASSERT_TRUE(testenv::WriteIconFile(Path("Open.ico"), {testenv::SolidPicture(16, 16, Qt::red),
                                                          testenv::SolidPicture(24, 24, Qt::green),
                                                          testenv::SolidPicture(32, 32, Qt::blue)}));
  }
  void TearDown() override { EXPECT_EQ(platform::ui::LiveImageHandles(), m_handlesBefore) << "a handle was not freed"; }
  QString Path(const QString& name) const { return m_folder + "/" + name; }
  // Gives null on failure; otherwise the caller has to free the icon with DestroyIcon.
  static HICON Load(const QString& path, int cx, int cy) {
    return static_cast<HICON>(LoadImage(nullptr, CString(path), IMAGE_ICON, cx, cy, LR_LOADFROMFILE));
  }

  QString m_folder;
  int m_handlesBefore = 0;
};

TEST_F(UiPictureTest, AnIconIsLoadedAtExactlyTheAskedSize) {
  const struct {
    int side;
    QColor colour;
  } cases[] = {{16, Qt::red}, {24, Qt::green}, {32, Qt::blue}, {20, Qt::green}, {48, Qt::blue}};
  for (const auto& c : cases) {
    HICON icon = Load(Path("Open.ico"), c.side, c.side);
    ASSERT_NE(icon, nullptr) << c.side;
    const QImage image = platform::ui::ImageOfHandle(icon);
    EXPECT_EQ(image.size(), QSize(c.side, c.side));
    EXPECT_EQ(image.pixelColor(c.side / 2, c.side / 2), c.colour) << "the entry of that size, else the next larger";
    if (c.side == 16 || c.side == 32) {
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "transparency is kept";
    }
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon)) << "a freed handle names nothing";
  }
  // Width and height are honoured separately, even where no entry has that shape.
  HICON logo = Load(Path("Open.ico"), 32, 16);
  EXPECT_EQ(platform::ui::ImageOfHandle(logo).size(), QSize(32, 16));
  DestroyIcon(logo);
}

TEST_F(UiPictureTest, MissingAndBrokenFilesGiveNoHandleAndTheReason) {
  // Cleared so that the code read below can only come from this load.
  SetLastError(0);
  EXPECT_EQ(Load(Path("Missing.ico"), 16, 16), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  QFile broken(Path("Broken.ico"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not an icon at all");
  broken.close();
  EXPECT_EQ(Load(Path("Broken.ico"), 16, 16), nullptr);
  // The exact code is left open; it only has to differ from that of a missing file, so a caller
  // can tell the two apart.
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(LoadImage(nullptr, CString(Path("Open.ico")), IMAGE_ICON, 16, 16, 0), nullptr) << "only files are read";
}

TEST_F(UiPictureTest, AnIconGivesItsColourAndMaskBitmaps) {
  HICON icon = Load(Path("Open.ico"), 16, 16);
  ICONINFO info;
  // Hands out two new bitmaps that belong to the caller and are freed apart from the icon.
  ASSERT_TRUE(GetIconInfo(icon, &info));
  const QImage mask = platform::ui::ImageOfHandle(info.hbmMask);
  EXPECT_EQ(mask.pixelIndex(0, 0), 1) << "transparent";
  EXPECT_EQ(mask.pixelIndex(8, 8), 0) << "drawn";
  const QImage picture = platform::ui::ImageOfHandle(icon);
  // Only an alpha of exactly 0 counts as transparent in the mask; a pixel with alpha 1 would
  // already count as drawn.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(mask.pixelIndex(x, y), qAlpha(picture.pixel(x, y)) == 0 ? 1 : 0) << x << "," << y;
  EXPECT_EQ(platform::ui::ImageOfHandle(info.hbmColor).pixelColor(8, 8), QColor(Qt::red));
  EXPECT_TRUE(DeleteObject(info.hbmMask));
  EXPECT_TRUE(DeleteObject(info.hbmColor));
  // The refused call must leave the icon usable, since it is drawn on the next line.
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HBITMAP>(icon))) << "an icon is no bitmap";
  HBITMAP stretched = platform::ui::DrawIconOnBitmap(icon, 24, 24);
  EXPECT_EQ(platform::ui::ImageOfHandle(stretched).size(), QSize(24, 24));
  DeleteObject(stretched);
  DestroyIcon(icon);
}

// Pictures read from a file are kept while the file stays as it was: one written again is read again.
TEST_F(UiPictureTest, AnIconFileWrittenAgainIsReadAgain) {
  // The path stays the same while the content changes. Red equals the 16 entry from SetUp, so it
  // is yellow and cyan that would show a stale picture.
  for (const QColor colour : {QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::cyan)}) {
    ASSERT_TRUE(testenv::WriteIconFile(Path("Open.ico"), {testenv::SolidPicture(16, 16, colour)}));
    // The first load follows the rewrite; the second finds the file unchanged and must give the
    // same colour.
    for (int again = 0; again < 2; ++again) {
      HICON icon = Load(Path("Open.ico"), 16, 16);
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(platform::ui::ImageOfHandle(icon).pixelColor(8, 8), colour);
      DestroyIcon(icon);
    }
  }
}

TEST_F(UiPictureTest, APictureObjectAnswersTypeAndHandleAndFreesOnlyWhatItOwns) {
  HICON icon = Load(Path("Open.ico"), 16, 16);
  PICTDESC desc;
  desc.picType = PICTYPE_ICON;
  desc.hicon = icon;
  IDispatch* borrowed = nullptr;
  // FALSE leaves the icon with the caller, so releasing the picture must not free it.
  ASSERT_EQ(OleCreatePictureIndirect(&desc, IID_IPictureDisp, FALSE, reinterpret_cast<void**>(&borrowed)), S_OK);
  IDispatch* asPicture = nullptr;
  ASSERT_EQ(borrowed->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&asPicture)), S_OK);
  // The driver takes over the reference that QueryInterface added. ReleaseDispatch gives up that
  // one and borrowed->Release the first, so both are needed for the object to go.
  COleDispatchDriver driver(asPicture);
  short type = 0;
  LONG handle = 0;
  driver.GetProperty(COlePicture::kType, VT_I2, &type);
  driver.GetProperty(COlePicture::kHandle, VT_I4, &handle);
  EXPECT_EQ(type, PICTYPE_ICON);
  // The property is a 32-bit signed LONG, so this holds only while handle values fit in its
  // positive range.
  EXPECT_EQ(static_cast<std::uintptr_t>(handle), reinterpret_cast<std::uintptr_t>(icon));
  driver.ReleaseDispatch();
  borrowed->Release();
  EXPECT_FALSE(platform::ui::ImageOfHandle(icon).isNull()) << "a picture made without ownership leaves the handle";

  desc.picType = PICTYPE_BITMAP;
  // A bitmap of its own for the owning picture, made from the icon's image. The picture frees it
  // on release, so no DeleteObject follows.
  desc.hbitmap = platform::ui::BitmapFromImage(platform::ui::ImageOfHandle(icon));
  IDispatch* owning = nullptr;
  ASSERT_EQ(OleCreatePictureIndirect(&desc, IID_IDispatch, TRUE, reinterpret_cast<void**>(&owning)), S_OK);
  owning->Release();
  EXPECT_TRUE(platform::ui::ImageOfHandle(desc.hbitmap).isNull()) << "an owning picture frees its handle";
  DestroyIcon(icon);

  IDispatch* none = nullptr;
  // picType is still PICTYPE_BITMAP here, so the null bitmap handle is what gets refused.
  desc.hbitmap = nullptr;
  EXPECT_EQ(OleCreatePictureIndirect(&desc, IID_IDispatch, TRUE, reinterpret_cast<void**>(&none)), E_INVALIDARG);
}

}  // namespace
