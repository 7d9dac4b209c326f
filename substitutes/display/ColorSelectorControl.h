#pragma once
// CColorSelectorControl: the display engine's colour selector. Shows the 256 palette entries as a grid of
// 16 x 16 cells coloured from the colour table (property 2; the built-in palette while it is empty or
// cannot be read) with the current colour (property 1, a colour object) framed. A left click on a cell
// makes that index current and raises event 1 with a new colour object of the index. UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/ColorTable.h"

#include <QPointer>

class QWidget;

class CColorSelectorControl : public CDispatchObject {
 public:
  static constexpr int kColumns = 16;

  explicit CColorSelectorControl(QWidget* parent);
  static CLSID Clsid();
  static IID EventsIid();

  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  QWidget* Widget() const;
  int CurrentIndex() const { return m_current; }
  const CColorTable& Palette() const { return m_palette; }
  // The palette index under a point of the window; -1 outside the grid.
  int IndexAt(const QPoint& point) const;
  // The cell of an index in the window's coordinates.
  QRect CellRect(int index) const;
  // A click on the cell: the index becomes current and event 1 is raised.
  void Pick(int index);

 protected:
  ~CColorSelectorControl() override;

 private:
  void SetClutFile(const CString& name);

  QPointer<QWidget> m_widget;
  bool m_ownsWidget = false;
  CColorTable m_palette;
  CString m_clutFile;
  int m_current = -1;
};
