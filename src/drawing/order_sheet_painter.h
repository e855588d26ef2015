#pragma once

#include "order_sheet_layout.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <algorithm>
#include <vector>

class QPainter;

namespace welmora {

// Paints the order sheet's layout as one white card on any QPainter: the preview window's image and
// the stored picture now, a PDF page later, all from the one OrderSheetLayout. The card's corners
// outside the rounding stay untouched.
class OrderSheetPainter
{
public:
    // The stored and shared picture is rendered at least at this pixel ratio, so that it stays sharp
    // when zoomed on a phone; a screen with a higher ratio gets its own.
    static constexpr double kStoredPixelRatio = 2;
    static double storedPixelRatio(double screenRatio) { return std::max(kStoredPixelRatio, screenRatio); }

    explicit OrderSheetPainter(OrderSheet sheet);

    const OrderSheetLayout& layout() const { return m_layout; }
    const OrderSheet& sheet() const { return m_layout.sheet(); }
    QSizeF size() const { return m_layout.size(); }
    QRectF tableRect() const { return m_layout.tableRect(); }
    // Top and height of every table row, the header first.
    std::vector<QRectF> rowRects() const;
    // The lines a cell shows; empty for a cell its row does not have.
    QStringList cellLines(std::size_t row, std::size_t cell) const;

    void paint(QPainter& painter) const;
    // The card at the pixel ratio on a transparent background.
    QImage render(double pixelRatio) const;
    // PNG bytes of render(); empty when encoding fails.
    QByteArray renderPng(double pixelRatio) const;

private:
    OrderSheetLayout m_layout;
};

} // namespace welmora
