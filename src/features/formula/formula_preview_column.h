#pragma once

#include "core/documents/preview_detail_table.h"
#include "formula_workspace.h"
#include "widgets/box_preview_model.h"

#include <QWidget>
#include <optional>

class QFrame;
class QPushButton;
class QVBoxLayout;

namespace welmora {

class BoxPreview;
class PreviewDetailTableWidget;
class UploadSection;

// The right column of a working tab: the "预览" button and under it the box preview panel of the tab
// (board or carton) with the detail table and the attachments, an empty card alone for the plain
// sheet, or the panel alone showing why the input is rejected. The panel gets new inputs only when they
// differ from the ones it has.
class FormulaPreviewColumn : public QWidget
{
    Q_OBJECT

public:
    explicit FormulaPreviewColumn(QWidget* parent = nullptr);

    void refresh(const FormulaWorkspace& workspace, const CalcOutcome& live, double s);

    QPushButton* previewButton() const { return m_previewButton; }
    QFrame* emptyCard() const { return m_emptyCard; }
    // The panel of the tab shown now, or nullptr (plain sheet, "更多功能").
    BoxPreview* currentPreview() const;
    int previewUpdates() const { return m_previewUpdates; }
    PreviewDetailTableWidget* detailTable() const { return m_detailTable; }
    UploadSection* uploadSection() const { return m_uploadSection; }

signals:
    void previewClicked();
    void toastRequested(const welmora::UserMessage& message);

private:
    BoxPreview* previewFor(int tab, const BoxPreviewInputs& inputs);
    void applyCardStyle(bool card, double s);
    void orderFocus();

    QPushButton* m_previewButton;
    QFrame* m_emptyCard;
    QFrame* m_card;
    QVBoxLayout* m_cardLayout;
    BoxPreview* m_previews[2] = {nullptr, nullptr};
    std::optional<BoxPreviewInputs> m_lastInputs[2];
    int m_shownTab = -1;
    int m_cardMode = -1;
    double m_cardScale = 0;
    double m_scale = 0;
    int m_previewUpdates = 0;
    PreviewDetailTableWidget* m_detailTable;
    UploadSection* m_uploadSection;
    std::vector<PreviewDetailRow> m_lastRows;
    double m_tableScale = 0;
    QList<QWidget*> m_focusChain;
};

} // namespace welmora
