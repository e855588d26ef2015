#pragma once

#include <optional>
#include <string>
#include <vector>

namespace welmora {

// The main window's remembered bounds: where it opens and how large. The saved form is a list of four
// texts: left, top, width, height in logical pixels.
struct WindowPlacement
{
    double width = 1280;
    double height = 800;
    bool hasPosition = false;
    double left = 0;
    double top = 0;
};

inline constexpr double kDefaultWindowWidth = 1280;
inline constexpr double kDefaultWindowHeight = 800;
inline constexpr double kMinimumWindowWidth = 720;
inline constexpr double kMinimumWindowHeight = 560;
inline constexpr double kLowestSavedCoordinate = -10000; // itself rejected

// Reads the saved list; anything implausible falls back to the default size and a centred window.
WindowPlacement placementFromSavedBounds(const std::optional<std::vector<std::string>>& saved);

// The list to save: each value in its shortest round-trip form with at least one fractional digit.
std::vector<std::string> savedBoundsTexts(double left, double top, double width, double height);

} // namespace welmora
