#pragma once

#include "core/base/user_message.h"
#include "core/records/record_values.h"
#include "preview_popup.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace welmora {

class CustomerPicker;

class AppDatabase;
class DeckleSettingsDialog;
class FormulaAttachments;
class FormulaBottomBar;
class FormulaInputColumn;
class FormulaPreviewColumn;
class FormulaTabBar;
class FormulaWorkspace;

class SettingsStore;
class Toast;

// The calculator page. Data flow: the widgets forward the user's edits to the FormulaWorkspace; its
// changed() signal makes the page refresh the parts whose texts or inputs differ (a keystroke touches
// the result lines and, when the box changed, the preview); its toasts float above the bottom bar.
class FormulaPage : public QWidget
{
    Q_OBJECT

public:
    FormulaPage(SettingsStore& settings, AppDatabase& database, std::function<void()> onShowHistory,
                QWidget* parent = nullptr);
    ~FormulaPage() override;

    FormulaWorkspace& workspace() const { return *m_workspace; }
    FormulaTabBar* tabBar() const { return m_tabBar; }
    FormulaInputColumn* inputColumn() const { return m_inputColumn; }
    FormulaPreviewColumn* previewColumn() const { return m_previewColumn; }
    FormulaBottomBar* bottomBar() const { return m_bottomBar; }
    Toast* toast() const { return m_toast; }
    FormulaAttachments& attachments() const { return *m_attachments; }
    QWidget* morePage() const { return m_morePage; }
    double scale() const { return m_scale; }
    bool isWide() const { return m_wide; }

    static constexpr int kWideWidth = 900;

    void showToast(const welmora::UserMessage& message);
    // "预览": the popup over the window; it deletes itself when closed.
    PreviewPopup* openPreview();
    PreviewPopup* previewPopup() const { return m_previewPopup; }
    // "再次计算": the record's inputs in the calculator (FormulaWorkspace::recallRecord), the quantity field
    // focused with its text selected, ready for the new quantity.
    void recallRecord(const RecordValues& record);
    // "门幅设置": the plant's settings over the page; it deletes itself when closed.
    DeckleSettingsDialog* openDeckleSettings();

signals:
    // "预览": the preview popup joins here.
    void previewRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void applyGeometry(int width);
    void showMorePage();

    FormulaWorkspace* m_workspace;
    std::function<void()> m_onShowHistory;
    QScrollArea* m_scroll;
    QVBoxLayout* m_contentLayout;
    FormulaTabBar* m_tabBar;
    QWidget* m_body;
    QBoxLayout* m_bodyLayout;
    FormulaInputColumn* m_inputColumn;
    CustomerPicker* m_customerPicker = nullptr;
    FormulaPreviewColumn* m_previewColumn;
    QWidget* m_morePage = nullptr;
    QPointer<DeckleSettingsDialog> m_deckleSettings;
    QString m_moreTool;
    double m_moreScale = 0;
    FormulaBottomBar* m_bottomBar;
    Toast* m_toast;
    FormulaAttachments* m_attachments = nullptr;
    QPointer<PreviewPopup> m_previewPopup;
    double m_scale = 1.0;
    bool m_wide = false;
    // Set by the first applyGeometry (the first resize): until then nothing is styled or filled.
    bool m_styled = false;
};

} // namespace welmora
