#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// The look of every screen in one place: the palette by role, the text scale, the page scale s and its
// rounding to pixels, the sizes that recur across screens, and the small builders of the inline style
// sheets that some widgets need. Screens write px(size * s) with a named size where the same size means
// the same thing on several screens, and take every colour from here.
namespace welmora {

// --- The page scale -------------------------------------------------------------------------------------

// Pages are laid out for a 420 px wide window; wider or narrower windows scale every size by s, held
// between 0.78 and 1.08 so that text stays readable on a narrow window and does not balloon on a wide one.
inline constexpr double kDesignWidth = 420.0;
inline constexpr double kMinScale = 0.78;
inline constexpr double kMaxScale = 1.08;

// The page scale s for a window (or page) width.
double uiScale(int width);

// A size in pixels, rounded to the nearest whole pixel (halves away from zero).
int px(double value);

// The application font is the platform's default size times this, whatever the system's text scale,
// snapped to the type scale (textPx).
inline constexpr double kTextScale = 1.2;

// --- The type scale -------------------------------------------------------------------------------------

// Every text on screen is set in one family that holds Latin and Chinese (textFamilies()), in one of the
// few sizes of `sizes::` below and in one of two weights. Each size and weight the program uses loads a
// font engine of its own, so few sizes keep the start-up's font work small; a size scaled by s is
// snapped to a step of the scale (textPx) for the same reason.

// The two weights.
inline constexpr int kRegularWeight = 400;
inline constexpr int kBoldWeight = 700;

// The pixel size of the type-scale size `size` at page scale s: size · s snapped to the nearest of the
// steps 10, 11, 12 … 16, 18, 20, 24 (a tie goes to the larger step). Beyond the steps, whole pixels.
int textPx(double size, double s = 1.0);

// The widget's font at the type-scale size `size` scaled by s, regular or bold.
QFont textFont(const QFont& base, double size, double s, bool bold = false);
// Sets the widget's font to textFont(widget->font(), size, s, bold).
void setTextFont(QWidget* widget, double size, double s, bool bold = false);

// --- The palette ----------------------------------------------------------------------------------------

namespace palette {

// `colour` with another opacity (0 … 255).
inline QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// The indigo seed: focus ring, links, primary actions on light pages, progress indicators.
inline const QColor kIndigo{0x3F, 0x51, 0xB5};
// Indigo pressed.
inline const QColor kIndigoPressed{0x30, 0x3F, 0x9F};
// Text on the light indigo container.
inline const QColor kOnIndigoContainer{0x1A, 0x23, 0x6B};
// The light indigo container: buttons, pressed backgrounds of white buttons.
inline const QColor kIndigoContainer{0xE8, 0xEA, 0xF6};
// Light indigo borders (fields), and the container pressed.
inline const QColor kIndigoOutline{0xC5, 0xCA, 0xE9};

// The program's red: error messages, the active tab, switch and filter, the calculator's actions.
inline const QColor kAlertRed{0xB5, 0x46, 0x46};
// The red actions disabled: background and text.
inline const QColor kAlertRedDisabled{0xD9, 0xC5, 0xC5};
inline const QColor kOnAlertRedDisabled{0xF8, 0xF4, 0xF4};

// The calculator's red pressed; the tab bar's idle text and its separators.
inline const QColor kAlertRedPressed{0x8F, 0x34, 0x34};
inline const QColor kTabText{0x7A, 0x2E, 0x2E};
inline constexpr QColor kTabSeparator{0xB5, 0x46, 0x46, 90}; // kAlertRed at alpha 90
// A red outlined button disabled: text, border, background.
inline const QColor kDisabledText{0xB0, 0xA6, 0xA6};
inline const QColor kDisabledBorder{0xD8, 0xCF, 0xCF};
inline const QColor kDisabledBackground{0xF4, 0xF1, 0xF1};

// Indigo disabled (the login button while it cannot be pressed).
inline const QColor kIndigoDisabled{0x79, 0x86, 0xCB};
// Success: text and icons, and the background of a success line; the background of an error line.
inline const QColor kSuccessGreen{0x2E, 0x7D, 0x32};
inline const QColor kSuccessBackground{0xE8, 0xF5, 0xE9};
inline const QColor kErrorBackground{0xFB, 0xEC, 0xEC};
// A figure that passes but with too little margin (the calculator's safety factor between 1 and K):
// amber text, dark enough to read on white.
inline const QColor kCaution{0xB2, 0x6A, 0x00};

// Text: titles and body on light surfaces.
inline const QColor kOnSurface{0x1B, 0x1B, 0x21};
// Outlines, placeholders and idle column titles.
inline const QColor kOutline{0x76, 0x77, 0x80};
// Idle buttons of the bottom bars and the history's footer.
inline const QColor kMutedWarm{0x60, 0x5A, 0x5A};
// The line under a title bar and over a bottom bar.
inline const QColor kBarLine{0xE0, 0xDC, 0xDC};
// The history: the totals, the list notice, the column titles, the column header's background and
// line, the line between rows.
inline const QColor kTotalsText{0x2B, 0x2B, 0x33};
inline const QColor kNoticeText{0x6B, 0x66, 0x70};
inline const QColor kColumnTitle{0x3A, 0x3B, 0x45};
inline const QColor kColumnHeader{0xF1, 0xF1, 0xF7};
inline const QColor kColumnHeaderLine{0xDA, 0xDA, 0xE4};
inline const QColor kRowLine{0xE4, 0xE4, 0xEC};
// The order names window's fields.
inline const QColor kNameFieldBorder{0xD6, 0xD0, 0xD0};
// One layer of the order sheet's soft shadow.
inline const QColor kSheetShadowLayer{0, 0, 0, 5};
// The order history: the page behind the cards, the empty state's hint and glyph; a card's secondary
// text, its icons, its thumbnail ground, its outline, an icon button hovered and pressed.
inline const QColor kOrdersBackground{0xF6, 0xF5, 0xF8};
inline const QColor kEmptyHint{0x8A, 0x86, 0x8E};
inline const QColor kEmptyGlyph{0xB8, 0xB4, 0xBE};
inline const QColor kCardSecondaryText{0x74, 0x6F, 0x77};
inline const QColor kCardIcon{0x4A, 0x4A, 0x58};
inline const QColor kCardThumbnail{0xEE, 0xEC, 0xF1};
inline const QColor kCardOutline{0xE6, 0xE3, 0xEA};
inline const QColor kCardButtonHover{0xF0, 0xEE, 0xF4};
inline const QColor kCardButtonPressed{0xE4, 0xE1, 0xEA};
// The black picture page: dimmed text and glyph, its buttons hovered and pressed.
inline const QColor kOnBlackDim{0xB8, 0xB8, 0xC0};
inline const QColor kOnBlackHover{0x2A, 0x2A, 0x30};
inline const QColor kOnBlackPressed{0x3A, 0x3A, 0x42};
// The title bar's back button hovered and pressed.
inline const QColor kTitleButtonHover{0xEE, 0xEE, 0xF4};
inline const QColor kTitleButtonPressed{0xE0, 0xE0, 0xEA};
// The help pages: the title bar's line; dark text and icons of the help and tool pages; the hints
// (legal dates, empty picture boxes); the manual's page and card border.
inline const QColor kHelpBarLine{0xE3, 0xE5, 0xEA};
inline const QColor kInk{0x26, 0x2A, 0x33};
inline const QColor kHintText{0x8A, 0x8F, 0x99};
inline const QColor kManualBackground{0xF3, 0xF4, 0xF8};
inline const QColor kManualCardBorder{0xE6, 0xE8, 0xEE};
// The login page: its card's and buttons' outline, the phone field's border and icon.
inline const QColor kLoginOutline{0xDA, 0xDC, 0xE8};
inline const QColor kLoginFieldBorder{0xB8, 0xBC, 0xD0};
inline const QColor kLoginFieldIcon{0x60, 0x60, 0x70};
// The print proofreading tool: differences and their rows' background, its hint, the surface of the
// picture boxes and recognised texts, the texts' border, the picture boxes' border.
inline const QColor kDifference{0xC6, 0x28, 0x28};
inline const QColor kDifferenceBackground{0xFD, 0xEC, 0xEA};
inline const QColor kToolHint{0x6B, 0x72, 0x80};
inline const QColor kToolSurface{0xF6, 0xF7, 0xFA};
inline const QColor kToolTextBorder{0xE1, 0xE4, 0xEA};
inline const QColor kImageBoxBorder{0xCF, 0xD3, 0xDC};
// The calculator page behind its cards.
inline const QColor kCalculatorBackground{0xF6, 0xF3, 0xF3};
// The child windows (parameters, names, order preview) behind their content.
inline const QColor kChildWindowBackground{0xF2, 0xF2, 0xF4};
// The border of the calculator's fields, selectors and the crease switch when off; the switch's text off.
inline const QColor kFieldBorder{0xB9, 0xB3, 0xB3};
inline const QColor kSwitchOffText{0x5A, 0x50, 0x50};

inline const QColor kWhite{0xFF, 0xFF, 0xFF};
inline const QColor kBlack{0x00, 0x00, 0x00};

// The application palette's surfaces and lines (theme).
inline const QColor kSurface{0xFB, 0xF8, 0xFF};
inline const QColor kSurfaceAlternate{0xF3, 0xF2, 0xFA};
inline const QColor kMidlight{0xDD, 0xDE, 0xEA};
inline const QColor kMid{0xC6, 0xC5, 0xD0};
// Shadows: the palette's, and the round buttons' drop shadow.
inline const QColor kShadow{0, 0, 0, 90};
inline const QColor kOnSurfaceDisabled{0x1B, 0x1B, 0x21, 0x61};
inline const QColor kToolTip{0x30, 0x30, 0x36};

// The message bar: its default background, its background when centred on a page (the login page),
// and the colour of its action ("撤销").
inline const QColor kToastBackground{0x32, 0x32, 0x38};
inline const QColor kCentredToastBackground{0x32, 0x32, 0x32};
inline const QColor kToastAction{0xFF, 0xD1, 0x80};

// The preview sheet over the dimmed window: the dimming, its title, close icon and blue actions.
inline const QColor kBarrier{0, 0, 0, 110};
inline const QColor kSheetTitle{0x22, 0x22, 0x22};
inline const QColor kSheetClose{0x55, 0x55, 0x55};
inline const QColor kSheetAction{0x16, 0x77, 0xFF};
inline const QColor kSheetActionDisabled{0x8F, 0xB8, 0xF5};
// The preview content: its border, the detail table's lines and text.
inline const QColor kContentBorder{0xE5, 0xE5, 0xE5};
inline const QColor kTableBorder{0xD9, 0xD9, 0xD9};
inline const QColor kTableText{0x33, 0x33, 0x33};
// Attachments: the box around them, a thumbnail without a picture and its glyph, the remove glyph.
inline const QColor kUploadBox{0xF5, 0xF5, 0xF5};
inline const QColor kThumbnailPlaceholder{0xE6, 0xE6, 0xE6};
inline const QColor kThumbnailGlyph{0x8C, 0x8C, 0x8C};
inline const QColor kRemoveGlyph{0x77, 0x77, 0x77};
// The box panel: its card border, the drawing toolbar's border, hover and pressed, the render time
// (quick or slow).
inline const QColor kCardBorder{0xE1, 0xE3, 0xEA};
inline const QColor kToolbarBorder{0xC5, 0xC8, 0xD8};
inline const QColor kIndigoHover{0xEE, 0xF0, 0xFA};
inline const QColor kIndigoHoverPressed{0xDD, 0xE1, 0xF5};
inline const QColor kRenderQuick{0x4C, 0xAF, 0x50};
inline const QColor kRenderSlow{0xFF, 0x98, 0x00};

} // namespace palette

// --- Sizes that recur across screens, in units of the page scale s (write px(size * s)) ---------------

namespace sizes {

// The type scale, at s = 1 (write textPx(size, s)): captions and messages; secondary lines; plain
// controls (the application font: fields, tables, selectors); body text, also of buttons, tabs and
// cards; titles of bars and sheets; headings of pages and cards; page titles; the login page's title.
inline constexpr double kSmallText = 12;
inline constexpr double kSecondaryText = 13;
inline constexpr double kControlText = 14;
inline constexpr double kBodyText = 15;
inline constexpr double kTitleText = 16;
inline constexpr double kHeadingText = 18;
inline constexpr double kPageTitleText = 20;
inline constexpr double kDisplayText = 24;
// An icon in a button; an icon of a bottom bar.
inline constexpr double kIcon = 20;
inline constexpr double kBarIcon = 24;
// The bottom bar of the calculator and the history, and the room the message bar leaves for it.
inline constexpr double kBottomBarHeight = 62;
// The corner radius of cards and of the red buttons.
inline constexpr double kCardRadius = 12;
inline constexpr double kButtonRadius = 8;

} // namespace sizes

// --- Inline style sheets, built from the tokens ---------------------------------------------------------

// A colour as a style sheet value: "#rrggbb", or "rgba(r, g, b, a)" when it is not opaque.
QString css(const QColor& colour);

// "font-size: Npx; color: C;" and the same in bold; fontPx comes from textPx().
QString textStyle(int fontPx, const QColor& colour);
QString boldTextStyle(int fontPx, const QColor& colour);
// "color: C;".
QString colourStyle(const QColor& colour);
// A widget found by its object name, with a background and rounded corners.
QString panelStyle(const QString& objectName, const QColor& background, int radius);
// A push button with neither border nor background (icon buttons).
QString bareButtonStyle();
// A push button outlined in `colour` with text in it on white, and one filled with `colour` with bold
// white text (the dialogs' "取消" and "确定"/"保存").
QString outlinedButtonStyle(const QColor& colour, int radius);
QString filledButtonStyle(const QColor& colour, int radius);
// A tool button with text in `colour`, no border (the bottom bars' buttons).
QString flatToolButtonStyle(const QColor& colour, int fontPx);
// A tool button with no border, rounded, with a background on hover and when pressed (icon buttons).
QString hoverToolButtonStyle(int radius, const QColor& hover, const QColor& pressed);

} // namespace welmora
