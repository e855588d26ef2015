#include "dieline_files.h"

#include "core/base/text_utils.h"
#include "core/units/decimal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

namespace welmora {

namespace {

// The characters of a UTF-8 text beyond ASCII as DXF's \U+XXXX escapes; DXF before 2007 has no UTF-8
// (R12 and R2000 are read in the drawing's code page, ANSI_1252 here). AutoCAD, LibreCAD and ezdxf turn
// the escapes back into the characters; layer names beyond U+FFFF are refused by dielineSettingsError.
std::string dxfText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += c < 0x20 ? ' ' : static_cast<char>(c);
            ++i;
            continue;
        }
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        std::uint32_t code = c & (0x3F >> extra);
        std::size_t j = i + 1;
        for (int k = 0; k < extra && j < text.size(); ++k, ++j)
            code = (code << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "\\U+%04X", static_cast<unsigned>(code));
        out += buffer;
        i = j;
    }
    return out;
}

std::string xmlText(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

double degrees(double radians)
{
    double d = radians * 180 / std::numbers::pi;
    if (d < 0)
        d += 360;
    if (d >= 360)
        d -= 360;
    return d;
}

// An arc as DXF draws it: counter-clockwise from the start angle to the end angle.
struct ArcAngles
{
    double start = 0;
    double end = 0;
};

ArcAngles dxfAngles(const DieEdge& e)
{
    const double a = degrees(std::atan2(e.from.y - e.centre.y, e.from.x - e.centre.x));
    const double b = degrees(std::atan2(e.to.y - e.centre.y, e.to.x - e.centre.x));
    return e.clockwise ? ArcAngles{b, a} : ArcAngles{a, b};
}

class DxfWriter
{
public:
    explicit DxfWriter(bool r2000) : m_r2000(r2000) {}

    void pair(int code, std::string_view value)
    {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%3d\n", code);
        m_out += buffer;
        m_out += value;
        m_out += '\n';
    }
    void pair(int code, int value) { pair(code, std::to_string(value)); }
    void number(int code, double value) { pair(code, dieNumber(value)); }
    void point(int code, double x, double y)
    {
        number(code, x);
        number(code + 10, y);
        number(code + 20, 0);
    }
    // A new handle (R2000 only), written with its owner.
    std::string handle(std::string_view owner)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%X", m_next++);
        if (m_r2000) {
            pair(5, buffer);
            pair(330, owner);
        }
        return buffer;
    }
    std::string reserve()
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%X", m_next++);
        return buffer;
    }
    void sub(std::string_view marker)
    {
        if (m_r2000)
            pair(100, marker);
    }
    unsigned nextHandle() const { return m_next; }
    std::string take() { return std::move(m_out); }
    bool r2000() const { return m_r2000; }

private:
    bool m_r2000;
    std::string m_out;
    unsigned m_next = 0x20;
};

