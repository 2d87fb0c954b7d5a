// A second X client for the drag-and-drop tests: a window at the given place that either
// starts a drag of one value when pressed ("source X Y MIME VALUE"), or takes drops and prints
// what arrived ("target X Y": a line "text:<text>" or "urls:<uri> <uri>..." per drop).
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>

namespace {

class Peer : public QWidget {
 public:
  Peer(bool source, QString mime, QByteArray value)
      : source_(source), mime_(std::move(mime)), value_(std::move(value)) {
    setAcceptDrops(!source);
  }

 protected:
  // The drag starts on the first move with the button held, as in a file manager.
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!source_ || !(event->buttons() & Qt::LeftButton) || dragging_) {
      return;
    }
    dragging_ = true;
    QDrag drag(this);
    auto data = std::make_unique<QMimeData>();
    if (mime_ == QLatin1String("text/plain")) {
      data->setText(QString::fromUtf8(value_));
    } else if (mime_ == QLatin1String("text/uri-list")) {
      data->setUrls({QUrl(QString::fromUtf8(value_).trimmed())});
    } else {
      data->setData(mime_, value_);
    }
    drag.setMimeData(data.release());
    drag.exec(Qt::CopyAction);
    dragging_ = false;
  }
  // The data is read on entering as well: Qt's X11 source answers a request for the drop's
  // own time with nothing on this server.
  void dragEnterEvent(QDragEnterEvent* event) override {
    enteredText_ = event->mimeData()->text();
    event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent* event) override {
    const QMimeData* data = event->mimeData();
    if (data->hasUrls()) {
      QStringList uris;
      for (const QUrl& url : data->urls()) {
        uris.append(url.toString());
      }
      std::printf("urls:%s\n", qPrintable(uris.join(QLatin1Char(' '))));
    } else {
      const QString text = data->text();
      std::printf("text:%s\n", qPrintable(text.isEmpty() ? enteredText_ : text));
    }
    std::fflush(stdout);
    event->acceptProposedAction();
  }

 private:
  bool source_;
  bool dragging_ = false;
  QString enteredText_;
  QString mime_;
  QByteArray value_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) {
    return 2;
  }
  const bool source = args[1] == QLatin1String("source");
  Peer peer(source, source ? args.value(4) : QString(),
            source ? args.value(5).toUtf8() : QByteArray());
  peer.setGeometry(args[2].toInt(), args[3].toInt(), 300, 300);
  peer.show();
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
