#pragma once

#include <QWidget>

class QToolButton;

namespace welmora {

// The preview panel's outlined buttons: zoom in, zoom out, centre, download, the dieline view switch
// ("刀线图", checkable) and "导出刀线图".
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
    void dielineViewToggled(bool shown);
    void dielineExportRequested();

private:
    QToolButton* addButton(const QString& label, char16_t icon, double s);
};

} // namespace welmora
