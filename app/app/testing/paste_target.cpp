// A text window for desktop tests: shows a plain-text editor, prints "ready <window id>" once
// it is on screen and "text <JSON string>" after each change of its text, so a test can paste
// into it from another program and read what arrived. Each press of the V key is reported
// too, as "key ctrl+v" (the paste keystroke, Control alone), "key v" (a typed letter) or
// "key other+v", so a test can tell the keystrokes from what the clipboard gave.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

class VKeyReporter final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_V) {
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const char* kind = modifiers == Qt::ControlModifier ? "ctrl+v"
                           : modifiers == Qt::NoModifier    ? "v"
                                                            : "other+v";
        std::printf("key %s\n", kind);
        std::fflush(stdout);
      }
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  VKeyReporter keys;
  app.installEventFilter(&keys);
  QPlainTextEdit editor;
  editor.setWindowTitle(QStringLiteral("paste target"));
  editor.setGeometry(100, 100, 500, 300);
  QObject::connect(&editor, &QPlainTextEdit::textChanged, [&editor] {
    const QByteArray json =
        QJsonDocument(QJsonArray{editor.toPlainText()}).toJson(QJsonDocument::Compact);
    std::printf("text %s\n", json.constData());
    std::fflush(stdout);
  });
  editor.show();
  QTimer::singleShot(0, &editor, [&editor] {
    std::printf("ready %llu\n", static_cast<unsigned long long>(editor.winId()));
    std::fflush(stdout);
  });
  return QApplication::exec();
}
