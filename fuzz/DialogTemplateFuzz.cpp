// The dialog-template reader on any text, and the style names of every token it could hold.
#include "FuzzSupport.h"
#include "platform/ui/DialogTemplate.h"

namespace {

// Inputs read as dialog templates.
fuzz::Reach reached;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::vector<CDialogTemplate> dialogs;
  QString error;
  if (!CDialogTemplate::Parse(text, &dialogs, &error)) return 0;
  reached();
  for (const CDialogTemplate& dialog : dialogs) {
    for (const DialogControlTemplate& control : dialog.controls) {
      CDialogTemplate::ToPixels(RECT{control.x, control.y, control.x + control.cx, control.y + control.cy},
                                SIZE{6, 13});
    }
  }
  return 0;
}
