#include "widgets/view_transform.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(ViewTransform, PanLimits)
{
    const QSizeF content(200, 100);
    const QSizeF view(300, 150);
    const struct
    {
        const char* what;
        QTransform start;
        QPointF delta;
        double margin;
        QPointF expected; // translation afterwards
    } cases[] = {
        {"free move inside the limits", QTransform(), {10, 5}, 160, {10, 5}},
        // Grown by 160 the content spans -160 … 360 across a 300 view: right gap forbidden past 160.
        {"far right stops where the grown content's left edge meets the view",
         QTransform(),
         {500, 0},
         160,
         {160, 0}},
        {"far left likewise", QTransform(), {-500, 0}, 160, {-60, 0}},
        {"far down", QTransform(), {0, 900}, 160, {0, 160}},
        // Without a margin a smaller content may move but never leave the view.
        {"small content stays inside", QTransform(), {500, -30}, 0, {100, 0}},
        // Zoomed in, the margin grows with the content.
        {"zoomed", QTransform::fromScale(2, 2), {1000, 0}, 160, {320, 0}},
    };
    for (const auto& c : cases) {
        ViewTransform t;
        t.setLimits({0.05, 2.5, c.margin, true});
        t.setValue(c.start);
        t.panBy(c.delta, content, view);
        EXPECT_NEAR(t.value().dx(), c.expected.x(), 1e-9) << c.what;
        EXPECT_NEAR(t.value().dy(), c.expected.y(), 1e-9) << c.what;
        EXPECT_EQ(t.value().m11(), c.start.m11()) << c.what;
    }

    ViewTransform locked;
    locked.setLimits({0.05, 2.5, 420, false});
    locked.panBy({50, 50}, content, view);
    EXPECT_TRUE(locked.value().isIdentity());
}

TEST(ViewTransform, ZoomAboutThePointer)
{
    const QSizeF content(300, 150);
    const QSizeF view(300, 150);
    ViewTransform t;
    t.setLimits({0.05, 2.5, 160, true});
    t.zoomAt(2, {150, 75}, content, view);
    EXPECT_NEAR(t.scale(), 2, 1e-12);
    // The content point under the pointer stays under it.
    EXPECT_EQ(t.value().map(QPointF(150, 75)), QPointF(150, 75));

    t.zoomAt(10, {0, 0}, content, view);
    EXPECT_NEAR(t.scale(), 2.5, 1e-12);
    t.setValue(QTransform());
    for (int i = 0; i < 50; ++i)
        t.zoomAt(0.5, {0, 0}, content, view);
    EXPECT_NEAR(t.scale(), 0.05, 1e-12);

    // A toolbar zoom past the largest scale is not snapped back by the next wheel turn.
    t.setValue(QTransform::fromScale(3, 3));
    t.zoomAt(1.2, {0, 0}, content, view);
    EXPECT_NEAR(t.scale(), 3, 1e-12);
}

} // namespace
} // namespace welmora
