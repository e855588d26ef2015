#pragma once

#include <cstdint>

namespace render_screens {

// The instant the render tool's wall clock shows: 2026-01-05 10:30:00 in Beijing (02:30:00 UTC).
inline constexpr std::int64_t kFixedEpochMs = 1'767'580'200'000LL;

} // namespace render_screens
