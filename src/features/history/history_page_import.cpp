// "批量导入" of the history page: kept apart from the page's layout code.
#include "batch_import_dialog.h"
#include "history_page.h"
#include "storage/deckle_settings.h"

namespace welmora {

BatchImportDialog* HistoryPage::importBatch()
{
    const QString path = m_importFileDialog ? m_importFileDialog() : QString();
    if (path.isEmpty())
        return nullptr;
    auto* model = new BatchImportModel(m_database, loadDeckleSettings(m_settings));
    auto* dialog = new BatchImportDialog(model, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(model, &BatchImportModel::recordsSaved, m_model, [this] { m_model->reload(); });
    model->open(path);
    dialog->show();
    return dialog;
}

} // namespace welmora
