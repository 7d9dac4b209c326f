#pragma once
// What a user does with the mouse, delivered as Qt delivers the window system's input: through the
// application (its event filters, then the widget, then up the parents while nobody takes it).

#include <QPoint>
#include <Qt>

class CListBox;
class CString;
class QWidget;

namespace testenv {

// A press and a release of `button` at `at` (widget coordinates).
void MouseClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// A press of `button` alone (the back and forward buttons act on the press).
void MousePress(QWidget* widget, QPoint at, Qt::MouseButton button);
// A left click on row `row` of the list box, scrolled into view first.
void ClickListRow(CListBox& list, int row);
// The same on the first row that reads `text`; false when there is none.
bool ClickListRow(CListBox& list, const CString& text);

}  // namespace testenv
