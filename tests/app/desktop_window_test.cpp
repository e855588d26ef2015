#include "app/desktop_window.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace welmora {
namespace {

using List = std::vector<std::string>;

class DesktopWindowTest : public ::testing::Test
{
protected:
    MemoryPreferencesBackend backend;
    SettingsStore settings{backend};

    std::unique_ptr<DesktopWindow> open(const std::optional<List>& saved)
    {
        if (saved)
            settings.setTextList(settings_keys::kDesktopWindowBounds, *saved);
        auto window = std::make_unique<DesktopWindow>(&settings);
        window->setupAndShow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    QPoint centredCorner(QSize size) const
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        return area.center() - QPoint(size.width() / 2, size.height() / 2);
    }
};

TEST_F(DesktopWindowTest, FirstStartIsDefaultSizeCentred)
{
    auto window = open(std::nullopt);
    EXPECT_EQ(window->size(), QSize(1280, 800));
    EXPECT_EQ(window->windowTitle(), "Welmora");
    EXPECT_EQ(window->minimumSize(), QSize(720, 560));
    EXPECT_EQ(window->frameGeometry().topLeft(), centredCorner(QSize(1280, 800)));
    window->resize(500, 400);
    EXPECT_EQ(window->size(), QSize(720, 560));
}

TEST_F(DesktopWindowTest, SavedBoundsCases)
{
    const struct
    {
        const char* name;
        List saved;
        QSize size;
        std::optional<QPoint> corner; // none: centred
    } cases[] = {
        {"as saved", {"40.0", "30.0", "900.0", "640.0"}, {900, 640}, QPoint(40, 30)},
        {"width 719", {"40.0", "30.0", "719.0", "640.0"}, {1280, 800}, QPoint(40, 30)},
        {"left -10000", {"-10000.0", "30.0", "900.0", "640.0"}, {900, 640}, std::nullopt},
        {"three entries", {"40.0", "30.0", "900.0"}, {1280, 800}, std::nullopt},
        {"height not a number", {"40.0", "30.0", "900.0", "x"}, {1280, 800}, QPoint(40, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = open(c.saved);
        EXPECT_EQ(window->size(), c.size);
        EXPECT_EQ(window->frameGeometry().topLeft(), c.corner.value_or(centredCorner(c.size)));
    }
}

TEST_F(DesktopWindowTest, MovingAndResizingSaveLeftTopWidthHeight)
{
    auto window = open(List{"40.0", "30.0", "900.0", "640.0"});
    window->move(100, 50);
    window->resize(1000, 700);
    QTest::qWait(20);
    const auto saved = settings.getTextList(settings_keys::kDesktopWindowBounds);
    ASSERT_TRUE(saved.has_value());
    const QPoint corner = window->frameGeometry().topLeft();
    EXPECT_EQ(*saved, (List{std::to_string(corner.x()) + ".0", std::to_string(corner.y()) + ".0", "1000.0",
                            "700.0"}));
    EXPECT_EQ(corner, QPoint(100, 50));

    // The next start opens where this one was left.
    window.reset();
    auto next = open(std::nullopt);
    EXPECT_EQ(next->size(), QSize(1000, 700));
    EXPECT_EQ(next->frameGeometry().topLeft(), QPoint(100, 50));
}

} // namespace
} // namespace welmora
