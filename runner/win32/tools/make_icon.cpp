// Writes the runner's icon file: eight 32-bit images (256, 64, 48, 40, 32, 24, 20, 16 px), the
// 256 px image PNG-compressed and the others as BMP entries. A host tool, built by hand:
//   g++ -std=c++20 -O2 make_icon.cpp -lz -o make_icon && ./make_icon ../resources/vellicor.ico
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

void put16(Bytes& out, std::uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}
void put32be(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back((v >> shift) & 0xff);
}

// Signed distance from p to the segment a-b.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The design in unit coordinates (0..1): a rounded teal square with a white check-like "V"
// standing over two stacked sheets.
Rgba sample(double x, double y) {
  const double radius = 0.2, inset = 0.04;
  double qx = std::max(std::abs(x - 0.5) - (0.5 - inset - radius), 0.0);
  double qy = std::max(std::abs(y - 0.5) - (0.5 - inset - radius), 0.0);
  if (std::hypot(qx, qy) > radius)
    return {};
  Rgba c{0.05 + 0.10 * y, 0.55 - 0.15 * y, 0.60 - 0.05 * y, 1.0};
  // Back sheet.
  if (x > 0.30 && x < 0.74 && y > 0.22 && y < 0.78)
    c = {0.80, 0.93, 0.93, 1.0};
  // Front sheet.
  if (x > 0.24 && x < 0.68 && y > 0.28 && y < 0.84)
    c = {1.0, 1.0, 1.0, 1.0};
  double v = std::min(segmentDistance(x, y, 0.32, 0.42, 0.46, 0.70),
                      segmentDistance(x, y, 0.46, 0.70, 0.60, 0.42));
  if (v < 0.055)
    c = {0.05, 0.45, 0.50, 1.0};
  return c;
}

// size x size BGRA pixels, top row first, 4x4 supersampled.
Bytes render(int size) {
  Bytes pixels(static_cast<std::size_t>(size) * size * 4);
  const int ss = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba sum;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          Rgba s = sample((x + (sx + 0.5) / ss) / size, (y + (sy + 0.5) / ss) / size);
          sum.r += s.r * s.a;
          sum.g += s.g * s.a;
          sum.b += s.b * s.a;
          sum.a += s.a;
        }
      }
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
      double a = sum.a / (ss * ss);
      auto channel = [&](double premultiplied) {
        return static_cast<std::uint8_t>(
            a > 0 ? std::lround(std::clamp(premultiplied / sum.a, 0.0, 1.0) * 255) : 0);
      };
      p[0] = channel(sum.b);
      p[1] = channel(sum.g);
      p[2] = channel(sum.r);
      p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
  }
  return pixels;
}

void pngChunk(Bytes& out, const char* type, const Bytes& data) {
  put32be(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put32be(out, static_cast<std::uint32_t>(crc32(0, typed.data(), typed.size())));
}

Bytes encodePng(const Bytes& bgra, int size) {
  Bytes raw;
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < size; ++x) {
      const std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * size + x) * 4];
      raw.insert(raw.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  uLongf packedSize = compressBound(raw.size());
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), raw.size(), 9);
  packed.resize(packedSize);
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put32be(header, size);
  put32be(header, size);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  pngChunk(png, "IHDR", header);
  pngChunk(png, "IDAT", packed);
  pngChunk(png, "IEND", {});
  return png;
}

// An icon BMP entry: header with doubled height, bottom-up BGRA rows, then the AND mask.
Bytes encodeBmp(const Bytes& bgra, int size) {
  Bytes out;
  put32(out, 40);
  put32(out, size);
  put32(out, size * 2);
  put16(out, 1);
  put16(out, 32);
  for (int i = 0; i < 6; ++i)
    put32(out, 0);
  for (int y = size - 1; y >= 0; --y) {
    auto row = bgra.begin() + static_cast<std::ptrdiff_t>(y) * size * 4;
    out.insert(out.end(), row, row + size * 4);
  }
  int maskStride = ((size + 31) / 32) * 4;
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(maskStride, 0);
    for (int x = 0; x < size; ++x) {
      if (bgra[(static_cast<std::size_t>(y) * size + x) * 4 + 3] == 0) {
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n");
    return 2;
  }
  const std::array<int, 8> sizes{256, 64, 48, 40, 32, 24, 20, 16};
  std::vector<Bytes> images;
  for (int size : sizes) {
    Bytes pixels = render(size);
    images.push_back(size == 256 ? encodePng(pixels, size) : encodeBmp(pixels, size));
  }
  Bytes ico;
  put16(ico, 0);
  put16(ico, 1);  // icon
  put16(ico, sizes.size());
  std::uint32_t offset = 6 + 16 * sizes.size();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    ico.push_back(sizes[i] == 256 ? 0 : sizes[i]);
    ico.push_back(sizes[i] == 256 ? 0 : sizes[i]);
    ico.push_back(0);
    ico.push_back(0);
    put16(ico, 1);
    put16(ico, 32);
    put32(ico, static_cast<std::uint32_t>(images[i].size()));
    put32(ico, offset);
    offset += images[i].size();
  }
  for (const Bytes& image : images)
    ico.insert(ico.end(), image.begin(), image.end());
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
  return file ? 0 : 1;
}
