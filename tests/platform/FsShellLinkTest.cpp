// Shell link files: our own round trip, and links as the other platform writes them.

#include "platform/fs/FileApi.h"
#include "platform/fs/PathMap.h"
#include "platform/fs/ShellLink.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using platform::fs::ShellLink;

// Builds shell link files byte by byte, low byte first, so that ShellLink's reader is checked
// against bytes its own writer did not make. A link is a header, then an item-id list, link info,
// counted strings and extra data, where flags in the header tell which of the optional parts
// follow. The tests feed such bytes to FromBytes, whole or damaged, and also save and load links
// through a C: drive mapped to a scratch folder.
void U16(QByteArray& b, unsigned v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
// The low half goes first, so 0x4C becomes the bytes 4C 00 00 00.
void U32(QByteArray& b, unsigned v) {
  U16(b, v & 0xFFFF);
  U16(b, v >> 16);
}
// The count is in UTF-16 units, not bytes, and no terminator follows.
void Counted(QByteArray& b, const QString& s) {
  U16(b, unsigned(s.size()));
  for (QChar c : s) U16(b, c.unicode());
}
// The casts keep bytes from 0x80 up from being sign-extended into the higher bits. The caller
// makes sure that four bytes are there.
unsigned ReadU32(const QByteArray& b, int at) {
  return unsigned(uchar(b[at])) | unsigned(uchar(b[at + 1])) << 8 | unsigned(uchar(b[at + 2])) << 16 |
         unsigned(uchar(b[at + 3])) << 24;
}

// The id holds zero bytes, so its length of 16 is always passed along; read as a C string it would
// end after three bytes.
const char kClsid[] = "\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46";

// The fields add up to 76 bytes, the 0x4C written first. The flags land at offset 4 + 16 + 4 - 4 =
// 20 and the target's size at offset 52, where the saved link is checked.
QByteArray Header(unsigned flags) {
  QByteArray b;
  U32(b, 0x4C);
  b.append(kClsid, 16);
  U32(b, flags);
  U32(b, 0x20);  // archive
  // Six 32-bit words make up three 8-byte times.
  for (int i = 0; i < 6; ++i) U32(b, 0x01D0A0B0 + i);
  U32(b, 1234);
  U32(b, 0);
  U32(b, 1);
  U16(b, 0);
  U16(b, 0);
  U32(b, 0);
  U32(b, 0);
  return b;
}

// An item-id list of two opaque items, as a desktop link carries it.
QByteArray IdList() {
  // Each item's size counts its own two bytes: 0x14 is 2 + 0x12 and 0x19 is 2 + 0x17. With the
  // closing zero the items take 20 + 25 + 2 = 47 bytes.
  QByteArray items;
  U16(items, 0x14);
  items.append(QByteArray(0x12, '\x1F'));
  U16(items, 0x19);
  items.append(QByteArray(0x17, '\x31'));
  U16(items, 0);
  QByteArray b;
  U16(b, unsigned(items.size()));
  return b + items;
}

// Link info with an 8-bit local base path and common path suffix, header size 0x1C (no UTF-16 fields).
QByteArray LocalLinkInfo(const QByteArray& base, const QByteArray& suffix) {
  // The volume block is 16 bytes of numbers and "DATA" with its zero: 21, or 0x15. The label
  // starts at 0x10.
  QByteArray volume;
  U32(volume, 0x15);
  U32(volume, 3);
  U32(volume, 0x1234ABCD);
  U32(volume, 0x10);
  volume.append("DATA", 5);
  // Offsets count from the start of the link info. For the base "C:\Displays\" (12 characters) the
  // volume is at 28, the base at 28 + 21 = 49 and the suffix at 49 + 12 + 1 = 62.
  const unsigned volumeAt = 0x1C, baseAt = volumeAt + unsigned(volume.size());
  const unsigned suffixAt = baseAt + unsigned(base.size()) + 1;
  const unsigned size = suffixAt + unsigned(suffix.size()) + 1;
  QByteArray b;
  for (unsigned v : {size, 0x1Cu, 1u, volumeAt, baseAt, 0u, suffixAt}) U32(b, v);
  b += volume;
  // One byte more than the size copies the zero that QByteArray keeps after its data.
  b.append(base.constData(), base.size() + 1);
  b.append(suffix.constData(), suffix.size() + 1);
  return b;
}

// The flag is 2 instead of 1, and the volume and base offsets are 0 because a share takes their
// place. For "\\server\share" the share block takes 20 + 14 + 1 = 35 bytes, so the suffix starts
// at 28 + 35 = 63.
QByteArray NetworkLinkInfo(const QByteArray& netName, const QByteArray& suffix) {
  QByteArray net;
  const unsigned netSize = 0x14 + unsigned(netName.size()) + 1;
  for (unsigned v : {netSize, 2u, 0x14u, 0u, 0x20000u}) U32(net, v);
  net.append(netName.constData(), netName.size() + 1);
  const unsigned netAt = 0x1C, suffixAt = netAt + netSize, size = suffixAt + unsigned(suffix.size()) + 1;
  QByteArray b;
  for (unsigned v : {size, 0x1Cu, 2u, 0u, 0u, netAt, suffixAt}) U32(b, v);
  b += net;
  b.append(suffix.constData(), suffix.size() + 1);
  return b;
}

// The block's size counts its two leading words: 8 + 0x58 = 0x60. The closing zero ends the list
// of blocks.
QByteArray ExtraData() {
  QByteArray b;
  U32(b, 0x60);
  U32(b, 0xA0000003);
  b.append(QByteArray(0x58, '\0'));
  U32(b, 0);
  return b;
}

// A link to C:\Displays\Area 1\main.v as the other platform's shell writes it.
QByteArray ForeignLink(int* stringsEnd = nullptr) {
  // The flags promise an id list, link info, a name, a relative path, a working folder and UTF-16
  // text; the parts have to follow in just this order.
  QByteArray b = Header(0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x80);
  b += IdList();
  b += LocalLinkInfo("C:\\Displays\\", "Area 1\\main.v");
  Counted(b, "Main overview");
  Counted(b, "..\\Displays\\Area 1\\main.v");
  Counted(b, "C:\\Displays\\Area 1");
  // Up to here every byte is needed to read the link; the extra data after it is not.
  if (stringsEnd) *stringsEnd = b.size();
  return b + ExtraData();
}

class FsShellLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = testenv::NewScratchFolder("lnk");
    platform::fs::SetDrive(u'C', m_root);
    QDir().mkpath(m_root + "/links");
  }
  QString m_root;
};

