#pragma once
// Input as the user gives it, for tests: keys typed into a field, and the real file chooser driven while it
// runs modally (the test hands over what to do before it opens it). UI thread only.

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace testenv {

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
