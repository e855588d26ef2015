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
    // The test screen (the offscreen platform's) is 800 logical pixels wide, narrower than 1280: a window
    // of the default size fills its width and no more.
    static void expectWithinScreen(const QWidget& window)
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(area.contains(window.frameGeometry()))
            << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
            << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    }
};

TEST_F(DesktopWindowTest, FirstStartIsDefaultSizeCentred)
{
    auto window = open(std::nullopt);
    ASSERT_LT(QGuiApplication::primaryScreen()->availableGeometry().width(), 1280);
    QTest::qWait(20); // the fit with the window's real frame
    expectWithinScreen(*window);
    EXPECT_EQ(window->frameGeometry().width(), QGuiApplication::primaryScreen()->availableGeometry().width());
    EXPECT_LE(window->height(), 800);
    EXPECT_EQ(window->windowTitle(), "Welmora");
    EXPECT_EQ(window->minimumSize(), QSize(720, 560));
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
        {"as saved", {"40.0", "30.0", "730.0", "600.0"}, {730, 600}, QPoint(40, 30)},
        {"left -10000", {"-10000.0", "30.0", "730.0", "600.0"}, {730, 600}, std::nullopt},
        // Remembered partly beyond the screen's right edge: moved back just enough.
        {"off the edge", {"300.0", "30.0", "730.0", "600.0"}, {730, 600}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = open(c.saved);
        QTest::qWait(20);
        EXPECT_EQ(window->size(), c.size);
        expectWithinScreen(*window);
        if (std::string(c.name) == "off the edge")
            EXPECT_EQ(window->frameGeometry().right(),
                      QGuiApplication::primaryScreen()->availableGeometry().right());
        else if (c.corner)
            EXPECT_EQ(window->frameGeometry().topLeft(), *c.corner);
        else // centred, to the pixel the frame's halves allow
            EXPECT_LE((window->frameGeometry().topLeft() - centredCorner(c.size)).manhattanLength(), 3);
    }
    // Implausible lists fall back to the default size, which is then fitted to the screen.
    for (const List& saved : {List{"40.0", "30.0", "719.0", "640.0"}, List{"40.0", "30.0", "900.0"},
                              List{"40.0", "30.0", "900.0", "x"}}) {
        auto window = open(saved);
        QTest::qWait(20);
        expectWithinScreen(*window);
        EXPECT_EQ(window->frameGeometry().width(),
                  QGuiApplication::primaryScreen()->availableGeometry().width());
    }
}

TEST_F(DesktopWindowTest, MovingAndResizingSaveLeftTopWidthHeight)
{
    auto window = open(List{"40.0", "30.0", "730.0", "600.0"});
    QTest::qWait(20);
    window->move(60, 50);
    window->resize(730, 580);
    QTest::qWait(20);
    const auto saved = settings.getTextList(settings_keys::kDesktopWindowBounds);
    ASSERT_TRUE(saved.has_value());
    const QPoint corner = window->frameGeometry().topLeft();
    EXPECT_EQ(*saved,
              (List{std::to_string(corner.x()) + ".0", std::to_string(corner.y()) + ".0", "730.0", "580.0"}));
    EXPECT_EQ(corner, QPoint(60, 50));

    // The next start opens where this one was left.
    window.reset();
    auto next = open(std::nullopt);
    EXPECT_EQ(next->size(), QSize(730, 580));
    EXPECT_EQ(next->frameGeometry().topLeft(), QPoint(60, 50));
}

} // namespace
} // namespace welmora
