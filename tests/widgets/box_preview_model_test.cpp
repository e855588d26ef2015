#include "widgets/box_preview_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace welmora {
namespace {

BoxPreviewInputs board(PaperBoxType style = PaperBoxType::type1, double connection = 0)
{
    BoxPreviewInputs in;
    in.style = style;
    in.length = 60;
    in.width = 40;
    in.height = 30;
    in.ear = 4;
    in.connection = connection;
    in.s = 1;
    return in;
}

TEST(BoxPreviewModel, ValidationMessages)
{
    const struct
    {
        double length, width, height, ear;
        const char* message; // empty: valid
    } cases[] = {
        {60, 40, 30, 4, ""},
        {40, 60, 30, 4, "数据错误：长不能小于宽"},
        {60, 40, 201, 4, "长宽高超出常规范围，请输入合理尺寸"},
        {60, 40, 30, -1, "接口耳朵长度不能为负数"},
        {60, 40, 30, 61, "接口耳朵长度超出常规范围"},
        {0, 40, 30, 4, "长、宽、高必须为正数"},
        {60, 40, -3, 4, "长、宽、高必须为正数"},
        {300, 300, 200, 60, ""},
    };
    BoxPreviewModel model;
    for (const auto& c : cases) {
        BoxPreviewInputs in = board();
        in.length = c.length;
        in.width = c.width;
        in.height = c.height;
        in.ear = c.ear;
        model.setInputs(in);
        EXPECT_EQ(model.validationMessage().value_or(QString()), QString::fromUtf8(c.message));
        // Invalid dimensions never reach the layout.
        EXPECT_EQ(model.layout().has_value(), model.isValid());
        EXPECT_EQ(model.flatNaturalSize().isEmpty(), !model.isValid());
    }
}

TEST(BoxPreviewModel, FlatFitOfTheBoardExample)
{
    const struct
    {
        double connection;
        QSizeF view;
        const char* key;
        QSizeF natural;
        double fit;
    } cases[] = {
        {0, {300, 172.5}, "flatFitV3-0-291.2-218.0-300.0-172.5", {291.2, 218}, 172.5 / 218},
        // The whole blank keeps its captions in the band under it too.
        {1, {300, 172.5}, "flatFitV3-0-571.2-218.0-300.0-172.5", {571.2, 218}, 300 / 571.2},
        // A view larger than the drawing does not enlarge it past its own size.
        {0, {900, 600}, "flatFitV3-0-291.2-218.0-900.0-600.0", {291.2, 218}, 1.0},
    };
    for (const auto& c : cases) {
        BoxPreviewModel model;
        model.setInputs(board(PaperBoxType::type1, c.connection));
        EXPECT_EQ(model.flatNaturalSize(), c.natural);
        ASSERT_TRUE(model.applyFlatFit(c.view));
        EXPECT_EQ(model.lastFitKey(), QString::fromUtf8(c.key));
        const QTransform t = model.flatTransform().value();
        const double f = 0.96 * c.fit;
        EXPECT_NEAR(t.m11(), f, 1e-12);
        EXPECT_NEAR(t.m22(), f, 1e-12);
        EXPECT_NEAR(t.dx(), (c.view.width() - c.natural.width() * f) / 2, 1e-9);
        EXPECT_NEAR(t.dy(), (c.view.height() - c.natural.height() * f) / 2, 1e-9);
    }
    EXPECT_NEAR(0.96 * 172.5 / 218, 0.7596, 1e-4);
    EXPECT_EQ(BoxPreviewModel::fitScale({10000, 10000}, {100, 100}), 0.02);
}

TEST(BoxPreviewModel, UserZoomSurvivesARebuildWithTheSameKey)
{
    BoxPreviewModel model;
    model.setInputs(board());
    ASSERT_TRUE(model.applyFlatFit({300, 172.5}));
    model.zoomIn();
    const QTransform zoomed = model.flatTransform().value();

    // A new calculation with the same style and sizes keeps the user's zoom.
    model.setInputs(board());
    EXPECT_FALSE(model.applyFlatFit({300, 172.5}));
    EXPECT_EQ(model.flatTransform().value(), zoomed);

    // "居中" brings back the fitted view of the same view size (not 1:1 at the top left); the same key
    // afterwards keeps it.
    model.setInputs(board());
    model.applyFlatFit({300, 172.5});
    model.center();
    const double f = 0.96 * BoxPreviewModel::fitScale(model.flatNaturalSize(), {300, 172.5});
    const QTransform fitted(f, 0, 0, f, (300 - model.flatNaturalSize().width() * f) / 2,
                            (172.5 - model.flatNaturalSize().height() * f) / 2);
    EXPECT_EQ(model.flatTransform().value(), fitted);
    EXPECT_FALSE(model.flatTransform().value().isIdentity());
    EXPECT_FALSE(model.applyFlatFit({300, 172.5}));
    EXPECT_EQ(model.flatTransform().value(), fitted);

    // The whole blank, another style or another view size re-fits.
    model.setInputs(board(PaperBoxType::type1, 1));
    EXPECT_TRUE(model.applyFlatFit({300, 172.5}));
    model.setInputs(board(PaperBoxType::type7, 1));
    EXPECT_TRUE(model.applyFlatFit({300, 172.5}));
    EXPECT_TRUE(model.applyFlatFit({320, 172.5}));
}

TEST(BoxPreviewModel, ToolbarZoomAboutTheTopLeft)
{
    BoxPreviewModel model;
    model.setInputs(board());
    model.applyFlatFit({300, 172.5});
    const QTransform before = model.flatTransform().value();
    model.zoomIn();
    EXPECT_NEAR(model.flatTransform().value().m11(), before.m11() * 1.2, 1e-12);
    EXPECT_EQ(model.flatTransform().value().dx(), before.dx());
    EXPECT_NEAR(model.foldedTransform().value().m11(), 1.2, 1e-12);
    model.zoomOut();
    EXPECT_NEAR(model.flatTransform().value().m11(), before.m11() * 1.2 * 0.84, 1e-12);
    EXPECT_NEAR(model.foldedTransform().value().m11(), 1.2 * 0.84, 1e-12);
}

TEST(BoxPreviewModel, DragTurnsWithinLimits)
{
    const struct
    {
        double dx, dy;
        double yaw, pitch;
    } cases[] = {
        {100, 0, 0.9, -0.24},                               // 1.2 rad asked, stops at 0.9
        {-10, 0, 0.35 - 0.12, -0.24}, {0, 10, 0.35, -0.36}, // dragging down tips the top toward the viewer
        {0, -200, 0.35, 0.9},         {-500, 500, -0.9, -0.9},
    };
    for (const auto& c : cases) {
        BoxPreviewModel model;
        QSignalSpy turned(&model, &BoxPreviewModel::viewAngleChanged);
        model.turnBy(c.dx, c.dy);
        EXPECT_NEAR(model.yaw(), c.yaw, 1e-12);
        EXPECT_NEAR(model.pitch(), c.pitch, 1e-12);
        EXPECT_EQ(turned.count(), 1);
        EXPECT_EQ(model.buildCount(), 0); // turning rebuilds nothing but the 3-D view
    }
    BoxPreviewModel model;
    model.turnBy(100, 100);
    model.center();
    EXPECT_EQ(model.yaw(), BoxPreviewModel::kDefaultYaw);
    EXPECT_EQ(model.pitch(), BoxPreviewModel::kDefaultPitch);
}

TEST(BoxPreviewModel, ViewLimitsFollowTheScale)
{
    BoxPreviewModel model;
    BoxPreviewInputs in = board();
    in.s = 0.78;
    model.setInputs(in);
    EXPECT_NEAR(model.flatTransform().limits().boundaryMargin, 160 * 0.78, 1e-12);
    EXPECT_TRUE(model.flatTransform().limits().panEnabled);
    EXPECT_NEAR(model.foldedTransform().limits().boundaryMargin, 420 * 0.78, 1e-12);
    EXPECT_FALSE(model.foldedTransform().limits().panEnabled);
    EXPECT_EQ(model.flatTransform().limits().minScale, 0.05);
}

} // namespace
} // namespace welmora
