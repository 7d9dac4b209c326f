#pragma once
// Shared by the command bar tests: small layouts written as layout-file text, and a host that gives a
// CActBarHelper its main bar in an offscreen frame on a scratch drive C:, with message boxes recorded
// instead of shown.
//
//   LayoutText layout;
//   layout.Band("Menu Bar", 1).Tool(35555, "miMain", "miMain");
//   BarHost host;
//   host.LoadText(layout.Text());

#include "commandbar/ActBarHelper.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "substitutes/bar/BarControlFactory.h"
#include "substitutes/bar/BarLayoutFile.h"

#include "support/InstallFixture.h"
#include "support/TestEnv.h"

#include <QFile>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace bartest {

// The program's own English string table, loaded once per test program.
inline void LoadEnglishTexts() {
  static std::unique_ptr<CNLSResourceLoader> loader;
  if (loader) return;
  const QString folder = testenv::NewScratchFolder("program");
  QFile::link(testenv::SelfPath(), folder + "/corvane");
  loader = std::make_unique<CNLSResourceLoader>(CString(folder + "/corvane"));
  loader->LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
}

// A layout file built band by band; Text() adds the end record (counts and checksum).
class LayoutText {
 public:
  // A top-level band (childOfLast: a child band of the last top-level band).
  LayoutText& Band(const QString& name, int type, int flags = 127, const QString& caption = QString(),
                   bool childOfLast = false) {
    m_body += QString("band\t%1\n").arg(childOfLast ? 1 : 0);
    m_body += "bp\t141\tstr\t" + name + "\n";
    m_body += QString("bp\t13\ti4\t%1\n").arg(type);
    m_body += QString("bp\t1\ti4\t%1\n").arg(flags);
    m_body += "bp\t-518\tstr\t" + (caption.isEmpty() ? name : caption) + "\n";
    ++m_bands;
    return *this;
  }
  LayoutText& Child(const QString& name, int type, int flags = 127) { return Band(name, type, flags, name, true); }
  // A tool of the last band, or of the bar's own collection with bar set.
  LayoutText& Tool(long id, const QString& name, const QString& subBand = QString(), const QString& text = QString(),
                   int controlType = 0, bool bar = false) {
    m_body += bar ? "tool\tbar\n" : "tool\tband\n";
    m_body += QString("tp\t19\ti4\t%1\n").arg(id);
    m_body += "tp\t20\tstr\t" + name + "\n";
    m_body += "tp\t-518\tstr\t" + name + "\n";
    m_body += QString("tp\t31\ti4\t%1\n").arg(controlType);
    if (!subBand.isEmpty()) m_body += "tp\t35\tstr\t" + subBand + "\n";
    if (!text.isEmpty()) m_body += "tp\t100\tstr\t" + text + "\n";
    ++m_tools;
    return *this;
  }
  LayoutText& BarTool(long id, const QString& name, const QString& text = QString()) {
    return Tool(id, name, QString(), text, 0, true);
  }
  // A further property of the last band or tool ("i4", "str", "bool" ...), e.g. its tag: BandProp(178, "str", ...).
  LayoutText& BandProp(int dispid, const QString& type, const QString& value) {
    m_body += QString("bp\t%1\t%2\t%3\n").arg(dispid).arg(type, value);
    return *this;
  }
  LayoutText& ToolProp(int dispid, const QString& type, const QString& value) {
    m_body += QString("tp\t%1\t%2\t%3\n").arg(dispid).arg(type, value);
    return *this;
  }
  QByteArray Text() const {
    const QByteArray body = "CORVANE-BAR-LAYOUT\t1\tlayout\n" + m_body.toUtf8();
    const QByteArray crc = QByteArray::number(CBarLayoutFile::Checksum(body), 16).rightJustified(8, '0');
    return body + "end\t" + QByteArray::number(m_bands) + '\t' + QByteArray::number(m_tools) + '\t' + crc + '\n';
  }

 private:
  QString m_body;
  int m_bands = 0;
  int m_tools = 0;
};

// The bar's information tool carrying `text` (a layout needs it for its version entries).
inline LayoutText& WithInfoTool(LayoutText& layout, const QString& text) {
  layout.Band("tbViewInfo", 0, 639).Tool(35607, "tbViewInfoField", QString(), text, 4);
  return layout.BarTool(35607, "tbViewInfoField", text);
}

// Message boxes answered with OK and kept for the test to look at.
class MessageBoxes {
 public:
  MessageBoxes() {
    platform::ui::ClearShownMessageBoxes();
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  }
  ~MessageBoxes() { platform::ui::SetMessageBoxAnswerer({}); }
  QStringList Texts() const {
    QStringList texts;
    for (const auto& box : platform::ui::ShownMessageBoxes()) texts << box.text.qstr();
    return texts;
  }
  void Clear() { platform::ui::ClearShownMessageBoxes(); }
};

// A frame on a scratch drive C: with a CActBarHelper whose main bar is created and whose finders point at it.
class BarHost {
 public:
  explicit BarHost(const QString& hint = QStringLiteral("bar")) : install(hint) {
    LoadEnglishTexts();
    RegisterBarControlFactories();
    RECT rect{0, 0, 1024, 700};
    created = frame.Create(nullptr, u"Bar test", WS_OVERLAPPEDWINDOW, rect, nullptr, 0) &&
              helper.CreateActBarControl(&frame, nullptr, TRUE);
    helper.m_pActiveBar = helper.GetActBarPtr();
    helper.m_toolInitializations.m_pActiveBar = helper.GetActBarPtr();
    helper.m_dwSavingLayoutMutexWait = 2000;
  }
  ~BarHost() {
    if (helper.GetActBarPtr()->GetSafeHwnd()) helper.GetActBarPtr()->DestroyWindow();
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
  }
  // Writes the layout under a program path and loads it into the main bar (or `bar`).
  bool LoadText(const QByteArray& text, CActiveBar3* bar = nullptr,
                const CString& path = u"C:\\kn\\temp\\fixture.tb2") {
    install.Write(path, text);
    return helper.LoadLayoutFile(path, FALSE, bar) != FALSE;
  }
  // A second bar, created like the frame's work bars.
  std::unique_ptr<CActiveBar3> WorkBar() {
    auto bar = std::make_unique<CActiveBar3>();
    if (!helper.CreateActBarControl(&frame, bar.get(), FALSE)) return nullptr;
    return bar;
  }

  MessageBoxes boxes;
  testenv::InstallFixture install;
  CFrameWnd frame;
  CActBarHelper helper;
  bool created = false;
};

}  // namespace bartest
