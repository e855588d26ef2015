#include "core/box/dieline.h"

#include "core/board/flute_table.h"
#include "core/box/crease_rule.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace welmora {

namespace {

constexpr double kMmPerCm = 10;
// Points closer than this are one point; far below the 4 decimals the files carry.
constexpr double kSamePoint = 1e-7;

DieEdge straight(DiePoint from, DiePoint to)
{
    DieEdge edge;
    edge.from = from;
    edge.to = to;
    return edge;
}

bool same(DiePoint a, DiePoint b)
{
    return std::fabs(a.x - b.x) < kSamePoint && std::fabs(a.y - b.y) < kSamePoint;
}

// Builds the cut contour edge by edge; a step that does not move is left out and a straight step that
// continues the previous one in the same direction lengthens it, so the contour has no zero-length or
// split edges.
class Contour
{
public:
    explicit Contour(DiePoint start) : m_start(start), m_at(start) {}

    void to(double x, double y)
    {
        const DiePoint next{x, y};
        if (same(m_at, next))
            return;
        if (!m_edges.empty() && !m_edges.back().arc && collinear(m_edges.back(), next))
            m_edges.back().to = next;
        else
            m_edges.push_back(straight(m_at, next));
        m_at = next;
    }

    void arcTo(double x, double y, DiePoint centre, bool clockwise)
    {
        DieEdge edge = straight(m_at, {x, y});
        edge.arc = true;
        edge.clockwise = clockwise;
        edge.centre = centre;
        edge.radius = std::hypot(m_at.x - centre.x, m_at.y - centre.y);
        m_edges.push_back(edge);
        m_at = {x, y};
    }

    std::vector<DieEdge> close()
    {
        to(m_start.x, m_start.y);
        // The closing edge may continue the first one.
        if (m_edges.size() > 2 && !m_edges.front().arc && !m_edges.back().arc &&
            collinear(m_edges.back(), m_edges.front().to)) {
            m_edges.front().from = m_edges.back().from;
            m_edges.pop_back();
        }
        return std::move(m_edges);
    }

private:
    static bool collinear(const DieEdge& edge, DiePoint next)
    {
        const double ax = edge.to.x - edge.from.x;
        const double ay = edge.to.y - edge.from.y;
        const double bx = next.x - edge.to.x;
        const double by = next.y - edge.to.y;
        const double cross = ax * by - ay * bx;
        const double dot = ax * bx + ay * by;
        return std::fabs(cross) < kSamePoint * (std::hypot(ax, ay) + std::hypot(bx, by)) && dot > 0;
    }

