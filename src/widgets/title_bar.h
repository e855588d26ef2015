#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace welmora {

// The title bar of the main window and of every page pushed over it: white with a hairline below, the
// back arrow and the title, sized with the page scale s.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(const QString& title, QWidget* parent = nullptr);

    void applyScale(double s);

    QToolButton* backButton() const { return m_back; }
    QLabel* titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* m_back;
    QLabel* m_title;
};

} // namespace welmora
