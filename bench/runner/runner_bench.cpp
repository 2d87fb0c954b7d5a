// What the runner's channel calls cost on hostile and large input: copyImage of a large PNG
// (against decoding and encoding it, as an eager copy would), the front-app name's desktop
// entry lookup over folders that hold hostile entries (kept index against a fresh one), and
// decoding a message whose nested lists claim more than it holds.
#include "desktop/image_clipboard.h"
#include "platform/channel/value_codec.h"
#include "xdg/desktop_entry_index.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs once: a 5600 x 5600 PNG with detail that does not compress away.
const QString& largePng() {
  static QTemporaryDir dir;
  static const QString path = [] {
    QImage image(5600, 5600, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        line[x] = qRgb((x * 7) ^ y, (y * 3 + x) & 0xff, ((x * y) >> 5) & 0xff);
      }
    }
    const QString file = dir.filePath(QStringLiteral("large.png"));
    image.save(file);
    return file;
  }();
  return path;
}

void BM_CopyImageLargePng(benchmark::State& state) {
  const QString& path = largePng();
  for (auto _ : state) {
    benchmark::DoNotOptimize(vellicor::runner::desktop::copyImageToClipboard(path));
  }
}
BENCHMARK(BM_CopyImageLargePng)->Unit(benchmark::kMillisecond);

// Peer: what copying cost when it decoded the picture and encoded PNG and BMP at once.
void BM_DecodeAndEncodeLargePng(benchmark::State& state) {
  const QString& path = largePng();
  for (auto _ : state) {
    const QImage image(path);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    image.save(&pngBuffer, "PNG");
    QByteArray bmp;
    QBuffer bmpBuffer(&bmp);
    bmpBuffer.open(QIODevice::WriteOnly);
    image.save(&bmpBuffer, "BMP");
    benchmark::DoNotOptimize(bmp.size() + png.size());
  }
}
BENCHMARK(BM_DecodeAndEncodeLargePng)->Unit(benchmark::kMillisecond)->Iterations(2);

// 200 ordinary entries, and beside them a FIFO, a link to /dev/zero and a 200 MB entry file
// that starts like a real one; the program sought is named by the last entry.
struct EntryFolder {
  QTemporaryDir dir;
  fs::path root;
  fs::path program;

  EntryFolder() : root(dir.path().toStdString()) {
    fs::create_directories(root / "bin");
    program = root / "bin" / "sought";
    std::ofstream(program) << "#!/bin/sh\n";
    for (int i = 0; i < 200; ++i) {
      std::ofstream(root / ("app" + std::to_string(1000 + i) + ".desktop"))
          << "[Desktop Entry]\nType=Application\nName=App " << i << "\nExec=/usr/bin/app" << i
          << " %U\nComment=An ordinary entry\n";
    }
    std::ofstream(root / "zz-sought.desktop")
        << "[Desktop Entry]\nType=Application\nName=Sought\nExec=" << program.string() << "\n";
    ::mkfifo((root / "a-fifo.desktop").c_str(), 0600);
    fs::create_symlink("/dev/zero", root / "a-zero.desktop");
    const fs::path huge = root / "a-huge.desktop";
    std::ofstream(huge) << "[Desktop Entry]\nType=Application\nName=Huge\nExec=/usr/bin/huge\n";
    ::truncate(huge.c_str(), 200LL * 1024 * 1024);
  }
};

EntryFolder& entryFolder() {
  static EntryFolder folder;
  return folder;
}

void BM_FrontAppNameLookupKeptIndex(benchmark::State& state) {
  EntryFolder& folder = entryFolder();
  vellicor::runner::xdg::DesktopEntryIndex index({folder.root});
  for (auto _ : state) {
    benchmark::DoNotOptimize(index.nameFor(folder.program, ""));
  }
}
BENCHMARK(BM_FrontAppNameLookupKeptIndex)->Unit(benchmark::kMicrosecond);

// Peer: every lookup reads every entry again.
void BM_FrontAppNameLookupFreshIndex(benchmark::State& state) {
  EntryFolder& folder = entryFolder();
  for (auto _ : state) {
    vellicor::runner::xdg::DesktopEntryIndex index({folder.root});
    benchmark::DoNotOptimize(index.nameFor(folder.program, ""));
  }
}
BENCHMARK(BM_FrontAppNameLookupFreshIndex)->Unit(benchmark::kMicrosecond);

// 1 MiB: 64 nested lists, each claiming every byte after its header, nulls inside.
void BM_DecodeNestedClaims(benchmark::State& state) {
  constexpr std::size_t kLength = 1 << 20;
  std::vector<std::uint8_t> bytes;
  for (std::size_t level = 1; level <= 64; ++level) {
    bytes.push_back(0x0c);
    vellicor::channel::writeSize(bytes, kLength - level * 6);
  }
  bytes.resize(kLength, 0x00);
  for (auto _ : state) {
    benchmark::DoNotOptimize(vellicor::channel::decodeValue(bytes));
  }
}
BENCHMARK(BM_DecodeNestedClaims)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