std::string dxf(const Dieline& d, bool r2000)
{
    DxfWriter w(r2000);
    std::string title = "Welmora dieline: " + d.title;
    w.pair(999, dxfText(title));

    // The handles of the objects that others refer to, fixed before they are written.
    const std::string blockRecordTable = r2000 ? w.reserve() : "";
    const std::string modelRecord = r2000 ? w.reserve() : "";
    const std::string paperRecord = r2000 ? w.reserve() : "";
    const std::string rootDictionary = r2000 ? w.reserve() : "";
    const std::string groupDictionary = r2000 ? w.reserve() : "";

    w.pair(0, "SECTION");
    w.pair(2, "HEADER");
    w.pair(9, "$ACADVER");
    w.pair(1, r2000 ? "AC1015" : "AC1009");
    if (r2000) {
        w.pair(9, "$DWGCODEPAGE");
        w.pair(3, "ANSI_1252");
    }
    w.pair(9, "$INSBASE");
    w.point(10, 0, 0);
    w.pair(9, "$EXTMIN");
    w.point(10, 0, 0);
    w.pair(9, "$EXTMAX");
    w.point(10, d.widthMm, d.heightMm);
    w.pair(9, "$LIMMIN");
    w.number(10, 0);
    w.number(20, 0);
    w.pair(9, "$LIMMAX");
    w.number(10, d.widthMm);
    w.number(20, d.heightMm);
    if (r2000) {
        w.pair(9, "$INSUNITS");
        w.pair(70, 4);
        w.pair(9, "$MEASUREMENT");
        w.pair(70, 1);
        w.pair(9, "$HANDSEED");
        // Written last once every handle is known; a placeholder the size of any handle we give.
        w.pair(5, "HANDSEED_PLACEHOLDER");
    }
    w.pair(0, "ENDSEC");

    if (r2000) {
        w.pair(0, "SECTION");
        w.pair(2, "CLASSES");
        w.pair(0, "ENDSEC");
    }

    w.pair(0, "SECTION");
    w.pair(2, "TABLES");
    const auto table = [&](std::string_view name, int count, const std::string& fixedHandle = {}) {
        w.pair(0, "TABLE");
        w.pair(2, name);
        std::string h;
        if (r2000) {
            h = fixedHandle.empty() ? w.reserve() : fixedHandle;
            w.pair(5, h);
            w.pair(330, "0");
            w.pair(100, "AcDbSymbolTable");
        }
        w.pair(70, count);
        return h;
    };
    const auto record = [&](std::string_view type, const std::string& owner, std::string_view marker) {
        w.pair(0, type);
        w.handle(owner);
        w.sub("AcDbSymbolTableRecord");
        w.sub(marker);
    };

    if (r2000) {
        const std::string vport = table("VPORT", 0);
        (void)vport;
        w.pair(0, "ENDTAB");
    }

    const std::string ltypeTable = table("LTYPE", r2000 ? 3 : 1);
    const auto lineType = [&](std::string_view name, std::string_view description) {
        record("LTYPE", ltypeTable, "AcDbLinetypeTableRecord");
        w.pair(2, name);
        w.pair(70, 0);
        w.pair(3, description);
        w.pair(72, 65);
        w.pair(73, 0);
        w.number(40, 0);
    };
    if (r2000) {
        lineType("ByBlock", "");
        lineType("ByLayer", "");
    }
    lineType(r2000 ? "Continuous" : "CONTINUOUS", "Solid line");
    w.pair(0, "ENDTAB");

    std::vector<DieLayer> layers = {DieLayer{"0", 7}, d.cutLayer, d.creaseLayer};
    if (!d.trim.empty())
        layers.push_back(d.trimLayer);
    const std::string layerTable = table("LAYER", static_cast<int>(layers.size()));
    for (const DieLayer& layer : layers) {
        record("LAYER", layerTable, "AcDbLayerTableRecord");
        w.pair(2, dxfText(layer.name));
        w.pair(70, 0);
        w.pair(62, layer.colour);
        w.pair(6, r2000 ? "Continuous" : "CONTINUOUS");
    }
    w.pair(0, "ENDTAB");

    if (r2000) {
        const std::string styleTable = table("STYLE", 1);
        record("STYLE", styleTable, "AcDbTextStyleTableRecord");
        w.pair(2, "Standard");
        w.pair(70, 0);
        w.number(40, 0);
        w.number(41, 1);
        w.number(50, 0);
        w.pair(71, 0);
        w.number(42, 2.5);
        w.pair(3, "txt");
        w.pair(4, "");
        w.pair(0, "ENDTAB");

        table("VIEW", 0);
        w.pair(0, "ENDTAB");
        table("UCS", 0);
        w.pair(0, "ENDTAB");

        const std::string appTable = table("APPID", 1);
        record("APPID", appTable, "AcDbRegAppTableRecord");
        w.pair(2, "ACAD");
        w.pair(70, 0);
        w.pair(0, "ENDTAB");

        const std::string dimTable = w.reserve();
        w.pair(0, "TABLE");
        w.pair(2, "DIMSTYLE");
        w.pair(5, dimTable);
        w.pair(330, "0");
        w.pair(100, "AcDbSymbolTable");
        w.pair(70, 1);
        w.pair(100, "AcDbDimStyleTable");
        w.pair(0, "DIMSTYLE");
        w.pair(105, w.reserve());
        w.pair(330, dimTable);
        w.pair(100, "AcDbSymbolTableRecord");
        w.pair(100, "AcDbDimStyleTableRecord");
        w.pair(2, "Standard");
        w.pair(70, 0);
        w.pair(0, "ENDTAB");

        table("BLOCK_RECORD", 2, blockRecordTable);
        for (const auto& [handle, name] :
             {std::pair{modelRecord, "*Model_Space"}, {paperRecord, "*Paper_Space"}}) {
            w.pair(0, "BLOCK_RECORD");
            w.pair(5, handle);
            w.pair(330, blockRecordTable);
            w.pair(100, "AcDbSymbolTableRecord");
            w.pair(100, "AcDbBlockTableRecord");
            w.pair(2, name);
        }
        w.pair(0, "ENDTAB");
    }
    w.pair(0, "ENDSEC");

    w.pair(0, "SECTION");
    w.pair(2, "BLOCKS");
    if (r2000) {
        for (const auto& [owner, name] :
             {std::pair{modelRecord, "*Model_Space"}, {paperRecord, "*Paper_Space"}}) {
            const bool paper = std::string_view(name) == "*Paper_Space";
            w.pair(0, "BLOCK");
            w.handle(owner);
            w.pair(100, "AcDbEntity");
            if (paper)
                w.pair(67, 1);
            w.pair(8, "0");
            w.pair(100, "AcDbBlockBegin");
            w.pair(2, name);
            w.pair(70, 0);
            w.point(10, 0, 0);
            w.pair(3, name);
            w.pair(1, "");
            w.pair(0, "ENDBLK");
            w.handle(owner);
            w.pair(100, "AcDbEntity");
            if (paper)
                w.pair(67, 1);
            w.pair(8, "0");
            w.pair(100, "AcDbBlockEnd");
        }
    }
    w.pair(0, "ENDSEC");

    w.pair(0, "SECTION");
    w.pair(2, "ENTITIES");
    const auto entity = [&](const DieEdge& e, const std::string& layer) {
        w.pair(0, e.arc ? "ARC" : "LINE");
        w.handle(modelRecord);
        w.sub("AcDbEntity");
        w.pair(8, dxfText(layer));
        if (e.arc) {
            w.sub("AcDbCircle");
            w.point(10, e.centre.x, e.centre.y);
            w.number(40, e.radius);
            w.sub("AcDbArc");
            const ArcAngles angles = dxfAngles(e);
            w.number(50, angles.start);
            w.number(51, angles.end);
        } else {
            w.sub("AcDbLine");
            w.point(10, e.from.x, e.from.y);
            w.point(11, e.to.x, e.to.y);
        }
    };
    for (const DieEdge& e : d.cut)
        entity(e, d.cutLayer.name);
    for (const DieEdge& e : d.creases)
        entity(e, d.creaseLayer.name);
    for (const DieEdge& e : d.trim)
        entity(e, d.trimLayer.name);
    w.pair(0, "ENDSEC");

    if (r2000) {
        w.pair(0, "SECTION");
        w.pair(2, "OBJECTS");
        w.pair(0, "DICTIONARY");
        w.pair(5, rootDictionary);
        w.pair(330, "0");
        w.pair(100, "AcDbDictionary");
        w.pair(281, 1);
        w.pair(3, "ACAD_GROUP");
        w.pair(350, groupDictionary);
        w.pair(0, "DICTIONARY");
        w.pair(5, groupDictionary);
        w.pair(330, rootDictionary);
        w.pair(100, "AcDbDictionary");
        w.pair(281, 1);
        w.pair(0, "ENDSEC");
    }
    w.pair(0, "EOF");

    std::string text = w.take();
    if (r2000) {
        char seed[16];
        std::snprintf(seed, sizeof seed, "%X", w.nextHandle());
        const std::string placeholder = "HANDSEED_PLACEHOLDER";
        text.replace(text.find(placeholder), placeholder.size(), seed);
    }
    return text;
}

} // namespace

