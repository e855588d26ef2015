#pragma once

#include "batch_import_model.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace welmora {

class Toast;

// The preview of a batch import: one line per row of the file with its results, or its message in the
// alert colour.
class BatchSheetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit BatchSheetTableModel(const BatchImportModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The column of the rows' messages ("提示").
    int messageColumn() const { return m_messageColumn; }

private:
    void reload();

    const BatchImportModel& m_model;
    int m_messageColumn = -1;
};

// "批量导入": the file's rows with their results, the progress of a long file, "保存全部有效行" and a
// cancel that stops reading or saving without storing anything.
class BatchImportDialog : public QDialog
{
    Q_OBJECT

public:
    BatchImportDialog(BatchImportModel* model, QWidget* parent = nullptr);

    BatchImportModel& model() const { return *m_model; }
    BatchSheetTableModel* tableModel() const { return m_tableModel; }
    QTableView* table() const { return m_table; }
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* summaryLabel() const { return m_summary; }

protected:
    void reject() override;

private:
    void refresh();

    BatchImportModel* m_model;
    BatchSheetTableModel* m_tableModel;
    QLabel* m_summary = nullptr;
    QProgressBar* m_progress = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    Toast* m_toast = nullptr;
    double m_scale = 1.0;
};

} // namespace welmora
