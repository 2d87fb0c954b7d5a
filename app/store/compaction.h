#pragma once

#include <filesystem>
#include <vector>

#include "store/file_system.h"
#include "store/frame.h"

namespace quillet {

// Copies the bytes of the given frames from the box file, in the order of their offsets and
// without decoding them, into a new compaction file, through a 64,000-byte read buffer (larger
// only for a frame that does not fit) and a writer flushed at 64,000 bytes. The copy is
// fsynced and closed; returns its size. Frames with offset -1 are skipped.
//
// On any failure the compaction file is removed (best effort), the box file is untouched and
// the error is thrown; "Could not compact box: Unexpected EOF." when the box file is shorter
// than the frames say.
uint64_t copyLiveFrames(FileSystem& fs, File& boxFile, const std::filesystem::path& compactionPath,
                        std::vector<FramePtr> frames);

}  // namespace quillet
