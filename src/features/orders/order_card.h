#pragma once

#include "storage/order_record.h"

#include <QImage>
#include <QWidget>
#include <atomic>
#include <memory>

class QLabel;
class QToolButton;

namespace welmora {

class ElidedLabel;

// One stored order sheet in the order history: a square thumbnail of the sheet image (cropped to fill),
// the title, the supplier line and the time with the row count, and the buttons "预览" and "删除".
// A click anywhere else on the card also asks for the preview.
class OrderCard : public QWidget
{
    Q_OBJECT

public:
    enum class Thumbnail
    {
        Loading,
        Image,
        Broken, // no file, or a file that is not an image
    };

    OrderCard(const OrderRecord& record, const QString& title, const QString& supplier, const QString& info,
              double scale, QWidget* parent = nullptr);
    ~OrderCard() override;

    // Thumbnails are decoded at this size once and drawn at the card's scale.
    static constexpr int kThumbnailPixels = 160;

    const OrderRecord& record() const { return m_record; }
    // Restyles the card for the page scale s, keeping its decoded thumbnail.
    void setScale(double s);
    Thumbnail thumbnail() const { return m_thumbnail; }
    // The full texts are fullText(); text() is what fits.
    ElidedLabel* titleLabel() const { return m_title; }
    ElidedLabel* supplierLabel() const { return m_supplier; }
    ElidedLabel* infoLabel() const { return m_info; }
    QToolButton* previewButton() const { return m_previewButton; }
    QToolButton* deleteButton() const { return m_deleteButton; }

    // The image scaled to cover a square of `side` pixels, centred and cropped; a null image when the
    // file cannot be read. Runs on a worker thread.
    static QImage loadThumbnail(const QString& path, int side);

signals:
    void previewRequested();
    void deleteRequested();
    void thumbnailReady();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showThumbnail(const QImage& image);

    OrderRecord m_record;
    double m_scale = 0;
    Thumbnail m_thumbnail = Thumbnail::Loading;
    QImage m_source;
    std::shared_ptr<std::atomic_bool> m_wanted = std::make_shared<std::atomic_bool>(true);
    QLabel* m_image;
    ElidedLabel* m_title;
    ElidedLabel* m_supplier;
    ElidedLabel* m_info;
    QToolButton* m_previewButton;
    QToolButton* m_deleteButton;
};

} // namespace welmora
