#include "core/desktop/window_fit.h"

#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

double overlap(double a0, double a1, double b0, double b1)
{
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

} // namespace

WindowPlacement fitPlacement(const WindowPlacement& wanted, const std::vector<ScreenArea>& areas,
                             double frameWidth, double frameHeight)
{
    if (areas.empty())
        return wanted;
    const double outerWidth = wanted.width + frameWidth;
    const double outerHeight = wanted.height + frameHeight;
    const ScreenArea* area = &areas.front();
    bool keepPosition = false;
    if (wanted.hasPosition) {
        double best = 0;
        for (const ScreenArea& candidate : areas) {
            const double shared = overlap(wanted.left, wanted.left + outerWidth, candidate.left,
                                          candidate.left + candidate.width) *
                                  overlap(wanted.top, wanted.top + outerHeight, candidate.top,
                                          candidate.top + candidate.height);
            if (shared > best) {
                best = shared;
                area = &candidate;
                keepPosition = true;
            }
        }
    }

    WindowPlacement fitted = wanted;
    fitted.width = std::max(1.0, std::min(wanted.width, area->width - frameWidth));
    fitted.height = std::max(1.0, std::min(wanted.height, area->height - frameHeight));
    const double spareWidth = area->width - fitted.width - frameWidth;
    const double spareHeight = area->height - fitted.height - frameHeight;
    fitted.hasPosition = true;
    if (keepPosition) {
        fitted.left = std::clamp(wanted.left, area->left, area->left + std::max(0.0, spareWidth));
        fitted.top = std::clamp(wanted.top, area->top, area->top + std::max(0.0, spareHeight));
    } else {
        fitted.left = area->left + std::floor(std::max(0.0, spareWidth) / 2);
        fitted.top = area->top + std::floor(std::max(0.0, spareHeight) / 2);
    }
    return fitted;
}

} // namespace welmora
