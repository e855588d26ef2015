#include "core/box/dieline.h"

#include "core/box/crease_rule.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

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
    const double hs = settings.slotWidthMm / 2;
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
        if (inner[i + 1] - inner[i] <= settings.slotWidthMm)
            return Expected<Dieline>::failure("面板宽度不大于开槽宽度，无法生成刀线图");
    }
    if (minPanel <= settings.slotWidthMm)
        return Expected<Dieline>::failure("面板宽度不大于开槽宽度，无法生成刀线图");
    const double lowFlap = yLow;
    const double highFlap = Y - yHigh;
    const bool round = settings.roundSlotEnds;
    if ((d.style != PaperBoxType::type5 && lowFlap <= (round ? hs : 0)) || highFlap <= (round ? hs : 0) ||
        yHigh <= yLow)
        return Expected<Dieline>::failure("摇盖高度过小，无法生成刀线图");
    const bool tab = xE > kSamePoint;
    const double taper =
        tab ? std::min(xE * std::tan(settings.glueTaperDeg * std::numbers::pi / 180), (yHigh - yLow) * 0.45)
            : 0;
    const bool lowFlaps = yLow > kSamePoint;

    DiePoint start{0, 0};
    if (tab)
        start = {lowFlaps ? xE + hs : xE, 0};
    Contour c(start);
    for (const double p : inner) {
        if (lowFlaps) {
            c.to(p - hs, 0);
            if (round) {
                c.to(p - hs, yLow - hs);
                c.arcTo(p + hs, yLow - hs, {p, yLow - hs}, true);
            } else {
                c.to(p - hs, yLow);
                c.to(p + hs, yLow);
            }
            c.to(p + hs, 0);
        }
    }
    c.to(X, 0);
    c.to(X, Y);
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
        const double p = *it;
        c.to(p + hs, Y);
        if (round) {
            c.to(p + hs, yHigh + hs);
            c.arcTo(p - hs, yHigh + hs, {p, yHigh + hs}, true);
        } else {
            c.to(p + hs, yHigh);
            c.to(p - hs, yHigh);
        }
        c.to(p - hs, Y);
    }
    if (tab) {
        c.to(xE + hs, Y);
        c.to(xE + hs, yHigh);
        c.to(xE, yHigh);
        c.to(0, yHigh - taper);
        c.to(0, yLow + taper);
        c.to(xE, yLow);
        if (lowFlaps)
            c.to(xE + hs, yLow);
    } else {
        c.to(0, Y);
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
    const double X = z.width;
    const double Y = z.height;
    const std::vector<double> along = lengthParts(d.style, false, z.l, z.w, z.e, X);
    const double xA = along.at(0);
    const double xB = xA + along.at(1);
    const double yA = z.partsMm.at(0);
    const double yB = yA + z.partsMm.at(1);
    if (yA <= 0 || yB >= Y || yB <= yA)
        return Expected<Dieline>::failure("墙高过小，无法生成刀线图");
    d.panelCreasesMm = {xA, xB};
    d.flapCreasesMm = {yA, yB};
    crease(d.creases, xA, yA, xB, yA);
    crease(d.creases, xA, yB, xB, yB);
    crease(d.creases, xA, yA, xA, yB);
    crease(d.creases, xB, yA, xB, yB);
    if (!settings.trayGlueEars) {
        Contour c({xA, 0});
        for (const DiePoint p : {DiePoint{xB, 0},
                                 {xB, yA},
                                 {X, yA},
                                 {X, yB},
                                 {xB, yB},
                                 {xB, Y},
                                 {xA, Y},
                                 {xA, yB},
                                 {0, yB},
                                 {0, yA},
                                 {xA, yA}})
            c.to(p.x, p.y);
        d.cut = c.close();
        return d;
    }
    const double g = settings.slotWidthMm;
    const double lowEar = yA - g;
    const double highEar = Y - yB - g;
    if (lowEar <= 0 || highEar <= 0)
        return Expected<Dieline>::failure("墙高不大于开槽宽度，无法做粘耳");
    const double tangent = std::tan(settings.glueTaperDeg * std::numbers::pi / 180);
    const double tLow = std::min(xA * tangent, lowEar / 2);
    const double tHigh = std::min(xA * tangent, highEar / 2);
    Contour c({0, 0});
    for (const DiePoint p : {DiePoint{X, 0},
                             {X, yA - g - tLow},
                             {xB, yA - g},
                             {xB, yA},
                             {X, yA},
                             {X, yB},
                             {xB, yB},
                             {xB, yB + g},
                             {X, yB + g + tHigh},
                             {X, Y},
                             {0, Y},
                             {0, yB + g + tHigh},
                             {xA, yB + g},
                             {xA, yB},
                             {0, yB},
                             {0, yA},
                             {xA, yA},
                             {xA, yA - g},
                             {0, yA - g - tLow}})
        c.to(p.x, p.y);
    d.cut = c.close();
    crease(d.creases, xA, 0, xA, yA - g);
    crease(d.creases, xB, 0, xB, yA - g);
    crease(d.creases, xA, yB + g, xA, Y);
    crease(d.creases, xB, yB + g, xB, Y);
    return d;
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
    if (!validLayer(settings.cutLayer) || !validLayer(settings.creaseLayer))
        return "图层名称不能为空或含空格、符号 <>/\\\":;?*|=`,& 和表情等特殊字符，颜色号须在 1 到 255 之间";
    if (settings.cutLayer.name == settings.creaseLayer.name)
        return "切线和压线的图层名称不能相同";
    const auto validPrice = [](double price) { return std::isfinite(price) && price >= 0 && price <= 1e6; };
    if (!validPrice(settings.cutRulePricePerM) || !validPrice(settings.creaseRulePricePerM))
        return "刀模单价必须在 0 到 1000000 元/米之间";
    return std::nullopt;
}

Expected<Dieline> buildDieline(const CalcRequest& request, const DielineSettings& settings)
{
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
    const BoxLayoutInput& in = outcome.input;
    d.title = styleName(request.style) + " " + sizeWord(in.length, unit) + "×" + sizeWord(in.width, unit) +
              "×" + sizeWord(in.height, unit) + " " + unitLabel(unit) + (d.halves ? " ×2" : "");

    Sizes z;
    z.l = in.length * kMmPerCm;
    z.w = in.width * kMmPerCm;
    z.h = in.height * kMmPerCm;
    z.e = in.ear * kMmPerCm;
    z.width = d.widthMm;
    z.height = d.heightMm;
    z.partsMm = printedParts(request.style, outcome, unit);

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
        return tray(std::move(d), z, settings);
    case PaperBoxType::type1:
    case PaperBoxType::type2:
    case PaperBoxType::type3:
    case PaperBoxType::type4:
    case PaperBoxType::type5:
        break;
    }
    return slotted(std::move(d), z, settings);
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
