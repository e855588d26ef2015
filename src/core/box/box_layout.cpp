#include "core/box/box_layout.h"

namespace welmora {

namespace {

struct Heights
{
    double top = 0;
    double body = 0;
    double bottom = 0;
};

Heights heightsFor(PaperBoxType style, const BoxLayoutInput& in)
{
    const double w = in.width;
    const double h = in.height;
    switch (style) {
    case PaperBoxType::type3:
        return {0.8 * h, w + 0.25 * h, 0.5 * h};
    case PaperBoxType::type5:
        // One row of flaps only: the open top is the blank's cut edge.
        return {0, h, 0.5 * w};
    case PaperBoxType::type6:
        return {0, w, 0};
    case PaperBoxType::type7:
        return {1.2 * h, w + h, 1.2 * h};
    case PaperBoxType::type1:
    case PaperBoxType::type2:
    case PaperBoxType::type4:
        break;
    }
    return {0.5 * w, h, 0.5 * w};
}

} // namespace

double BoxLayoutData::ear() const
{
    return totalLength - (panelOffsets.empty() ? 0.0 : panelOffsets.back());
}

std::vector<double> buildPanelWidths(PaperBoxType style, const BoxLayoutInput& in)
{
    const double l = in.length;
    const double w = in.width;
    const double h = in.height;
    switch (style) {
    case PaperBoxType::type3:
        return {l, w, l, w, 0.7 * w};
    case PaperBoxType::type6:
        return {l};
    case PaperBoxType::type7:
        return {l + h, w, h};
    case PaperBoxType::type1:
    case PaperBoxType::type2:
    case PaperBoxType::type4:
    case PaperBoxType::type5:
        break;
    }
    return {l, w, l, w};
}

BoxLayoutData buildBoxLayout(const BoxLayoutInput& input, PaperBoxType style)
{
    BoxLayoutData data;
    data.panelWidths = buildPanelWidths(style, input);
    data.panelOffsets.reserve(data.panelWidths.size() + 1);
    data.panelOffsets.push_back(0.0);
    for (double w : data.panelWidths)
        data.panelOffsets.push_back(data.panelOffsets.back() + w);

    const Heights hs = heightsFor(style, input);
    data.topFlapHeight = hs.top;
    data.bottomCreaseY = hs.top + hs.body;
    data.totalHeight = hs.top + hs.body + hs.bottom;
    // A plain sheet has no joint.
    data.totalLength = data.panelOffsets.back() + (style == PaperBoxType::type6 ? 0.0 : input.ear);
    return data;
}

BoxLayoutData relayoutAsType2(const BoxLayoutData& type3Layout)
{
    const BoxLayoutInput input{type3Layout.panel(0), type3Layout.panel(1), type3Layout.topFlapHeight / 0.8,
                               type3Layout.ear()};
    return buildBoxLayout(input, PaperBoxType::type2);
}

FlatDrawingKind flatDrawingKind(PaperBoxType style)
{
    switch (style) {
    case PaperBoxType::type6:
        return FlatDrawingKind::placeholder;
    case PaperBoxType::type7:
        return FlatDrawingKind::lidAndBase;
    case PaperBoxType::type1:
    case PaperBoxType::type2:
    case PaperBoxType::type3:
    case PaperBoxType::type4:
    case PaperBoxType::type5:
        break;
    }
    return FlatDrawingKind::strip;
}

CanvasSize flatCanvasSize(const FlatDrawingInput& input, const BoxLayoutData& layout)
{
    constexpr double k = kDrawingScale;
    const double band = kCaptionBand * input.s;
    switch (flatDrawingKind(input.style)) {
    case FlatDrawingKind::strip: {
        const double p0 = layout.panel(0);
        const double p1 = layout.panel(1);
        const double width = (layout.ear() + p0 + p1 + (input.whole() ? p0 + p1 : 0.0)) * k;
        // The full-overlap drawing is the regular one-piece drawing, so it is as high as that one. The
        // captions hang in the band under the blank, half or whole.
        const double totalHeight =
            input.style == PaperBoxType::type3 ? relayoutAsType2(layout).totalHeight : layout.totalHeight;
        return {width, totalHeight * k + band};
    }
    case FlatDrawingKind::lidAndBase: {
        const double h = layout.panel(2);
        const double w = layout.panel(1);
        const double l = layout.panel(0) - h;
        return {(2 * (h + 4) + l) * k, (2 * (h + 2) + w) * k + band};
    }
    case FlatDrawingKind::placeholder:
        break;
    }
    return {layout.totalLength * k, layout.totalHeight * k + band};
}

CanvasSize flatNaturalSize(const FlatDrawingInput& input, const BoxLayoutData& layout)
{
    return flatCanvasSize(input, layout);
}

} // namespace welmora
