#pragma once

#include "core/box/dieline.h"

#include <QWidget>
#include <optional>

namespace welmora {

// The preview panel's "刀线图": the production dieline of the current calculation (drawing/
// dieline_painter.h), or the reason there is none.
class DielineView : public QWidget
{
    Q_OBJECT

public:
    explicit DielineView(QWidget* parent = nullptr);

    void setDieline(const Expected<Dieline>& dieline, double dieCost, double s);
    const std::optional<Dieline>& dieline() const { return m_dieline; }
    const QString& message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Dieline> m_dieline;
    QString m_message;
    double m_cost = 0;
    double m_s = 1;
};

} // namespace welmora
