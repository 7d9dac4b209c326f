#pragma once
// CBBPropertySheet: the modeless editor of the busbar colouring settings: the "Coloring Modes" page (switches,
// colouring of powered objects and of sources, the settings file used) and the "Colors" page (the order of
// priority of the voltage-source colours). It is made once by its settings object, which owns it; OK,
// Cancel and the close box only hide it. Every control follows the user's level in the topology group as
// the settings object keeps it ("below": level 2 for the application file, 1 for the user's). Apply saves,
// brings the busbar tools in step and sends the settings to the signal connector; a failed save is shown
// and keeps the sheet open. Cancel and the close box put back the values the sheet was opened with. UI
// thread only.

#include "platform/ui/PropertySheet.h"
#include "app/BBColorsPage.h"
#include "app/BBModesPage.h"
#include "app/BusbarColoringSettings.h"

class CBBPropertySheet : public CPropertySheet {
 public:
  // Builds both pages and creates the (hidden) window.
  CBBPropertySheet(CBusbarColoringSettings& settings, CWnd* parent);
  ~CBBPropertySheet() override;

  CBusbarColoringSettings& GetSettings() { return m_settings; }
  CBBModesPage& GetModesPage() { return m_modesPage; }
  CBBColorsPage& GetColorsPage() { return m_colorsPage; }

  // The settings object's values into the page values; with updateControls also into every page's controls,
  // the modified marks cleared. It also becomes what Cancel puts back.
  void LoadPagesFromSettings(BOOL updateControls);
  // Moves the page values into the settings object and saves (below: only the visibility). FALSE when the
  // save failed; TRUE after the marks were cleared, the tools updated and the connector told.
  BOOL ApplySettings();
  // Cancel puts back what the sheet was opened with (or last applied).
  void RememberOpenedValues();
  // The busbar tools follow the settings in memory (nothing without a main frame).
  void UpdateBusbarTools();
  // Re-runs the enabling of both pages (the level or the visibility changed).
  void RefreshControlStates();
  // The toolbar changed a switch: into the modes page's values and controls.
  void TakeSwitches(int enable, int loops);
  // The Apply button follows the pages' modified marks.
  void UpdateApplyButton();

  BOOL OnInitDialog() override;
  void OnOK();
  void OnCancel();
  void OnApplyNow();
  // "Failed to save settings." with the sheet's caption and the error icon.
  void ShowSaveFailure();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  void LocalizeButton(int id, UINT text);
  void WriteAllControls();

  CBBModesPage m_modesPage;
  CBBColorsPage m_colorsPage;
  CBusbarColoringSettings& m_settings;
  // What Cancel puts back: the settings as the sheet last loaded them.
  CBusbarColoringSettings::Values m_openedValues;
};
