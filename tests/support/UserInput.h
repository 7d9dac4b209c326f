#pragma once
// Input as the user gives it, for tests: mouse clicks delivered as Qt delivers the window system's input
// (through the application: its event filters, then the widget, then up the parents while nobody takes it),
// keys typed into a field, and the real file chooser driven while it runs modally (the test hands over what to
// do before it opens it). UI thread only.

#include <QPoint>
#include <QString>
#include <Qt>

#include <functional>

class CListBox;
class CString;
class QFileDialog;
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

// Types `text` into a field, one key press per printable character, with the field's window active and the
// focus in the field; a line edit is emptied first.
void TypeText(QWidget* field, const QString& text);

// Runs `act` once on the next file chooser that shows. A message box shown over the chooser meanwhile is
// closed, and a chooser still open long after `act` is cancelled, so that a test fails instead of hanging.
void OnChooser(const std::function<void(QFileDialog*)>& act);
// Types `text` into the chooser's name field.
void TypeName(QFileDialog* dialog, const QString& text);
// Presses Enter in the chooser's name field; a completion list that shows is closed first, as Escape does.
void PressEnter(QFileDialog* dialog);

}  // namespace testenv
