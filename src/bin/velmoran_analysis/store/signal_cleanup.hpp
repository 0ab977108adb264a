#pragma once
// The signals that end a run while a store file is being written: the temporary goes with the process
// instead of staying in the store, and a write past the file-size limit fails instead of killing it.

#include <string_view>

namespace velmoran_analysis {

// Handles SIGINT, SIGTERM and SIGHUP (except where they arrive ignored, as under nohup, which stays so) by
// removing the pending temporary and ending the process by the same signal; ignores SIGXFSZ, so that such
// a write fails with EFBIG. Called once at start-up, before any store write; cannot fail.
void install_store_signal_handling();

// While it lives, the last temporary armed (a name inside the folder open as `dir`) is removed if one of
// those signals ends the process. One is pending at a time: arming names the next.
class RemovedOnSignal {
 public:
  RemovedOnSignal() = default;
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

  // Armed before the file is created, so that no moment exists where it is there but unknown here.
  void arm(int dir, std::string_view name);
};

}  // namespace velmoran_analysis
