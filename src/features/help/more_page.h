#pragma once

#include <QWidget>

namespace welmora {

// The body of the calculator's "更多功能" tab: shows the tool chosen in its menu.
class MorePage : public QWidget
{
    Q_OBJECT
public:
    MorePage(double s, const QString& moreTool, QWidget* parent = nullptr);
};

} // namespace welmora