std::optional<DielineFormat> parseDielineFormat(std::string_view word)
{
    const std::string w = trim(word);
    if (w == "dxf")
        return DielineFormat::dxf;
    if (w == "dxf2000")
        return DielineFormat::dxf2000;
    if (w == "svg")
        return DielineFormat::svg;
    if (w == "pdf")
        return DielineFormat::pdf;
    return std::nullopt;
}

std::string dielineExtension(DielineFormat format)
{
    switch (format) {
    case DielineFormat::dxf:
    case DielineFormat::dxf2000:
        return "dxf";
    case DielineFormat::svg:
        return "svg";
    case DielineFormat::pdf:
        return "pdf";
    }
    return "dxf";
}

std::string dieNumber(double value)
{
    std::string text = formatFixed(value, 4);
    if (text == "-0.0000")
        text = "0.0000";
    return text;
}

std::string dielineDxfR12(const Dieline& dieline)
{
    return dxf(dieline, false);
}

std::string dielineDxf2000(const Dieline& dieline)
{
    return dxf(dieline, true);
}

std::string aciColourHex(int index)
{
    switch (index) {
    case 1:
        return "#FF0000";
    case 2:
        return "#FFFF00";
    case 3:
        return "#00A000";
    case 4:
        return "#00FFFF";
    case 5:
        return "#0000FF";
    case 6:
        return "#FF00FF";
    case 7:
        return "#000000";
    default:
        return "#808080";
    }
}