    DiePoint m_start;
    DiePoint m_at;
    std::vector<DieEdge> m_edges;
};

void crease(std::vector<DieEdge>& creases, double x1, double y1, double x2, double y2)
{
    if (std::hypot(x2 - x1, y2 - y1) > kSamePoint)
        creases.push_back(straight({x1, y1}, {x2, y2}));
}

// The inside size as the title shows it, in the display unit.
std::string sizeWord(double cm, LengthUnit unit)
{
    return trimTrailingZeros(formatLength(unit, fromCm(cm, unit)));
}

struct Sizes
{
    double l = 0, w = 0, h = 0, e = 0; // mm
    double caliper = 0;                // mm
    double width = 0, height = 0;      // the blank, mm
    std::vector<double> partsMm;       // the crease rule's parts across the cut width, as printed
};

// The order sheet's 压线 for this calculation in mm: the crease rule's parts as the display unit prints
// them.
std::vector<double> printedParts(PaperBoxType style, const CalcOutcome& outcome, LengthUnit unit)
{
    const double cut = outcome.metrics.cutSize;
    const auto parts = creaseParts(style, outcome.input.width, outcome.input.height, cut);
    std::vector<double> mm;
    for (const double part : displayCreaseParts(style, parts, cut, unit))
        mm.push_back(part * cmPerUnit(unit) * kMmPerCm);
    return mm;
}

Expected<Dieline> slotted(Dieline d, const Sizes& z, const DielineSettings& settings)
{
    // A slot at least the board's caliper wide, so the flaps fold past each other.
    const double slotWidth = std::max(settings.slotWidthMm, z.caliper);
    const double hs = slotWidth / 2;
    const double X = z.width;
    const double Y = z.height;
    double yLow = 0;
    double yHigh = 0;
    if (d.style == PaperBoxType::type5) {
        yHigh = z.partsMm.at(0);
    } else {
        yLow = z.partsMm.at(0);
        yHigh = z.partsMm.at(0) + z.partsMm.at(1);
    }
    // The flaps the box needs: their nominal size plus half the caliper (the flap folds round the
    // board's thickness), never more than the printed part; beyond them the sheet is trim. Flaps of one
    // nominal size are cut equal, so a rounding step of the printed parts goes to the trim.
    const double halfW = z.w / 2;
    const double lowNominal = d.style == PaperBoxType::type3 ? z.w : halfW;
    const double highNominal = d.style == PaperBoxType::type3 || d.style == PaperBoxType::type4 ? z.w : halfW;
    double lowFlapCut = std::min(yLow, lowNominal + z.caliper / 2);
    double highFlapCut = std::min(Y - yHigh, highNominal + z.caliper / 2);
    if (d.style != PaperBoxType::type5 && lowNominal == highNominal)
        lowFlapCut = highFlapCut = std::min(lowFlapCut, highFlapCut);
    const double yBottom = d.style == PaperBoxType::type5 ? 0.0 : yLow - lowFlapCut;
    const double yTop = yHigh + highFlapCut;
    // The parts along the blank by the crease rule: the joint, then the panels with their share of the
    // spare allowance. The interior panel creases; the last panel ends at the blank's right edge.
    const std::vector<double> along = lengthParts(d.style, d.halves, z.l, z.w, z.e, X);
    const double xE = along.front();
    std::vector<double> inner;
    double x = xE;
    for (std::size_t i = 1; i + 1 < along.size(); ++i) {
        x += along[i];
        inner.push_back(x);
    }
    const double lastPanel = X - inner.back();
    const double minPanel = std::min(inner.front() - xE, lastPanel);
    for (std::size_t i = 0; i + 1 < inner.size(); ++i) {
        if (inner[i + 1] - inner[i] <= slotWidth)
            return Expected<Dieline>::failure("面板宽度不大于开槽宽度，无法生成刀线图");
    }
    if (minPanel <= slotWidth)
        return Expected<Dieline>::failure("面板宽度不大于开槽宽度，无法生成刀线图");
    const double lowFlap = yLow - yBottom;
    const double highFlap = yTop - yHigh;
    const bool round = settings.roundSlotEnds;
    if ((d.style != PaperBoxType::type5 && lowFlap <= (round ? hs : 0)) || highFlap <= (round ? hs : 0) ||
        yHigh <= yLow)
        return Expected<Dieline>::failure("摇盖高度过小，无法生成刀线图");
    const bool tab = xE > kSamePoint;
    const double taper =
        tab ? std::min(xE * std::tan(settings.glueTaperDeg * std::numbers::pi / 180), (yHigh - yLow) * 0.45)
            : 0;
    const bool lowFlaps = yLow > kSamePoint;

    DiePoint start{0, yBottom};
    if (tab)
        start = {lowFlaps ? xE + hs : xE, yBottom};
    Contour c(start);
    for (const double p : inner) {
        if (lowFlaps) {
            c.to(p - hs, yBottom);
            if (round) {
                c.to(p - hs, yLow - hs);
                c.arcTo(p + hs, yLow - hs, {p, yLow - hs}, true);
            } else {
                c.to(p - hs, yLow);
                c.to(p + hs, yLow);
            }
            c.to(p + hs, yBottom);
        }
    }
    c.to(X, yBottom);
    c.to(X, yTop);
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
        const double p = *it;
        c.to(p + hs, yTop);
        if (round) {
            c.to(p + hs, yHigh + hs);
            c.arcTo(p - hs, yHigh + hs, {p, yHigh + hs}, true);
        } else {
            c.to(p + hs, yHigh);
            c.to(p - hs, yHigh);
        }
        c.to(p - hs, yTop);
    }
    if (tab) {
        c.to(xE + hs, yTop);
        c.to(xE + hs, yHigh);
        c.to(xE, yHigh);
        c.to(0, yHigh - taper);
        c.to(0, yLow + taper);
        c.to(xE, yLow);
        if (lowFlaps)
            c.to(xE + hs, yLow);
    } else {
        c.to(0, yTop);
    }
    d.cut = c.close();

    if (tab)
        d.panelCreasesMm.push_back(xE);
    for (const double p : inner)
        d.panelCreasesMm.push_back(p);
    for (const double p : d.panelCreasesMm)
        crease(d.creases, p, yLow, p, yHigh);
    if (lowFlaps)
        d.flapCreasesMm.push_back(yLow);
    d.flapCreasesMm.push_back(yHigh);
    for (const double y : d.flapCreasesMm) {
        double from = tab ? xE + hs : 0;
        for (const double p : inner) {
            crease(d.creases, from, y, p - hs, y);
            from = p + hs;
        }
        crease(d.creases, from, y, X, y);
    }
    return d;
}

