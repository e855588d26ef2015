#pragma once

#include <QLabel>

namespace welmora {

// A text that reacts to a click, for sentences whose parts do different things (the plain words tick a
// box, the titles in brackets open a page).
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace welmora
