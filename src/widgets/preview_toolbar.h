#pragma once

#include <QWidget>

class QToolButton;

namespace welmora {

// The preview panel's four outlined buttons: zoom in, zoom out, centre, download.
class PreviewToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewToolbar(double s, QWidget* parent = nullptr);

    QToolButton* button(const QString& label) const;

signals:
    void zoomInRequested();
    void zoomOutRequested();
    void centerRequested();
    void downloadRequested();

private:
    QToolButton* addButton(const QString& label, char16_t icon, double s);
};

} // namespace welmora
