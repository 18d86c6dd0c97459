#pragma once

namespace Host::Internal {

/// Slack when comparing summed frame times with a duration: float frame times that add up to the
/// duration (ten frames of 0.1 s for 1 s) must count as reaching it.
inline constexpr double kTimeTolerance = 1e-6;

}  // namespace Host::Internal
