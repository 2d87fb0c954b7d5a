/*
 * Copies the raw bytes of live frames from a box file into a compaction file. The frames are
 * sorted by offset so that one forward-only buffered reader can skip the gaps between them and
 * take each frame's bytes, which go straight to a buffered writer that appends at increasing
 * offsets. A frame starting before the reader's position means the frames overlap, and the copy is
 * aborted.
 */
#include "store/compaction.h"

#include <algorithm>
#include <cstring>

#include "store/quillet_error.h"

namespace quillet {
namespace {

constexpr size_t kBufferSize = 64000;

// Sequential reads of the box file through one buffer.
class BufferedFileReader {
 public:
  explicit BufferedFileReader(File& file) : file_(file), buffer_(kBufferSize) {}

  // The bytes read from the file minus those still unconsumed in the buffer: with 64000 read,
  // 64000 buffered and position 100, this is 100.
  uint64_t filePosition() const { return totalRead_ - (size_ - position_); }

  // Makes at least count bytes available from position when the file has them; returns what
  // is available.
  size_t loadBytes(size_t count) {
    // The unconsumed bytes are moved to the front of the buffer (into a new, larger one if count
    // exceeds its size), and a single readAt fills the rest; it returns fewer than count only if
    // that read came up short.
    const size_t available = size_ - position_;
    if (available >= count)
      return available;
    // The buffer grows to exactly count and never shrinks afterwards.
    if (buffer_.size() < count) {
      std::vector<uint8_t> bigger(count);
      std::memcpy(bigger.data(), buffer_.data() + position_, available);
      buffer_ = std::move(bigger);
    } else {
      std::memmove(buffer_.data(), buffer_.data() + position_, available);
    }
    position_ = 0;
    const size_t read =
        file_.readAt(totalRead_, std::span(buffer_).subspan(available, buffer_.size() - available));
    totalRead_ += read;
    size_ = available + read;
    return size_;
  }

  // Steps of at most kBufferSize mean that skipping a large gap never grows the buffer; the
  // skipped bytes are still read.
  void skip(uint64_t n) {
    while (n > 0) {
      const size_t step = static_cast<size_t>(std::min<uint64_t>(n, kBufferSize));
      if (loadBytes(step) < step)
        throw QuilletError("Could not compact box: Unexpected EOF.");
      position_ += step;
      n -= step;
    }
  }

  // The returned span points into the buffer and becomes invalid at the next loadBytes, which may
  // shift or replace it, so callers must copy it at once, as writer.add does.
  std::span<const uint8_t> take(size_t n) {
    if (loadBytes(n) < n)
      throw QuilletError("Could not compact box: Unexpected EOF.");
    const auto out = std::span<const uint8_t>(buffer_).subspan(position_, n);
    position_ += n;
    return out;
  }

 private:
  File& file_;
  std::vector<uint8_t> buffer_;
  size_t size_ = 0;
  size_t position_ = 0;
  uint64_t totalRead_ = 0;
};

class BufferedFileWriter {
 public:
  explicit BufferedFileWriter(File& file) : file_(file) { pending_.reserve(kBufferSize * 2); }

  // The flush happens after the append, so a single write can exceed 64000 bytes when a large
  // frame arrives.
  void add(std::span<const uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    if (pending_.size() >= kBufferSize)
      flush();
  }

  void flush() {
    if (pending_.empty())
      return;
    file_.writeAt(written_, pending_);
    written_ += pending_.size();
    pending_.clear();
  }

  uint64_t written() const { return written_; }

 private:
  File& file_;
  std::vector<uint8_t> pending_;
  uint64_t written_ = 0;
};

}  // namespace

uint64_t copyLiveFrames(FileSystem& fs, File& boxFile, const std::filesystem::path& compactionPath,
                        std::vector<FramePtr> frames) {
  // Sorting a by-value copy leaves the caller's vector untouched and lets the reader move forward
  // only.
  std::sort(frames.begin(), frames.end(),
            [](const FramePtr& a, const FramePtr& b) { return a->offset < b->offset; });
  std::unique_ptr<File> out = fs.open(compactionPath, OpenMode::truncate);
  try {
    BufferedFileReader reader(boxFile);
    BufferedFileWriter writer(*out);
    for (const auto& frame : frames) {
      if (frame->offset < 0)
        continue;  // not on disk yet
      const auto offset = static_cast<uint64_t>(frame->offset);
      // Example: a 20-byte frame at offset 0 leaves the position at 20, so a frame at offset 10
      // throws here; a duplicate frame fails the same way.
      if (offset < reader.filePosition()) {
        throw QuilletError("Could not compact box: frames overlap at offset " +
                           std::to_string(offset) + ".");
      }
      reader.skip(offset - reader.filePosition());
      writer.add(reader.take(*frame->length));
    }
    // The flush runs before the sync so every byte is on disk before the size is returned.
    writer.flush();
    out->sync();
    out->close();
    return writer.written();
  } catch (...) {
    // The output file is closed before it is removed; the original exception is then rethrown.
    out.reset();
    try {
      fs.remove(compactionPath);
    } catch (const QuilletError&) {
      // Left behind; the next open of the box deletes it.
    }
    throw;
  }
}

}  // namespace quillet
