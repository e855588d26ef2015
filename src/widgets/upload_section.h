#pragma once

#include "core/records/uploaded_file.h"

#include <QWidget>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace welmora {

// The attachment list: one row per attachment (thumbnail or file icon, the name in at most two lines,
// and with buttons a close icon), and with buttons the "上传图片或文件" / "继续上传" button. Without
// buttons and without attachments it shows nothing at all.
class UploadSection : public QWidget
{
    Q_OBJECT

public:
    explicit UploadSection(bool showButton, QWidget* parent = nullptr);

    void setFiles(const std::vector<UploadedFile>& files, double s);

    QPushButton* uploadButton() const { return m_button; }
    // The rows' widgets, in list order.
    const QList<QWidget*>& rows() const { return m_rows; }
    QPushButton* removeButton(int row) const;

signals:
    void uploadRequested();
    void removeRequested(const QString& path);
    void openRequested(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildRow(const UploadedFile& file, double s);

    bool m_showButton;
    QVBoxLayout* m_layout;
    QPushButton* m_button = nullptr;
    QWidget* m_box = nullptr;
    QList<QWidget*> m_rows;
    QList<QPushButton*> m_removeButtons;
    std::vector<UploadedFile> m_files;
    double m_scale = 0;
};

} // namespace welmora
