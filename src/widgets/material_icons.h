#pragma once

#include <QColor>
#include <QIcon>

namespace welmora {

// Icons drawn from the Material Icons font, so no image files ship with the program.
class MaterialIcons
{
public:
    static constexpr char16_t zoomIn = 0xe8ff;
    static constexpr char16_t zoomOut = 0xe900;
    static constexpr char16_t centerFocusStrong = 0xe3b4;
    static constexpr char16_t fileDownload = 0xe2c4;
    static constexpr char16_t contentCut = 0xe14e;
    static constexpr char16_t straighten = 0xe41c;

    // The glyph as an icon of `pixelSize` in `colour`; a null icon when the font is not available.
    static QIcon icon(char16_t codepoint, const QColor& colour, int pixelSize);

    // Whether the icon font could be found or loaded.
    static bool available();
};

} // namespace welmora
