// A text window for desktop tests: shows a plain-text editor, prints "ready <window id>" once
// it is on screen and "text <JSON string>" after each change of its text, so a test can paste
// into it from another program and read what arrived.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
