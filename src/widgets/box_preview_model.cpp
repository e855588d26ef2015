#include "box_preview_model.h"

#include "core/box/box_metrics.h"
#include "core/units/decimal.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

namespace welmora {

std::optional<QString> validatePreviewDimensions(const BoxLayoutInput& input)
{
    // A zero edge allowance never fails, so only the five dimension rules can answer.
    if (auto message = validateBoxMetricInput(input, 0))
        return QString::fromStdString(*message);
    return std::nullopt;
}

BoxPreviewModel::BoxPreviewModel(QObject* parent) : QObject(parent)
{
    updateLimits();
}

void BoxPreviewModel::updateLimits()
{
    const double s = m_inputs.s;
    m_flat.setLimits({0.05, 2.5, 160 * s, true});
    // Drags over the 3-D view turn the model, so that view only zooms.
    m_folded.setLimits({0.05, 2.5, 420 * s, false});
}

void BoxPreviewModel::setInputs(const BoxPreviewInputs& inputs)
{
    m_inputs = inputs;
    updateLimits();
    m_message = validatePreviewDimensions(inputs.box());
    m_layout.reset();
    m_layoutMs = 0;
    if (!m_message) {
        QElapsedTimer stopwatch;
        stopwatch.start();
        m_layout = buildBoxLayout(inputs.box(), inputs.style);
        m_layoutMs = stopwatch.elapsed();
    }
    ++m_buildCount;
    emit rebuilt();
}

FlatDrawingInput BoxPreviewModel::flatDrawingInput() const
{
    return {m_inputs.style, m_inputs.box(), m_inputs.s, m_inputs.connection, m_inputs.unit};
}

FoldedModelInput BoxPreviewModel::foldedModelInput() const
{
    return {m_inputs.style, {m_inputs.s, m_pitch, m_yaw}, m_inputs.length, m_inputs.width, m_inputs.height};
}

QSizeF BoxPreviewModel::flatNaturalSize() const
{
    if (!m_layout)
        return {};
    const CanvasSize size = welmora::flatNaturalSize(flatDrawingInput(), *m_layout);
    return {size.width, size.height};
}

QString BoxPreviewModel::fitKey(PaperBoxType style, QSizeF natural, QSizeF view)
{
    const auto one = [](double v) { return QString::fromStdString(formatFixed(v, 1)); };
    return QStringLiteral("flatFitV3-%1-%2-%3-%4-%5")
        .arg(position(style))
        .arg(one(natural.width()), one(natural.height()), one(view.width()), one(view.height()));
}

double BoxPreviewModel::fitScale(QSizeF natural, QSizeF view)
{
    const double fit = std::min(view.width() / natural.width(), view.height() / natural.height());
    // A degenerate drawing (zero size) gives an infinite or NaN ratio; the clamp bounds it.
    if (std::isnan(fit))
        return 1.0;
    return std::clamp(fit, 0.02, 1.0);
}

bool BoxPreviewModel::applyFlatFit(QSizeF view)
{
    if (!m_layout || view.isEmpty())
        return false;
    m_lastViewSize = view;
    const QSizeF natural = flatNaturalSize();
    const QString key = fitKey(m_inputs.style, natural, view);
    if (key == m_lastFitKey)
        return false;
    m_lastFitKey = key;
    double f = 0.96 * fitScale(natural, view);
    // Captions under the drawing keep kMinCaptionPixels on screen; where the canvas's caption band has
    // shrunk below the room they need, the drawing moves up and in by the difference.
    double room = 0;
    const bool captionsBelow =
        !(flatDrawingKind(m_inputs.style) == FlatDrawingKind::strip && m_inputs.connection > 0);
    if (captionsBelow) {
        room = std::max(0.0, kCaptionRoomPixels - kCaptionBand * m_inputs.s * f);
        if (room > 0 && view.height() > room) {
            f = std::min(f, 0.96 * fitScale(natural, QSizeF(view.width(), view.height() - room)));
            room = std::max(0.0, kCaptionRoomPixels - kCaptionBand * m_inputs.s * f);
        }
    }
    m_flat.setValue(QTransform(f, 0, 0, f, (view.width() - natural.width() * f) / 2,
                               (view.height() - room - natural.height() * f) / 2));
    return true;
}

void BoxPreviewModel::turnBy(double dx, double dy)
{
    const double yaw = std::clamp(m_yaw + kRadiansPerPixel * dx, -kAngleLimit, kAngleLimit);
    const double pitch = std::clamp(m_pitch - kRadiansPerPixel * dy, -kAngleLimit, kAngleLimit);
    if (yaw == m_yaw && pitch == m_pitch)
        return;
    m_yaw = yaw;
    m_pitch = pitch;
    emit viewAngleChanged();
}

void BoxPreviewModel::zoomIn()
{
    m_flat.scaleContent(1.2);
    m_folded.scaleContent(1.2);
}

void BoxPreviewModel::zoomOut()
{
    m_flat.scaleContent(0.84);
    m_folded.scaleContent(0.84);
}

void BoxPreviewModel::center()
{
    // Back to the view the panel opened with: the flat drawing fitted and centred in its view (a
    // re-fit even when the key is unchanged), the 3-D model at its own size and default angle.
    m_lastFitKey.clear();
    if (!applyFlatFit(m_lastViewSize))
        m_flat.setValue(QTransform());
    m_folded.setValue(QTransform());
    m_pitch = kDefaultPitch;
    m_yaw = kDefaultYaw;
    emit viewAngleChanged();
}

} // namespace welmora
