#include "main_page.h"

#include "core/paper_box_type.h"
#include "widgets/box_preview.h"

#include <QHBoxLayout>
#include <QWidget>

namespace welmora {

QWidget* createMainPage(SettingsStore&)
{
    // Until the calculator page joins, the main window shows the board tab's preview for the board
    // defaults (60 × 40 × 30 cm, ear 4 cm, one piece).
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    BoxPreviewInputs inputs;
    inputs.style = typeFromBoxType("普通", true);
    inputs.length = 60;
    inputs.width = 40;
    inputs.height = 30;
    inputs.ear = 4;
    inputs.connection = 1;
    inputs.s = 1.0;
    auto* preview = new PaperBoxPreview(inputs, page);
    preview->setFixedWidth(420);
    layout->addStretch();
    layout->addWidget(preview, 0, Qt::AlignTop);
    layout->addStretch();
    return page;
}

} // namespace welmora
