#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace welmora {

// A small turning arc for work whose length is unknown. It turns only while visible.
class BusySpinner : public QWidget
{
    Q_OBJECT
public:
    BusySpinner(int diameter, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
};

} // namespace welmora
