#pragma once

#include "order_history_model.h"
#include "platform/image_gallery_saver.h"
#include "storage/order_record.h"
#include "widgets/stack_page.h"

class QLabel;
class QToolButton;

namespace welmora {

class ElidedLabel;
class OrderImageView;
class Toast;

// The black page that shows one order sheet image whole, to zoom and pan, with the action "保存到相册".
// When the file is gone it shows a broken-image symbol with "图片文件不存在" instead. It brings its own
// title bar; its back arrow and Esc ask to be closed through backRequested().
class OrderImagePreviewPage : public StackPage
{
    Q_OBJECT

public:
    OrderImagePreviewPage(const OrderRecord& record, ImageSaveDialog saveDialog, QWidget* parent = nullptr,
                          MillisClock clock = {});

    const OrderRecord& record() const { return m_record; }
    // "保存到相册": copies the image to the place chosen in the save dialog and says how it went.
    void saveToGallery();

    ElidedLabel* titleLabel() const { return m_title; }
    QToolButton* backButton() const { return m_back; }
    QToolButton* saveButton() const { return m_save; }
    // The image, or null when the file is missing or unreadable.
    OrderImageView* imageView() const { return m_view; }
    // The "图片文件不存在" text of the broken state, or null while the image is shown.
    QLabel* missingLabel() const { return m_missing; }
    Toast* toast() const { return m_toast; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyScale(double s);

    OrderRecord m_record;
    ImageSaveDialog m_saveDialog;
    MillisClock m_clock;
    double m_scale = 0;
    QWidget* m_bar = nullptr;
    QToolButton* m_back = nullptr;
    ElidedLabel* m_title = nullptr;
    QToolButton* m_save = nullptr;
    OrderImageView* m_view = nullptr;
    QLabel* m_missingIcon = nullptr;
    QLabel* m_missing = nullptr;
    Toast* m_toast = nullptr;
};

} // namespace welmora
