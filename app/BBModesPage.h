#pragma once
// CBBModesPage: the "Coloring Modes" page of the busbar colouring sheet (template 262): the switches, the
// colouring of powered objects and of sources, and which settings file is used. UI thread only.

#include "platform/ui/PropertyPage.h"

class CBBPropertySheet;

class CBBModesPage : public CPropertyPage {
 public:
  static constexpr UINT IDD = 262;
  enum : UINT {
    kEnable = 1028, kLoops = 1029, kStatusColors = 1030, kOneColor = 1034, kVoltageLevel = 1032,
    kVoltageSource = 1033, kAdjacentColor = 8016, kExternalColor = 8017, kApplicationFile = 1061, kUserFile = 1062,
    kSetAsDefaults = 1040, kFactoryDefaults = 1039
  };

  explicit CBBModesPage(CBBPropertySheet& sheet);

  // The page values: mode radio (0, 1, 2), the three switches, feeding-point radio (0, 1), visibility radio.
  int m_modeRadio = 0;
  int m_enable = 1;
  int m_loops = 0;
  int m_statusColors = 0;
  int m_feedingRadio = 0;
  int m_visibilityRadio = 1;

  // The rights rule: the enable switch when not below, the rest also only while enabled, the visibility
  // choice from level 1 on.
  void EnableControls();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  void OnCheckChanged();
  void OnModeChanged();
  void OnVisibilityChanged();
  void OnSetAsDefaults();
  void OnFactoryDefaults();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  BOOL Below() const;
  void Enable(UINT id, BOOL enable);
  CBBPropertySheet& m_sheet;
};