TEST_F(FsShellLinkTest, SavedLinkLoadsWithTargetAndDescription) {
  QDir().mkpath(m_root + "/pict");
  QFile target(m_root + "/pict/Main.v");
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.write("12345");
  // Closed before the link is saved, because Save takes the target's size from the file and
  // buffered bytes would not count yet.
  target.close();

  ShellLink out;
  out.SetPath(u"C:\\pict\\Main.v");
  out.SetDescription(u"Main display");
  ASSERT_EQ(out.Save(u"C:\\links\\main.lnk"), S_OK);
  EXPECT_EQ(out.GetCurFile(), CString(u"C:\\links\\main.lnk"));

  ShellLink in;
  ASSERT_EQ(in.Load(u"C:\\LINKS\\main.lnk"), S_OK);
  CString path, description;
  EXPECT_EQ(in.GetPath(path), S_OK);
  in.GetDescription(description);
  EXPECT_EQ(path, CString(u"C:\\pict\\Main.v"));
  EXPECT_EQ(description, CString(u"Main display"));
  EXPECT_EQ(in.Resolve(SLR_NO_UI | SLR_NOUPDATE | SLR_NOSEARCH), S_OK);

  QFile file(m_root + "/links/main.lnk");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(ReadU32(bytes, 0), 0x4Cu);
  EXPECT_EQ(bytes.mid(4, 16), QByteArray(kClsid, 16));
  EXPECT_EQ(ReadU32(bytes, 20), 0x2u | 0x4u | 0x80u);  // link info, name, unicode
  EXPECT_EQ(ReadU32(bytes, 52), 5u);                    // target size taken from the file
}

TEST_F(FsShellLinkTest, TextOutsideEightBitSurvivesAndNoDescriptionMeansNoName) {
  ShellLink out;
  // The target need not exist for the bytes to be made. The Greek letter has no place in a Western
  // 8-bit set, so it survives only as UTF-16.
  out.SetPath(u"C:\\pict\\\u03A9mega \u00FCber.v");
  const QByteArray bytes = out.ToBytes();
  EXPECT_EQ(ReadU32(bytes, 20), 0x2u | 0x80u);
  ShellLink in;
  ASSERT_TRUE(in.FromBytes(bytes));
  // Preset so that a link without a name is seen to clear the text.
  CString path, description(u"untouched");
  in.GetPath(path);
  in.GetDescription(description);
  EXPECT_EQ(path, CString(u"C:\\pict\\\u03A9mega \u00FCber.v"));
  EXPECT_TRUE(description.IsEmpty());
}

