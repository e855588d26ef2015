#include "more_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace welmora {

MorePage::MorePage(double, const QString& moreTool, QWidget* parent) : QWidget(parent)
{
    // The tools themselves join this page with their own screens; until then it names the choice.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(moreTool, this));
    layout->addStretch();
}

} // namespace welmora
