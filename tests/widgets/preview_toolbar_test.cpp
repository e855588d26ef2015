#include "widgets/preview_toolbar.h"

#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(PreviewToolbar, ButtonsRequestTheirActions)
{
    PreviewToolbar toolbar(1);
    const struct
    {
        const char* label;
        void (PreviewToolbar::*signal)();
    } cases[] = {
        {"放大", &PreviewToolbar::zoomInRequested},
        {"缩小", &PreviewToolbar::zoomOutRequested},
        {"居中", &PreviewToolbar::centerRequested},
        {"下载", &PreviewToolbar::downloadRequested},
    };
    for (const auto& c : cases) {
        QSignalSpy spy(&toolbar, c.signal);
        QToolButton* button = toolbar.button(QString::fromUtf8(c.label));
        ASSERT_NE(button, nullptr) << c.label;
        EXPECT_EQ(button->text(), QString::fromUtf8(c.label));
        button->click();
        EXPECT_EQ(spy.count(), 1) << c.label;
    }
}

TEST(PreviewToolbar, WrapsWhenNarrow)
{
    PreviewToolbar toolbar(1);
    const int oneRow = toolbar.sizeHint().height();
    const int wide = toolbar.sizeHint().width();
    EXPECT_EQ(toolbar.layout()->heightForWidth(wide), oneRow);

    const int narrow = wide / 2;
    EXPECT_GT(toolbar.layout()->heightForWidth(narrow), oneRow);
    toolbar.resize(narrow, toolbar.layout()->heightForWidth(narrow));
    toolbar.layout()->setGeometry(toolbar.rect());
    const QToolButton* first = toolbar.button(QStringLiteral("放大"));
    const QToolButton* last = toolbar.button(QStringLiteral("下载"));
    EXPECT_GT(last->y(), first->y());
    EXPECT_LE(last->geometry().right(), narrow);
}

} // namespace
} // namespace welmora
