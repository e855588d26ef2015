// The theme's application font: one family that holds Latin and Chinese, at a step of the type scale, so
// that a line of both is drawn by one font engine per size and weight instead of a Latin face and a CJK
// fallback.
#include "app/theme.h"
#include "drawing/drawing_text.h"
#include "widgets/ui_style.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QScreen>
#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(ThemeTest, TheApplicationFontIsOneFaceForLatinAndChineseOnTheTypeScale)
{
    const QFont platform = QApplication::font();
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const double platformPixels =
        platform.pixelSize() > 0 ? platform.pixelSize() : platform.pointSizeF() * dpi / 72;

    applyTheme(*qApp);
    const QFont font = QApplication::font();

    // The family is the one the build machine installs (scripts/install-deps), not a substitute.
    EXPECT_EQ(QFontInfo(font).family(), textFamilies().first());
    EXPECT_EQ(font.pixelSize(), textPx(platformPixels * kTextScale));
    EXPECT_EQ(font.weight(), QFont::Normal);

    // The face itself holds the digits, the Latin letters, the signs and the Chinese of the screens.
    const QRawFont face = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    ASSERT_TRUE(face.isValid());
    EXPECT_EQ(face.familyName(), textFamilies().first());
    for (const char32_t c : QStringLiteral("0123456789.,-+*/%=()ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz"
                                           "纸箱长宽高面积金额订单重量历史计算器：（），。、“”")
                                .toUcs4())
        EXPECT_TRUE(face.supportsCharacter(c)) << "U+" << std::hex << static_cast<unsigned>(c);
}

} // namespace
} // namespace welmora