Expected<Dieline> tray(Dieline d, const Sizes& z, const DielineSettings& settings)
{
    // The creases at the crease rule's places; every wall H from its crease, the allowances beyond the
    // walls (the ears' E/2 at each end, half the edge allowance at each side) trim.
    const double X = z.width;
    const std::vector<double> along = lengthParts(d.style, false, z.l, z.w, z.e, X);
    const double xA = along.at(0);
    const double xB = xA + along.at(1);
    const double yA = z.partsMm.at(0);
    const double yB = yA + z.partsMm.at(1);
    const double x0 = std::max(0.0, xA - z.h);
    const double x1 = std::min(X, xB + z.h);
    const double y0 = std::max(0.0, yA - z.h);
    const double y1 = std::min(z.height, yB + z.h);
    if (yA <= y0 || yB >= y1 || yB <= yA)
        return Expected<Dieline>::failure("墙高过小，无法生成刀线图");
    d.panelCreasesMm = {xA, xB};
    d.flapCreasesMm = {yA, yB};
    crease(d.creases, xA, yA, xB, yA);
    crease(d.creases, xA, yB, xB, yB);
    crease(d.creases, xA, yA, xA, yB);
    crease(d.creases, xB, yA, xB, yB);
    if (!settings.trayGlueEars) {
        Contour c({xA, y0});
        for (const DiePoint p : {DiePoint{xB, y0},
                                 {xB, yA},
                                 {x1, yA},
                                 {x1, yB},
                                 {xB, yB},
                                 {xB, y1},
                                 {xA, y1},
                                 {xA, yB},
                                 {x0, yB},
                                 {x0, yA},
                                 {xA, yA}})
            c.to(p.x, p.y);
        d.cut = c.close();
        return d;
    }
    const double g = std::max(settings.slotWidthMm, z.caliper);
    const double lowEar = yA - y0 - g;
    const double highEar = y1 - yB - g;
    if (lowEar <= 0 || highEar <= 0)
        return Expected<Dieline>::failure("墙高不大于开槽宽度，无法做粘耳");
    const double tangent = std::tan(settings.glueTaperDeg * std::numbers::pi / 180);
    const double tLow = std::min((xA - x0) * tangent, lowEar / 2);
    const double tHigh = std::min((xA - x0) * tangent, highEar / 2);
    Contour c({x0, y0});
    for (const DiePoint p : {DiePoint{x1, y0},
                             {x1, yA - g - tLow},
                             {xB, yA - g},
                             {xB, yA},
                             {x1, yA},
                             {x1, yB},
                             {xB, yB},
                             {xB, yB + g},
                             {x1, yB + g + tHigh},
                             {x1, y1},
                             {x0, y1},
                             {x0, yB + g + tHigh},
                             {xA, yB + g},
                             {xA, yB},
                             {x0, yB},
                             {x0, yA},
                             {xA, yA},
                             {xA, yA - g},
                             {x0, yA - g - tLow}})
        c.to(p.x, p.y);
    d.cut = c.close();
    crease(d.creases, xA, y0, xA, yA - g);
    crease(d.creases, xB, y0, xB, yA - g);
    crease(d.creases, xA, yB + g, xA, y1);
    crease(d.creases, xB, yB + g, xB, y1);
    return d;
}

