#pragma once

#include "core/box/box_layout.h"
#include "core/box/folded_model.h"
#include "view_transform.h"

#include <QObject>
#include <QString>
#include <optional>

namespace welmora {

// What the creator of a preview panel hands it; read on every build.
struct BoxPreviewInputs
{
    PaperBoxType style = PaperBoxType::type1;
    double length = 0; // cm
    double width = 0;
    double height = 0;
    double ear = 0;
    double connection = 0; // > 0: the flat view shows the whole blank
    double s = 1;          // UI scale factor
    bool compact = false;  // no render time, no card
    bool showToolbar = true;
    LengthUnit unit = LengthUnit::cm; // the display unit of the flat drawing's captions

    BoxLayoutInput box() const { return {length, width, height, ear}; }
};

// The non-visual state of a preview panel, kept across rebuilds for the panel's lifetime.
// Data flow: inputs → build (validation, timed layout) → rebuilt(); the flat view reports its size →
// applyFlatFit() sets the flat transform only when the fit key changes; drags turn the model
// (viewAngleChanged, which repaints only the 3-D view); the toolbar zooms both transforms, and "居中"
// brings back the fitted flat view and the 3-D view's own.
class BoxPreviewModel : public QObject
{
    Q_OBJECT

public:
    static constexpr double kDefaultPitch = -0.24;
    static constexpr double kDefaultYaw = 0.35;
    static constexpr double kAngleLimit = 0.9;
    static constexpr double kRadiansPerPixel = 0.012;

    explicit BoxPreviewModel(QObject* parent = nullptr);

    void setInputs(const BoxPreviewInputs& inputs);
    const BoxPreviewInputs& inputs() const { return m_inputs; }

    // The first failing dimension rule's message, or none.
    const std::optional<QString>& validationMessage() const { return m_message; }
    bool isValid() const { return !m_message.has_value(); }
    // Present only for valid input.
    const std::optional<BoxLayoutData>& layout() const { return m_layout; }
    qint64 layoutMilliseconds() const { return m_layoutMs; }
    int buildCount() const { return m_buildCount; }

    FlatDrawingInput flatDrawingInput() const;
    FoldedModelInput foldedModelInput() const;
    // The flat drawing's natural size; empty for invalid input.
    QSizeF flatNaturalSize() const;

    // The room on screen that the captions under a flat drawing need: a 2 px gap and the line of an
    // 11 px caption.
    static constexpr double kCaptionRoomPixels = 16;

    static QString fitKey(PaperBoxType style, QSizeF natural, QSizeF view);
    // min(view ÷ natural) clamped to 0.02 … 1.0.
    static double fitScale(QSizeF natural, QSizeF view);
    // Re-fits the flat view to a view of `viewSize` when the fit key differs from the last applied one;
    // returns whether it did.
    bool applyFlatFit(QSizeF viewSize);
    const QString& lastFitKey() const { return m_lastFitKey; }

    ViewTransform& flatTransform() { return m_flat; }
    ViewTransform& foldedTransform() { return m_folded; }
    const ViewTransform& flatTransform() const { return m_flat; }
    const ViewTransform& foldedTransform() const { return m_folded; }

    double pitch() const { return m_pitch; }
    double yaw() const { return m_yaw; }
    // A drag of (dx, dy) pixels over the 3-D view.
    void turnBy(double dx, double dy);

    // The toolbar.
    void zoomIn();
    void zoomOut();
    void center();

signals:
    void rebuilt();
    void viewAngleChanged();

private:
    void updateLimits();

    BoxPreviewInputs m_inputs;
    std::optional<QString> m_message;
    std::optional<BoxLayoutData> m_layout;
    qint64 m_layoutMs = 0;
    int m_buildCount = 0;
    ViewTransform m_flat;
    ViewTransform m_folded;
    double m_pitch = kDefaultPitch;
    double m_yaw = kDefaultYaw;
    QString m_lastFitKey;
    QSizeF m_lastViewSize;
};

// The dimension rules of the preview: those of the metrics calculation without the edge allowance.
std::optional<QString> validatePreviewDimensions(const BoxLayoutInput& input);

} // namespace welmora