TEST_F(FsShellLinkTest, ReadsLinksOfTheOtherPlatform) {
  ShellLink link;
  ASSERT_TRUE(link.FromBytes(ForeignLink()));
  CString path, description;
  link.GetPath(path);
  link.GetDescription(description);
  // The path is the base and the suffix from the link info put together.
  EXPECT_EQ(path, CString(u"C:\\Displays\\Area 1\\main.v"));
  EXPECT_EQ(description, CString(u"Main overview"));

  // The same written with 8-bit strings.
  QByteArray ansi = Header(0x2 | 0x4);
  // Without the 0x80 flag strings are 8-bit: the count 4 is followed by four bytes, and C4 is read
  // as U+00C4.
  ansi += LocalLinkInfo("C:\\Bilder\\\xC4nderung.v", "");
  U16(ansi, 4);
  ansi.append("Info");
  U32(ansi, 0);
  ASSERT_TRUE(link.FromBytes(ansi));
  link.GetPath(path);
  link.GetDescription(description);
  EXPECT_EQ(path, CString(u"C:\\Bilder\\\u00C4nderung.v"));
  EXPECT_EQ(description, CString(u"Info"));
}

TEST_F(FsShellLinkTest, NetworkTargetsHaveNoMapping) {
  QByteArray b = Header(0x2 | 0x80);
  // Neither part has a backslash where they meet, so the reader has to put one between the share
  // and the suffix.
  b += NetworkLinkInfo("\\\\server\\share", "pict\\x.v");
  U32(b, 0);
  ShellLink link;
  ASSERT_TRUE(link.FromBytes(b));
  CString path;
  link.GetPath(path);
  EXPECT_EQ(path, CString(u"\\\\server\\share\\pict\\x.v"));
  EXPECT_FALSE(platform::fs::HasMapping(path));
}

TEST_F(FsShellLinkTest, DamagedBytesAreRefusedAndChangeNothing) {
  int stringsEnd = 0;
  const QByteArray good = ForeignLink(&stringsEnd);
  ShellLink link;
  link.SetPath(u"C:\\before.v");
  link.SetDescription(u"before");
  // Tries each length short of the end of the strings, so a cut inside any part, or between two,
  // has to be noticed.
  for (int size = 0; size < stringsEnd; ++size)
    EXPECT_FALSE(link.FromBytes(good.left(size))) << "accepted a link cut at " << size;

  QByteArray wrongClass = good;
  // The class id takes bytes 4 to 19, so this damages its second byte.
  wrongClass[5] = '\x55';
  EXPECT_FALSE(link.FromBytes(wrongClass));
  QByteArray hugeIdList = good;
  // The id list's size stands right after the header; FFFF claims 65535 bytes, far more than the
  // link has.
  hugeIdList[0x4C] = '\xFF';
  hugeIdList[0x4D] = '\xFF';
  EXPECT_FALSE(link.FromBytes(hugeIdList));
  QByteArray badOffset = good;
  // Skips the header, the two size bytes and the 47 bytes of items: 76 + 2 + 47 = 125. One byte of
  // the size is enough because it is below 256.
  const int infoAt = 0x4C + 2 + int(uchar(good[0x4C]));
  // The word at 16 is the offset of the base path, which now points far beyond the end.
  for (int i = 0; i < 4; ++i) badOffset[infoAt + 16 + i] = '\x7F';
  EXPECT_FALSE(link.FromBytes(badOffset));

  CString path, description;
  link.GetPath(path);
  link.GetDescription(description);
  EXPECT_EQ(path, CString(u"C:\\before.v"));
  EXPECT_EQ(description, CString(u"before"));
}

TEST_F(FsShellLinkTest, LoadFailuresKeepTheObject) {
  ShellLink link;
  EXPECT_TRUE(FAILED(link.Load(u"C:\\links\\missing.lnk")));
  QFile junk(m_root + "/links/junk.lnk");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a link at all, just text");
  junk.close();
  EXPECT_TRUE(FAILED(link.Load(u"C:\\links\\junk.lnk")));
  // A failed load does not take over the name of the file it tried.
  EXPECT_TRUE(link.GetCurFile().IsEmpty());
  // No load succeeded and no path was set, so there is no target to resolve.
  EXPECT_EQ(link.Resolve(SLR_NO_UI), E_FAIL);
  EXPECT_TRUE(FAILED(link.Save(u"C:\\nofolder\\x.lnk")));
  EXPECT_TRUE(FAILED(link.Save(u"\\\\server\\share\\x.lnk")));
}

}  // namespace