// The sheet's outline where no cut runs along it: each side of the sheet less the cut edges that lie on
// it. Empty when the cut is the whole outline.
std::vector<DieEdge> trimOutline(const std::vector<DieEdge>& cut, double X, double Y)
{
    struct Side
    {
        DiePoint from;
        DiePoint to;
        bool vertical;
        double at;
    };
    const Side sides[] = {{{0, 0}, {X, 0}, false, 0},
                          {{X, 0}, {X, Y}, true, X},
                          {{X, Y}, {0, Y}, false, Y},
                          {{0, Y}, {0, 0}, true, 0}};
    std::vector<DieEdge> out;
    for (const Side& side : sides) {
        // The stretches of this side the cut covers, along the side's own axis.
        std::vector<std::pair<double, double>> covered;
        covered.reserve(cut.size());
        for (const DieEdge& e : cut) {
            if (e.arc)
                continue;
            if (side.vertical && std::fabs(e.from.x - side.at) < kSamePoint &&
                std::fabs(e.to.x - side.at) < kSamePoint)
                covered.emplace_back(std::min(e.from.y, e.to.y), std::max(e.from.y, e.to.y));
            if (!side.vertical && std::fabs(e.from.y - side.at) < kSamePoint &&
                std::fabs(e.to.y - side.at) < kSamePoint)
                covered.emplace_back(std::min(e.from.x, e.to.x), std::max(e.from.x, e.to.x));
        }
        const double end = side.vertical ? Y : X;
        const auto emit = [&](double a, double b) {
            if (b - a <= kSamePoint)
                return;
            if (side.vertical)
                out.push_back(straight({side.at, a}, {side.at, b}));
            else
                out.push_back(straight({a, side.at}, {b, side.at}));
        };
        if (covered.empty()) {
            emit(0, end);
            continue;
        }
        // Between two stretches of cut on the sheet's edge lies a slot's mouth, not sheet.
        double first = end;
        double last = 0;
        for (const auto& [a, b] : covered) {
            first = std::min(first, a);
            last = std::max(last, b);
        }
        emit(0, first);
        emit(last, end);
    }
    return out;
}

// Whether the cut stays inside the sheet on some side: the allowances left trim around it.
bool cutInsideSheet(const std::vector<DieEdge>& cut, double X, double Y)
{
    double minX = X, minY = Y, maxX = 0, maxY = 0;
    for (const DieEdge& e : cut) {
        for (const DiePoint p : {e.from, e.to}) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    return minX > kSamePoint || minY > kSamePoint || maxX < X - kSamePoint || maxY < Y - kSamePoint;
}

double sumLengths(const std::vector<DieEdge>& edges)
{
    double sum = 0;
    for (const DieEdge& e : edges)
        sum += e.length();
    return sum;
}

Json pointJson(DiePoint p)
{
    return Json::array({p.x, p.y});
}

std::optional<DiePoint> pointFrom(const Json& json)
{
    if (!json.is_array() || json.size() != 2 || !json[0].is_number() || !json[1].is_number())
        return std::nullopt;
    return DiePoint{json[0].get<double>(), json[1].get<double>()};
}

Json edgesJson(const std::vector<DieEdge>& edges)
{
    Json list = Json::array();
    for (const DieEdge& e : edges) {
        Json item = Json::object();
        item["from"] = pointJson(e.from);
        item["to"] = pointJson(e.to);
        if (e.arc) {
            item["centre"] = pointJson(e.centre);
            item["radius"] = e.radius;
            item["clockwise"] = e.clockwise;
        }
        list.push_back(std::move(item));
    }
    return list;
}

std::optional<std::vector<DieEdge>> edgesFrom(const Json& json)
{
    if (!json.is_array())
        return std::nullopt;
    std::vector<DieEdge> edges;
    for (const Json& item : json) {
        if (!item.is_object())
            return std::nullopt;
        const auto from = pointFrom(item.value("from", Json()));
        const auto to = pointFrom(item.value("to", Json()));
        if (!from || !to)
            return std::nullopt;
        DieEdge e = straight(*from, *to);
        if (item.contains("centre")) {
            const auto centre = pointFrom(item["centre"]);
            const Json radius = item.value("radius", Json());
            if (!centre || !radius.is_number())
                return std::nullopt;
            e.arc = true;
            e.centre = *centre;
            e.radius = radius.get<double>();
            e.clockwise = item.value("clockwise", false);
        }
        edges.push_back(e);
    }
    return edges;
}

Json layerJson(const DieLayer& layer)
{
    Json item = Json::object();
    item["name"] = layer.name;
    item["colour"] = layer.colour;
    return item;
}

} // namespace

double DieEdge::length() const
{
    if (!arc)
        return std::hypot(to.x - from.x, to.y - from.y);
    const double a = std::atan2(from.y - centre.y, from.x - centre.x);
    const double b = std::atan2(to.y - centre.y, to.x - centre.x);
    double sweep = clockwise ? a - b : b - a;
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    return radius * sweep;
}

double Dieline::cutLengthM() const
{
    return sumLengths(cut) / 1000;
}

double Dieline::creaseLengthM() const
{
    return sumLengths(creases) / 1000;
}

