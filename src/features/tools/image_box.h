#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace welmora {

// A framed box that shows one picked image scaled to fit entirely (aspect kept), or a placeholder
// text while there is none or the file cannot be decoded.
class ImageBox : public QWidget
{
    Q_OBJECT
public:
    explicit ImageBox(const QString& placeholder, QWidget* parent = nullptr);

    // Loads the file; an empty path goes back to the placeholder.
    void setPath(const QString& path);
    QString path() const { return m_path; }
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_placeholder;
    QString m_path;
    QImage m_image;
};

} // namespace welmora
