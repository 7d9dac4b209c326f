// Entry point of the workplace.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow frame;
  frame.setWindowTitle("Skylet");
  frame.setCentralWidget(new QLabel("Skylet workplace"));
  frame.resize(1024, 768);
  frame.show();
  return app.exec();
}