std::string dielineSvg(const Dieline& d)
{
    const auto n = [](double v) { return dieNumber(v); };
    // SVG's y runs down; the dieline's up from the lower-left corner.
    const auto y = [&](double v) { return dieNumber(d.heightMm - v); };
    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\"" +
         n(d.widthMm) + "mm\" height=\"" + n(d.heightMm) + "mm\" viewBox=\"0 0 " + n(d.widthMm) + " " +
         n(d.heightMm) + "\">\n";
    s += "  <title>" + xmlText(d.title) + "</title>\n";
    s += "  <g inkscape:groupmode=\"layer\" inkscape:label=\"" + xmlText(d.cutLayer.name) +
         "\" id=\"layer-cut\" fill=\"none\" stroke=\"" + aciColourHex(d.cutLayer.colour) +
         "\" stroke-width=\"0.25\" stroke-linejoin=\"miter\">\n";
    if (!d.cut.empty()) {
        std::string path = "M " + n(d.cut.front().from.x) + " " + y(d.cut.front().from.y);
        for (std::size_t i = 0; i < d.cut.size(); ++i) {
            const DieEdge& e = d.cut[i];
            // The closing edge is the path's Z.
            if (i + 1 == d.cut.size() && !e.arc) {
                path += " Z";
                break;
            }
            if (e.arc)
                path += " A " + n(e.radius) + " " + n(e.radius) + " 0 0 " + (e.clockwise ? "1" : "0") + " " +
                        n(e.to.x) + " " + y(e.to.y);
            else
                path += " L " + n(e.to.x) + " " + y(e.to.y);
            if (i + 1 == d.cut.size())
                path += " Z";
        }
        s += "    <path d=\"" + path + "\"/>\n";
    }
    s += "  </g>\n";
    s += "  <g inkscape:groupmode=\"layer\" inkscape:label=\"" + xmlText(d.creaseLayer.name) +
         "\" id=\"layer-crease\" fill=\"none\" stroke=\"" + aciColourHex(d.creaseLayer.colour) +
         "\" stroke-width=\"0.25\">\n";
    for (const DieEdge& e : d.creases)
        s += "    <line x1=\"" + n(e.from.x) + "\" y1=\"" + y(e.from.y) + "\" x2=\"" + n(e.to.x) +
             "\" y2=\"" + y(e.to.y) + "\"/>\n";
    s += "  </g>\n";
    if (!d.trim.empty()) {
        s += "  <g inkscape:groupmode=\"layer\" inkscape:label=\"" + xmlText(d.trimLayer.name) +
             "\" id=\"layer-trim\" fill=\"none\" stroke=\"" + aciColourHex(d.trimLayer.colour) +
             "\" stroke-width=\"0.25\">\n";
        for (const DieEdge& e : d.trim)
            s += "    <line x1=\"" + n(e.from.x) + "\" y1=\"" + y(e.from.y) + "\" x2=\"" + n(e.to.x) +
                 "\" y2=\"" + y(e.to.y) + "\"/>\n";
        s += "  </g>\n";
    }
    s += "</svg>\n";
    return s;
}

} // namespace welmora
