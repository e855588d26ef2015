#include "dieline_command.h"

#include "core/base/text_utils.h"
#include "core/box/dieline.h"
#include "core/units/decimal.h"
#include "formats/dieline_files.h"
#include "formats/dieline_pdf_api.h"
#include "formats/file_writer.h"
#include "grade_options.h"
#include "module_loader.h"

#include <array>
#include <filesystem>
#include <optional>

namespace welmora::cli {

namespace {

namespace fs = std::filesystem;

using UsageError = CalcUsageError;

// The file could not be written: exit 1 with the reason, as in every command that writes a file.
struct WriteError
{
    std::string message;
};

const std::vector<std::string>& dielineOptions()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list = {"--slot-mm",   "--format",       "--out",
                                         "--taper-deg", "--round-slots",  "--tray-ears",
                                         "--cut-layer", "--crease-layer", "--trim-layer"};
        // The board: a grade from the library or inline, or a measured caliper.
        for (const std::string& name : gradeOptionNames())
            list.push_back(name);
        return list;
    }();
    return names;
}

fs::path utf8Path(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string utf8(const fs::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

std::optional<std::string> option(const std::map<std::string, std::string>& values, const std::string& name)
{
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

double numberOption(const std::map<std::string, std::string>& values, const std::string& name,
                    double fallback)
{
    const auto text = option(values, name);
    if (!text)
        return fallback;
    const auto number = parseUserNumber(*text);
    if (!number)
        throw UsageError{"选项 " + name + " 的值不是数字 / value of " + name + " is not a number: " + *text};
    return *number;
}

bool switchOption(const std::map<std::string, std::string>& values, const std::string& name)
{
    const std::string text = trim(option(values, name).value_or("off"));
    if (text != "on" && text != "off")
        throw UsageError{"选项 " + name + " 只能是 on 或 off / " + name + " must be on or off: " + text};
    return text == "on";
}

// "NAME" or "NAME:COLOUR".
DieLayer layerOption(const std::map<std::string, std::string>& values, const std::string& name,
                     DieLayer layer)
{
    const auto text = option(values, name);
    if (!text)
        return layer;
    const auto colon = text->rfind(':');
    layer.name = trim(text->substr(0, colon));
    if (colon != std::string::npos) {
        const auto colour = parseInteger(text->substr(colon + 1));
        if (!colour || *colour < 1 || *colour > 255)
            throw UsageError{"选项 " + name + " 的颜色号须在 1 到 255 之间 / " + name +
                             " colour must be 1 to 255: " + *text};
        layer.colour = static_cast<int>(*colour);
    }
    return layer;
}

// Through the one file writer: the target is either the whole new file or untouched.
void writeText(const fs::path& file, const std::string& text)
{
    if (const auto error = writeFileReplacing(file, text))
        throw WriteError{"无法写入文件 / cannot write " + utf8(file) + ": " + *error};
}

void writePdf(const fs::path& file, const Dieline& dieline)
{
    std::string reason;
    const auto write = reinterpret_cast<WelmoraWriteDielinePdf>(
        loadModuleSymbol(WELMORA_DIELINE_PDF_FILE, kWelmoraWriteDielinePdf, reason));
    if (!write)
        throw WriteError{"无法载入 PDF 模块 / cannot load the PDF module: " + reason};
    std::array<char, 1024> message{};
    const std::string json = dielineToJson(dieline).dump();
    if (write(json.c_str(), utf8(file).c_str(), message.data(), message.size()) != 0)
        throw WriteError{message[0] ? std::string(message.data()) : std::string("PDF 写入失败 / PDF failed")};
}

} // namespace

std::string dielineHelp()
{
    return R"(用法 / Usage:
  welmora dieline --length L --width W --height H --out FILE [选项 / options]

按计算页的规则计算纸板，写出生产用刀线图（切线 CUT 和压线 CREASE，1:1，毫米），并输出一个 JSON
对象 {"widthMm", "heightMm", "cutLengthM", "creaseLengthM", "layers"}。
Computes the blank as the calculator does, writes the production dieline (cut and crease lines, full
size, millimetres) and prints one JSON object.

选项 / Options: welmora calc 的尺寸、单位、箱型、连做、接口、毛边、备用参数和限制选项
(--length --width --height --unit --tab --style --crease --ear --edge --spare --length-limit
--width-limit; --quantity and --price are accepted and do not change the drawing), and:
  --out FILE          输出文件（必需）/ output file (required)
  --format F          dxf（R12）| dxf2000 | svg | pdf，默认 dxf / default dxf；pdf 的切线和压线为
                      叠印专色，专色名即图层名 / pdf strokes spot colours named as the layers,
                      set to overprint
  --slot-mm N         开槽宽度（毫米），默认 6 / slot width in mm, default 6
  --taper-deg N       粘口斜角（度），默认 15 / glue tab taper in degrees, default 15
  --round-slots on|off  槽底为圆弧，默认 off / round slot ends, default off
  --tray-ears on|off  天地盖做粘耳而不是切角，默认 off / tray glue ears instead of corner cut-outs
  --cut-layer NAME[:COLOUR]     切线图层，默认 CUT:7 / cut layer, default CUT:7
  --crease-layer NAME[:COLOUR]  压线图层，默认 CREASE:3 / crease layer, default CREASE:3
  --trim-layer NAME[:COLOUR]    修边线（刀线外的纸板边）图层，默认 TRIM:8 / the sheet's outline outside the
                      cut, default TRIM:8
  --grade NAME --db FILE | --layers TEXT | --caliper MM
                      纸板（材质库的材质、直接写出的材质或实测厚度）决定摇盖和开槽的纸厚；默认 C 楞
                      3.8 mm / the board whose caliper the flaps and slots take; default flute C, 3.8 mm

退出码 / Exit codes: 0 成功 / success; 1 计算或设置有提示（提示在标准错误）或无法写入输出文件 / the calculation or a
setting gives a message (on standard error), or the output file cannot be written (the old file stays
whole, nothing half-written is left); 2 参数错误 / usage error.
)";
}

CommandOutput runDieline(const std::vector<std::string>& args)
{
    for (const auto& a : args) {
        if (a == "--help" || a == "-h")
            return {kExitOk, dielineHelp(), ""};
    }
    try {
        const auto values = parseCalcOptions(args, dielineOptions(), false);
        const CalcRequest request = calcRequestFromOptions(values, [] { return std::string("1"); });
        const std::string formatWord = trim(option(values, "--format").value_or("dxf"));
        const auto format = parseDielineFormat(formatWord);
        if (!format)
            throw UsageError{
                "选项 --format 只能是 dxf、dxf2000、svg 或 pdf / --format must be dxf, dxf2000, svg or "
                "pdf: " +
                formatWord};
        const auto out = option(values, "--out");
        if (!out || trimView(*out).empty())
            throw UsageError{"缺少必需选项 / missing required option --out"};

        DielineSettings settings;
        settings.slotWidthMm = numberOption(values, "--slot-mm", settings.slotWidthMm);
        settings.glueTaperDeg = numberOption(values, "--taper-deg", settings.glueTaperDeg);
        settings.roundSlotEnds = switchOption(values, "--round-slots");
        settings.trayGlueEars = switchOption(values, "--tray-ears");
        settings.cutLayer = layerOption(values, "--cut-layer", settings.cutLayer);
        settings.creaseLayer = layerOption(values, "--crease-layer", settings.creaseLayer);
        settings.trimLayer = layerOption(values, "--trim-layer", settings.trimLayer);

        // The board's caliper: measured, else the grade's; without either the default flute's.
        const GradeOptions board = readGradeOptions(values);
        std::optional<double> caliper = board.caliperMm;
        if (!caliper && board.figures && board.figures->caliperMm > 0)
            caliper = board.figures->caliperMm;

        const auto dieline = buildDieline(request, settings, caliper);
        if (!dieline)
            return {kExitMessage, "", "welmora dieline: " + dieline.error() + "\n"};

        const fs::path file = utf8Path(*out);
        switch (*format) {
        case DielineFormat::dxf:
            writeText(file, dielineDxfR12(*dieline));
            break;
        case DielineFormat::dxf2000:
            writeText(file, dielineDxf2000(*dieline));
            break;
        case DielineFormat::svg:
            writeText(file, dielineSvg(*dieline));
            break;
        case DielineFormat::pdf:
            writePdf(file, *dieline);
            break;
        }
        return {kExitOk, dielineSummaryJson(*dieline).dump(2) + "\n", ""};
    } catch (const UsageError& e) {
        return {kExitUsage, "", "welmora dieline: " + e.message + "\n"};
    } catch (const GradeUsageError& e) {
        return {kExitUsage, "", "welmora dieline: " + e.message + "\n"};
    } catch (const GradeFailure& e) {
        return {kExitMessage, "", "welmora dieline: " + e.message + "\n"};
    } catch (const WriteError& e) {
        return {kExitMessage, "", "welmora dieline: " + e.message + "\n"};
    }
}

} // namespace welmora::cli
