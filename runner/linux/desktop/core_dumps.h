#pragma once

namespace vellicor::runner {

// Keeps the process out of core dumps: its memory holds clipboard texts and, while the
// history is encrypted, the history key. Sets RLIMIT_CORE to 0 (soft and hard, so no child
// can raise it again) and marks the process not dumpable (which also keeps other processes
// of the same user from attaching to it with ptrace). Call first thing in main. True when
// both took effect.
bool disableCoreDumps();

}  // namespace vellicor::runner
