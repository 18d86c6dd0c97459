#pragma once

namespace Host {

/// How a looping tween repeats: from the start each time, or forth and back.
enum class LoopType { Restart, Yoyo };

}  // namespace Host
