// The whole settings read pass (CIniFileHandling::MakeINIFileHandling) for a logged-in user over a user,
// an application and a global default settings file of the usual size. Goal: under 5 ms per pass.

#include "services/AppServices.h"
#include "benchmarks/support/BenchInstanceHandler.h"
#include "foundation/IniFileHandle.h"
#include "foundation/IniFileHandling.h"
#include "layout/LayoutHandling.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Reports a logged-in user whose folder is the one where the benchmark writes the user's settings
// file; the path here and the one there must stay in step.
class BenchAppServices : public CAppServices {
 public:
  BOOL IsUserLoggedIn() const override { return TRUE; }
  HRESULT GetCurrentUserDir(CString& folder) override {
    folder = u"C:\\kn\\apl\\APL1\\par\\USER1\\";
    return S_OK;
  }
};

// A settings file with every section the read pass asks plus filler sections of the usual kind.
QString SettingsText(const QString& flavour) {
  QString text = "[INI_INDEX]\r\nCorvaneIniFileRunningIndex=114\r\n";
  const char* sections[] = {"LOGO", "MESSAGES", "MISC", "CONTROL", "VKEPL", "SHORTCUTS", "MANUAL", "LOGIN",
                            "DAYFORMAT", "ALARMROW", "CUSTOMSEARCHDLG", "SKYLUI", "BUSBARCOLORING", "CURSORADAPT",
                            "STARTUP", "LOGOUT", "FILEVIEW", "COMMSCHECK", "SKYLICONS", "COLORSCHEMES"};
  for (const char* s : sections) {
    // With flavour "user", section LOGO gets LOGOKey0=user value 0 up to LOGOKey11=user value 11.
    text += QString("[%1]\r\n").arg(s);
    for (int k = 0; k < 12; ++k) text += QString("%1Key%2=%3 value %2\r\n").arg(s).arg(k).arg(flavour);
    if (QString(s) == "SKYLUI") text += "GMenuBar=1\r\nTView=1\r\nIconSize=24x24\r\n";
    // The benchmark checks for this 500 after each pass; change both together.
    if (QString(s) == "FILEVIEW") text += "UpdateRate=500\r\n";
  }
  for (int s = 0; s < 20; ++s) {
    text += QString("[LISTVIEW__%1]\r\n").arg(s);
    // Section LISTVIEW__3 gets Column0=0, Column1=3 and so on up to Column9=27.
    for (int k = 0; k < 10; ++k) text += QString("Column%1=%2\r\n").arg(k).arg(s * k);
  }
  return text;
}

void WriteUtf16(const QString& native, const QString& text) {
  QDir().mkpath(QFileInfo(native).absolutePath());
  // The bytes FF FE mark UTF-16LE. The code units follow in the machine's own byte order, so this
  // holds on little-endian machines.
  QByteArray data("\xFF\xFE", 2);
  data.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  QFile f(native);
  f.open(QIODevice::WriteOnly);
  f.write(data);
}

void BM_MakeINIFileHandling(benchmark::State& state) {
  QTemporaryDir machine;
  platform::SetMachineFolder(machine.path());
  const QString c = machine.path() + "/drive_c";
  // Maps C: to the temporary folder, so that the C:\kn paths given below lead to the files written
  // here.
  platform::fs::SetDrive(u'C', c);
  WriteUtf16(c + "/kn/sa_pax/defaults/misc/default_Corvane.ini", SettingsText("global"));
  WriteUtf16(c + "/kn/apl/APL1/par/apl/Corvane.ini", SettingsText("application"));
  WriteUtf16(c + "/kn/apl/APL1/par/USER1/Corvane.ini", SettingsText("user"));
  QDir().mkpath(c + "/kn/prog/graphicsEngine/lib/views");
  BenchAppServices app;
  // Made on the heap and let go with Release() at the end, after app no longer refers to it.
  BenchInstanceHandler* handler = new BenchInstanceHandler(
        {{u"SYS_STARTUP_PATH", u"C:\\kn"}, {u"DV_REG_PATH", u"C:\\kn\\prog\\graphicsEngine"}});
  app.SetInstanceHandler(handler);
  SetAppServices(&app);
  CIniFileHandle ini;
  {
    CLayoutHandling owner;
    owner.m_pIniFileHandle = &ini;
    CString start;
    for (auto _ : state) {
      const BOOL read = owner.GetIniFileHandling().MakeINIFileHandling(start, CString());
      // A TRUE result alone is not enough: the period must also equal the UpdateRate=500 from the
      // files, which shows that their content arrived.
      if (!read || owner.m_iDVPlayerUpdatePeriod != 500) state.SkipWithError("the settings were not read");
    }
    // The handle is a local of this function that owner only borrows, so it is detached before
    // owner is destroyed.
    owner.m_pIniFileHandle = nullptr;
  }
  // The global pointer refers to the local app and must be cleared before this function returns.
  SetAppServices(nullptr);
  app.SetInstanceHandler(nullptr);
  handler->Release();
}
BENCHMARK(BM_MakeINIFileHandling)->Unit(benchmark::kMillisecond);

}  // namespace
