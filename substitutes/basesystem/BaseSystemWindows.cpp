/*
 * Shows plain notice windows and names the tools they stand for. A window is recognised by a
 * marker property plus its title, so the title acts as its identity: a second call with the same
 * title replaces the text and raises the window.
 */
#include "substitutes/basesystem/BaseSystemWindows.h"

#include "platform/ui/WindowStacking.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace basesys {

namespace {

// The base system's standard visual tools, by the ids the workplace starts them with.
const struct {
  const char* id;
  const char* name;
} kStandardTools[] = {{"Cal", "Calendar"},        {"SSSLVIEWER", "Supervision Log"}, {"ToolMgr", "Tool Manager"},
                      {"UAM", "User Management"}, {"DRCT", "Disturbance Recorder"},  {"HVCollect", "HV Collection"},
                      {"SEQEXEC", "Sequencer"}};

}  // namespace

// "cal" gives "Calendar"; an id outside the table comes back unchanged, so there is a title for it
// too.
QString ToolWindowTitle(const QString& toolId) {
  for (const auto& tool : kStandardTools) {
    if (toolId.compare(QLatin1String(tool.id), Qt::CaseInsensitive) == 0) return QString::fromLatin1(tool.name);
  }
  return toolId;
}

QWidget* ShowBaseSystemWindow(const QString& title, const QStringList& lines) {
  for (QWidget* shown : QApplication::topLevelWidgets()) {
    if (shown->property("corvaneBaseSystemWindow").toBool() && shown->windowTitle() == title) {
      // Relies on the label being there: the window built below gets exactly one, and a second
      // label would make this lookup ambiguous.
      shown->findChild<QLabel*>()->setText(lines.join(QLatin1Char('\n')));
      platform::ui::ShowInFrontWithoutKeyboard(shown);
      return shown;
    }
  }
  auto* window = new QWidget(nullptr, Qt::Window);
  // Closing destroys the window, so callers must not keep the returned pointer beyond that.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setProperty("corvaneBaseSystemWindow", true);
  window->setWindowTitle(title);
  auto* layout = new QVBoxLayout(window);
  auto* text = new QLabel(lines.join(QLatin1Char('\n')), window);
  // Without this, text that looks like markup would be rendered instead of shown as given.
  text->setTextFormat(Qt::PlainText);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(text);
  auto* close = new QPushButton(QStringLiteral("Close"), window);
  QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
  layout->addWidget(close, 0, Qt::AlignRight);
  window->setMinimumWidth(360);
  // A notice asks nothing: the keys the operator types stay where they go.
  platform::ui::ShowInFrontWithoutKeyboard(window);
  return window;
}

}  // namespace basesys
