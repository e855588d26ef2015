#include "dieline_pdf.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <podofo/podofo.h>

namespace welmora {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// The stroke, thin enough to show the line's position, thick enough to see: 0.25 mm.
constexpr double kStrokeMm = 0.25;

double pt(double mm)
{
    return (mm + kDielinePdfMarginMm) * kPointsPerMm;
}

// An arc as cubic Bézier pieces of at most a quarter circle each.
void arc(PoDoFo::PdfPainter& painter, const DieEdge& e)
{
    const double a0 = std::atan2(e.from.y - e.centre.y, e.from.x - e.centre.x);
    const double a1 = std::atan2(e.to.y - e.centre.y, e.to.x - e.centre.x);
    double sweep = e.clockwise ? a0 - a1 : a1 - a0;
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    if (e.clockwise)
        sweep = -sweep;
    const int pieces = static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    const double r = e.radius;
    double a = a0;
    for (int i = 0; i < pieces; ++i) {
        const double b = a + step;
        const double x0 = e.centre.x + r * std::cos(a), y0 = e.centre.y + r * std::sin(a);
        const double x3 = e.centre.x + r * std::cos(b), y3 = e.centre.y + r * std::sin(b);
        const double x1 = x0 - k * r * std::sin(a), y1 = y0 + k * r * std::cos(a);
        const double x2 = x3 + k * r * std::sin(b), y2 = y3 - k * r * std::cos(b);
        // The last piece ends exactly where the next edge starts.
        const bool last = i + 1 == pieces;
        painter.CubicBezierTo(pt(x1), pt(y1), pt(x2), pt(y2), pt(last ? e.to.x : x3), pt(last ? e.to.y : y3));
        a = b;
    }
}

} // namespace

Expected<std::string> dielinePdf(const Dieline& dieline)
{
    using namespace PoDoFo;
    try {
        PdfError::EnableDebug(false);
        PdfError::EnableLogging(false);
        PdfMemDocument document;
        const PdfRect size(0, 0, pt(dieline.widthMm + kDielinePdfMarginMm),
                           pt(dieline.heightMm + kDielinePdfMarginMm));
        PdfPage* page = document.CreatePage(size);
        const std::string title = "Welmora 刀线图 " + dieline.title;
        document.GetInfo()->SetTitle(PdfString(reinterpret_cast<const pdf_utf8*>(title.c_str())));
        document.GetInfo()->SetCreator(PdfString("Welmora"));

        PdfExtGState overprint(&document);
        overprint.SetFillOverprint(true);
        overprint.SetStrokeOverprint(true);
        overprint.SetNonZeroOverprint(true);

        PdfPainter painter;
        painter.SetPage(page);
        painter.SetExtGState(&overprint);
        painter.SetStrokeWidth(kStrokeMm * kPointsPerMm);
        painter.SetLineJoinStyle(ePdfLineJoinStyle_Miter);

        // The separations are named as the layer settings name the lines, so a cutting table's RIP maps
        // them as the DXF's layers are mapped.
        painter.SetStrokingColor(PdfColorSeparation(dieline.cutLayer.name, 1.0, PdfColorCMYK(0, 1, 0, 0)));
        if (!dieline.cut.empty()) {
            painter.MoveTo(pt(dieline.cut.front().from.x), pt(dieline.cut.front().from.y));
            for (const DieEdge& e : dieline.cut) {
                if (e.arc)
                    arc(painter, e);
                else
                    painter.LineTo(pt(e.to.x), pt(e.to.y));
            }
            painter.ClosePath();
            painter.Stroke();
        }
        painter.SetStrokingColor(PdfColorSeparation(dieline.creaseLayer.name, 1.0, PdfColorCMYK(1, 0, 1, 0)));
        for (const DieEdge& e : dieline.creases) {
            painter.MoveTo(pt(e.from.x), pt(e.from.y));
            painter.LineTo(pt(e.to.x), pt(e.to.y));
            painter.Stroke();
        }
        if (!dieline.trim.empty()) {
            painter.SetStrokingColor(
                PdfColorSeparation(dieline.trimLayer.name, 1.0, PdfColorCMYK(0, 0, 0, 0.5)));
            for (const DieEdge& e : dieline.trim) {
                painter.MoveTo(pt(e.from.x), pt(e.from.y));
                painter.LineTo(pt(e.to.x), pt(e.to.y));
                painter.Stroke();
            }
        }
        painter.FinishPage();

        PdfRefCountedBuffer buffer;
        PdfOutputDevice device(&buffer);
        document.Write(&device);
        return std::string(buffer.GetBuffer(), device.GetLength());
    } catch (const PdfError& error) {
        return Expected<std::string>::failure(std::string("无法生成 PDF 刀线图：") +
                                              PdfError::ErrorMessage(error.GetError()));
    } catch (const std::exception& error) {
        return Expected<std::string>::failure(std::string("无法生成 PDF 刀线图：") + error.what());
    }
}

} // namespace welmora
