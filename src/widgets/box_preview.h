#pragma once

#include "box_preview_model.h"
#include "core/base/user_message.h"
#include "core/box/calculation.h"
#include "core/box/dieline.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace welmora {

class DielineView;
class FlatPreviewView;
class FoldedPreviewView;
class PreviewToolbar;

// The box preview panel: the flat drawing ("平面图") and the turning 3-D model ("立体图") side by side,
// with zoom, pan, centre and PNG export of both pictures. Messages are requested through
// toastRequested(); the page that hosts the panel shows them. The board and carton panels differ only
// in the export file prefix (PaperBoxPreview, CartonBoxPreview below).
class BoxPreview : public QWidget
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>;

    BoxPreview(const QString& exportPrefix, const BoxPreviewInputs& inputs, QWidget* parent = nullptr);

    void setInputs(const BoxPreviewInputs& inputs);

    BoxPreviewModel& model() { return m_model; }
    const QString& exportPrefix() const { return m_prefix; }
    // Milliseconds since the epoch for the export names; the local clock unless a test fixes it.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The calculation behind the "刀线图" view and "导出刀线图"; cheap to set on every keystroke, the
    // dieline is built only while its view is shown or when it is exported.
    void setDielineRequest(const CalcRequest& request);
    // The production dieline of the calculation with the settings, or why there is none.
    Expected<Dieline> currentDieline() const;
    void setDielineSettings(const DielineSettings& settings);
    // The "刀线图" switch.
    void setDielineShown(bool shown);
    bool dielineShown() const { return m_dielineShown; }
    // "导出刀线图": asks for the file and format in a save dialog and writes it.
    void exportDieline();

    // "下载": writes the pictures that are on screen as PNGs into the temporary folder and requests the
    // matching message. Returns the paths written.
    QStringList exportPictures();

    FlatPreviewView* flatView() const { return m_flatView; }
    FoldedPreviewView* foldedView() const { return m_foldedView; }
    DielineView* dielineView() const { return m_dielineView; }
    PreviewToolbar* toolbar() const { return m_toolbar; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* titleLabel() const { return m_title; }

    static constexpr double kExportPixelRatio = 3.0;

signals:
    void toastRequested(const welmora::UserMessage& message);

private:
    void buildWidgets();
    void onModelRebuilt();
    void onViewAngleChanged();
    void installToolbar(double s);
    bool isOnScreen(const QWidget* view) const;
    void toast(Severity severity, const QString& text);
    void refreshDieline();

    BoxPreviewModel m_model;
    QString m_prefix;
    Clock m_clock;

    QFrame* m_card = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_title = nullptr;
    PreviewToolbar* m_toolbar = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_views = nullptr;
    FlatPreviewView* m_flatView = nullptr;
    FoldedPreviewView* m_foldedView = nullptr;
    QList<QLabel*> m_viewCaptions;
    QWidget* m_dielineCell = nullptr;
    DielineView* m_dielineView = nullptr;
    std::optional<CalcRequest> m_dielineRequest;
    DielineSettings m_dielineSettings;
    bool m_dielineShown = false;
    double m_builtScale = 0;
};

// The board formula tab's panel.
class PaperBoxPreview : public BoxPreview
{
    Q_OBJECT

public:
    explicit PaperBoxPreview(const BoxPreviewInputs& inputs, QWidget* parent = nullptr)
        : BoxPreview(QStringLiteral("paper_box_"), inputs, parent)
    {}
};

// The carton formula tab's panel.
class CartonBoxPreview : public BoxPreview
{
    Q_OBJECT

public:
    explicit CartonBoxPreview(const BoxPreviewInputs& inputs, QWidget* parent = nullptr)
        : BoxPreview(QStringLiteral("carton_box_"), inputs, parent)
    {}
};

} // namespace welmora