std::optional<std::string> validateDielineSettings(const DielineSettings& settings)
{
    const double slot = settings.slotWidthMm;
    if (!std::isfinite(slot) || slot <= 0 || slot > kMaxSlotWidthMm)
        return "开槽宽度必须大于 0 mm，且不超过 50 mm";
    const double taper = settings.glueTaperDeg;
    if (!std::isfinite(taper) || taper < 0 || taper >= kMaxGlueTaperDeg)
        return "粘口斜角必须在 0° 到 45° 之间（不含 45°）";
    const auto validLayer = [](const DieLayer& layer) {
        if (layer.name.empty() || layer.name.size() > 255)
            return false;
        for (const char ch : layer.name) {
            const auto c = static_cast<unsigned char>(ch);
            // A character beyond U+FFFF (four UTF-8 bytes) has no DXF R12 or R2000 form.
            if (c < 0x21 || c >= 0xF0 || c == '<' || c == '>' || c == '/' || c == '\\' || c == '"' ||
                c == ':' || c == ';' || c == '?' || c == '*' || c == '|' || c == '=' || c == '`' ||
                c == ',' || c == '&')
                return false;
        }
        return layer.colour >= 1 && layer.colour <= 255;
    };
    if (!validLayer(settings.cutLayer) || !validLayer(settings.creaseLayer) ||
        !validLayer(settings.trimLayer))
        return "图层名称不能为空或含空格、符号 <>/\\\":;?*|=`,& 和表情等特殊字符，颜色号须在 1 到 255 之间";
    if (settings.cutLayer.name == settings.creaseLayer.name ||
        settings.trimLayer.name == settings.cutLayer.name ||
        settings.trimLayer.name == settings.creaseLayer.name)
        return "切线、压线和修边线的图层名称不能相同";
    const auto validPrice = [](double price) { return std::isfinite(price) && price >= 0 && price <= 1e6; };
    if (!validPrice(settings.cutRulePricePerM) || !validPrice(settings.creaseRulePricePerM))
        return "刀模单价必须在 0 到 1000000 元/米之间";
    return std::nullopt;
}

double defaultDielineCaliperMm()
{
    const FluteTable flutes = FluteTable::defaults();
    const Flute* flute = flutes.find(kDefaultDielineFlute);
    return flute ? flute->caliperMm : 0.0;
}

Expected<Dieline> buildDieline(const CalcRequest& request, const DielineSettings& settings,
                               std::optional<double> caliperMm)
{
    if (caliperMm && (!std::isfinite(*caliperMm) || *caliperMm <= 0 || *caliperMm > kMaxSlotWidthMm))
        return Expected<Dieline>::failure("纸板厚度必须大于 0 mm，且不超过 50 mm");
    if (auto message = validateDielineSettings(settings))
        return Expected<Dieline>::failure(std::move(*message));
    const CalcOutcome outcome = calculate(request);
    if (const auto notice = outcome.notice())
        return Expected<Dieline>::failure(notice->text);

    const LengthUnit unit = request.unit;
    Dieline d;
    d.style = request.style;
    d.halves = madeInHalves(request.style, request.continuousCrease);
    d.widthMm = outcome.metrics.expandSize * kMmPerCm;
    d.heightMm = outcome.metrics.cutSize * kMmPerCm;
    d.cutLayer = settings.cutLayer;
    d.creaseLayer = settings.creaseLayer;
    d.trimLayer = settings.trimLayer;
    d.caliperMm = caliperMm.value_or(defaultDielineCaliperMm());
    const BoxLayoutInput& in = outcome.input;
    d.title = styleName(request.style) + " " + sizeWord(in.length, unit) + "×" + sizeWord(in.width, unit) +
              "×" + sizeWord(in.height, unit) + " " + unitLabel(unit) + (d.halves ? " ×2" : "");
    // The panels are the order's panels: without a spare allowance the board's thickness is not in them.
    if (caliperMm && outcome.spareCm == 0 && request.style != PaperBoxType::type6)
        d.title +=
            "（备用参数为 0，内径约小一个纸厚 " + trimTrailingZeros(formatFixed(*caliperMm, 1)) + " mm）";

    Sizes z;
    z.l = in.length * kMmPerCm;
    z.w = in.width * kMmPerCm;
    z.h = in.height * kMmPerCm;
    z.e = in.ear * kMmPerCm;
    z.width = d.widthMm;
    z.height = d.heightMm;
    z.partsMm = printedParts(request.style, outcome, unit);
    z.caliper = d.caliperMm;

    switch (request.style) {
    case PaperBoxType::type6: {
        Contour c({0, 0});
        c.to(z.width, 0);
        c.to(z.width, z.height);
        c.to(0, z.height);
        d.cut = c.close();
        return d;
    }
    case PaperBoxType::type7:
    case PaperBoxType::type1:
    case PaperBoxType::type2:
    case PaperBoxType::type3:
    case PaperBoxType::type4:
    case PaperBoxType::type5:
        break;
    }
    Expected<Dieline> built = request.style == PaperBoxType::type7 ? tray(std::move(d), z, settings)
                                                                   : slotted(std::move(d), z, settings);
    if (built && cutInsideSheet(built->cut, built->widthMm, built->heightMm)) {
        Dieline& made = built.value();
        made.trim = trimOutline(made.cut, made.widthMm, made.heightMm);
    }
    return built;
}

