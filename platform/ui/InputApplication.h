#pragma once
// The program's application object: each operator input the window system brings is recorded and is the cause
// of what its handling shows (KeyboardRule.h); the start is recorded as the object is made.

#include <QApplication>

namespace platform::ui {

class InputApplication : public QApplication {
 public:
  InputApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform::ui
