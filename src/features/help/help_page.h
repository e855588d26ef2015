#pragma once

#include "widgets/stack_page.h"

#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace welmora {

// The frame of the read-only help pages (manual, user agreement, privacy policy): a title bar whose
// back button asks to return (backRequested(); a page shown as its own window also closes itself), and a
// scrolling column below it. The title bar shows only while the page
// is a window of its own; a page pushed inside a host that draws its own bar (the full-page overlay of
// the main window) shows just the column. Sizes follow the page scale s (width ÷
// 420, clamped to 0.78 … 1.08) and are re-applied when the width changes.
class HelpPage : public StackPage
{
    Q_OBJECT
public:
    HelpPage(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QWidget* titleBar() const { return m_bar; }
    double scale() const { return m_scale; }

    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* content() const { return m_content; }

protected:
    // The column of the page's own blocks.
    QVBoxLayout* column() const { return m_column; }
    void setPageBackground(const QColor& colour);

    // A label whose font (base pixel size × s × text scale) and gaps above and below follow the page
    // scale. lineHeight > 0 makes a rich-text paragraph with that proportional line height.
    QLabel* addText(QVBoxLayout* layout, const QString& text, double size, bool bold = false,
                    double lineHeight = 0, double gapAbove = 0, double gapBelow = 0);
    // Runs now and again whenever the scale changes.
    void onScale(std::function<void(double)> apply);

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyScale(double s);

    QString m_title;
    QWidget* m_bar = nullptr;
    QLabel* m_titleLabel;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    double m_scale = 1.0;
    std::vector<std::function<void(double)>> m_scalers;
};

} // namespace welmora