double dieCostYuan(const Dieline& dieline, const DielineSettings& settings)
{
    return dieline.cutLengthM() * settings.cutRulePricePerM +
           dieline.creaseLengthM() * settings.creaseRulePricePerM;
}

Json dielineToJson(const Dieline& d)
{
    Json out = Json::object();
    out["style"] = position(d.style);
    out["halves"] = d.halves;
    out["title"] = d.title;
    out["widthMm"] = d.widthMm;
    out["heightMm"] = d.heightMm;
    out["cutLayer"] = layerJson(d.cutLayer);
    out["creaseLayer"] = layerJson(d.creaseLayer);
    out["cut"] = edgesJson(d.cut);
    out["creases"] = edgesJson(d.creases);
    out["panelCreasesMm"] = d.panelCreasesMm;
    out["flapCreasesMm"] = d.flapCreasesMm;
    out["trim"] = edgesJson(d.trim);
    out["trimLayer"] = layerJson(d.trimLayer);
    out["caliperMm"] = d.caliperMm;
    return out;
}

Expected<Dieline> dielineFromJson(const Json& json)
{
    const auto fail = [] { return Expected<Dieline>::failure("刀线图数据无法读取"); };
    if (!json.is_object())
        return fail();
    Dieline d;
    const Json width = json.value("widthMm", Json());
    const Json height = json.value("heightMm", Json());
    if (!width.is_number() || !height.is_number())
        return fail();
    d.widthMm = width.get<double>();
    d.heightMm = height.get<double>();
    const Json style = json.value("style", Json());
    d.style = paperBoxTypeAt(style.is_number_integer() ? style.get<int>() : 0);
    d.halves = json.value("halves", false);
    const Json titleJson = json.value("title", Json());
    d.title = titleJson.is_string() ? titleJson.get<std::string>() : std::string();
    for (auto [key, layer] : {std::pair{"cutLayer", &d.cutLayer}, std::pair{"creaseLayer", &d.creaseLayer}}) {
        const Json item = json.value(key, Json());
        if (!item.is_object() || !item.value("name", Json()).is_string() ||
            !item.value("colour", Json()).is_number_integer())
            return fail();
        layer->name = item["name"].get<std::string>();
        layer->colour = item["colour"].get<int>();
    }
    if (const Json trimLayer = json.value("trimLayer", Json());
        trimLayer.is_object() && trimLayer.value("name", Json()).is_string() &&
        trimLayer.value("colour", Json()).is_number_integer()) {
        d.trimLayer.name = trimLayer["name"].get<std::string>();
        d.trimLayer.colour = trimLayer["colour"].get<int>();
    }
    if (json.contains("trim")) {
        auto trim = edgesFrom(json["trim"]);
        if (!trim)
            return fail();
        d.trim = std::move(*trim);
    }
    d.caliperMm = json.value("caliperMm", 0.0);
    auto cut = edgesFrom(json.value("cut", Json()));
    auto creases = edgesFrom(json.value("creases", Json()));
    if (!cut || !creases)
        return fail();
    d.cut = std::move(*cut);
    d.creases = std::move(*creases);
    for (auto [key, list] :
         {std::pair{"panelCreasesMm", &d.panelCreasesMm}, std::pair{"flapCreasesMm", &d.flapCreasesMm}}) {
        const Json items = json.value(key, Json::array());
        if (!items.is_array())
            return fail();
        for (const Json& v : items) {
            if (!v.is_number())
                return fail();
            list->push_back(v.get<double>());
        }
    }
    return d;
}

Json dielineSummaryJson(const Dieline& d)
{
    Json out = Json::object();
    out["widthMm"] = d.widthMm;
    out["heightMm"] = d.heightMm;
    out["cutLengthM"] = d.cutLengthM();
    out["creaseLengthM"] = d.creaseLengthM();
    out["layers"] = Json::array({layerJson(d.cutLayer), layerJson(d.creaseLayer)});
    return out;
}

} // namespace welmora
