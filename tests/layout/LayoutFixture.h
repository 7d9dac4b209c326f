#pragma once
// Shared by the layout tests: a main frame with its bar on a scratch installation, small layouts written
// as layout-file text, and readers of the user's bar and of layout files (bands, their tools and tags).
//
//   LayoutText prj;
//   prj.Band("tbPub", 0).BandProp(178, "str", "TSP:44000.000000;").Tool(1, "tbPub1");
//   m_host.install.Write(kPrjFile, prj.Text());
//   Frame().SyncPrjAndAplLayoutsToUserSpec(&Frame(), report, kPrjFile, CString(), loaded);

#include "foundation/IniFileHandle.h"
#include "frame/FrameHost.h"
#include "support/StringPrinting.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace layouttest {

using bartest::LayoutText;

constexpr const char16_t* kPrjFile = u"C:\\kn\\sa_pax\\defaults\\misc\\default_SDIActiveBar_Prj.tb2";
constexpr const char16_t* kAplFile = u"C:\\kn\\apl\\APL1\\par\\apl\\SDIActiveBar_Apl.tb2";
constexpr const char16_t* kUserLayout = u"C:\\kn\\apl\\APL1\\par\\USER1\\SDIActiveBar.tb2";
constexpr const char16_t* kUserChanges = u"C:\\kn\\apl\\APL1\\par\\USER1\\SDIActiveBar.chg";
constexpr const char16_t* kUserMenuUsage = u"C:\\kn\\apl\\APL1\\par\\USER1\\MenuUsage.mnu";

// A stamp as the tags hold it.
inline QString Stamp(double date) { return QString("TSP:%1;").arg(date, 0, 'f', 6); }

// The names of the bands and child bands, in walk order.
inline QStringList BandNames(CActiveBarControl* bar) {
  QStringList names;
  for (CBarBand* band : bar->Bands()->Items()) {
    names << band->Name().qstr();
    for (CBarBand* child : band->ChildBands()->Items()) names << child->Name().qstr();
  }
  return names;
}

inline CBarBand* FindIn(CActiveBarControl* bar, const QString& name) {
  for (CBarBand* band : bar->Bands()->Items()) {
    if (band->Name().qstr() == name) return band;
    for (CBarBand* child : band->ChildBands()->Items()) {
      if (child->Name().qstr() == name) return child;
    }
  }
  return nullptr;
}

inline QStringList ToolNames(const CBarBand* band) {
  QStringList names;
  if (!band) return names;
  for (CBarTool* tool : band->Tools()->Items()) names << tool->Name().qstr();
  return names;
}

// The tools of a band as "name:id", a separator as "|id".
inline QStringList Places(const CBarBand* band) {
  QStringList places;
  if (!band) return places;
  for (CBarTool* tool : band->Tools()->Items()) {
    places << (tool->ControlType() == 5 ? QString("|%1").arg(tool->Id())
                                        : QString("%1:%2").arg(tool->Name().qstr()).arg(tool->Id()));
  }
  return places;
}

inline QString Tag(const CBarBand* band) { return band ? band->Get(178).ToString().qstr() : QString("<no band>"); }

class LayoutFixture : public ::testing::Test {
 protected:
  explicit LayoutFixture(const char* hint) : m_host(hint) {}
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    m_host.install.AddUser(u"APL1", u"USER1");
    Frame().m_pIniFileHandle = &m_ini;
  }
  void TearDown() override { Frame().m_pIniFileHandle = nullptr; }

  CMainFrame& Frame() { return m_host.frame; }
  // The user's bar with this layout, its files set to the user's folder.
  void LoadUser(const LayoutText& layout) {
    ASSERT_TRUE(m_host.LoadText(layout.Text()));
    Frame().m_sLayoutFile = kUserLayout;
    Frame().m_sChangesFile = kUserChanges;
    Frame().m_sMenuUsageFile = kUserMenuUsage;
  }
  void Write(const CString& file, const LayoutText& layout) { m_host.install.Write(file, layout.Text()); }
  bool Exists(const CString& file) { return m_host.install.Exists(file); }

  CActiveBarControl* User() { return m_host.Bar(); }
  CBarBand* UserBand(const QString& name) { return FindIn(User(), name); }
  // The user's band as the program passes it (a new reference).
  COleDispatchDriver UserBandObject(const QString& name) {
    CBarBand* band = UserBand(name);
    if (band) band->AddRef();
    return COleDispatchDriver(band);
  }

  // A layout file read into a bar of its own, to look at.
  class FileView {
   public:
    FileView(CMainFrame& frame, const CString& file) {
      if (!frame.CreateActBarControl(&frame, &m_bar, FALSE)) return;
      try {
        m_bar.LoadLayout(u"", COleVariant(file), 1);
        m_loaded = true;
      } catch (const COleException&) {
      }
    }
    ~FileView() {
      if (m_bar.GetSafeHwnd()) m_bar.DestroyWindow();
    }
    bool Loaded() const { return m_loaded; }
    CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(m_bar.GetControlDispatch()); }
    QStringList Bands() { return m_loaded ? BandNames(Bar()) : QStringList(); }
    CBarBand* Band(const QString& name) { return m_loaded ? FindIn(Bar(), name) : nullptr; }

   private:
    CActiveBar3 m_bar;
    bool m_loaded = false;
  };
  std::unique_ptr<FileView> View(const CString& file) { return std::make_unique<FileView>(Frame(), file); }

  // A work bar holding the layout (null when it cannot be made).
  std::unique_ptr<CActiveBar3> Work(const LayoutText& layout) {
    auto bar = std::make_unique<CActiveBar3>();
    if (!Frame().CreateActBarControl(&Frame(), bar.get(), FALSE)) return nullptr;
    const CString file = u"C:\\kn\\temp\\work.tb2";
    m_host.install.Write(file, layout.Text());
    bar->LoadLayout(u"", COleVariant(file), 1);
    return bar;
  }
  static CActiveBarControl* Of(CActiveBar3* bar) { return dynamic_cast<CActiveBarControl*>(bar->GetControlDispatch()); }
  // A band of a work bar as the program passes it (a new reference).
  static COleDispatchDriver BandObject(CActiveBar3* bar, const QString& name) {
    CBarBand* band = FindIn(Of(bar), name);
    if (band) band->AddRef();
    return COleDispatchDriver(band);
  }

  frametest::FrameHost m_host;
  CIniFileHandle m_ini;
};

}  // namespace layouttest
