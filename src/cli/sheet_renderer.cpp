#include "sheet_renderer.h"

#include "module_loader.h"
#include "sheet_renderer_api.h"

#include <array>

namespace welmora::cli {

namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

// The entry `name` of the renderer module beside the program; on failure nullptr and the message in
// `error`.
void* rendererEntry(const char* name, std::string& error)
{
    std::string reason;
    void* entry = loadModuleSymbol(WELMORA_SHEET_RENDERER_FILE, name, reason);
    if (!entry)
        error = "无法载入绘图模块 / cannot load the sheet renderer: " + reason;
    return entry;
}

} // namespace

std::string renderOrderSheetPng(const std::string& payloadJson, const fs::path& file)
{
    std::string error;
    const auto render =
        reinterpret_cast<WelmoraRenderOrderSheetPng>(rendererEntry(kWelmoraRenderOrderSheetPng, error));
    if (!render)
        return error;
    std::array<char, 1024> message{};
    const std::string path = utf8(file);
    const int result = render(payloadJson.c_str(), path.c_str(), message.data(), message.size());
    if (result != 0)
        return message[0] ? std::string(message.data()) : std::string("绘制订购单失败 / rendering failed");
    return {};
}

std::string renderDocument(const std::string& kind, const std::string& json, const fs::path& pdf,
                           const fs::path& png)
{
    std::string error;
    const auto render = reinterpret_cast<WelmoraRenderDocument>(rendererEntry(kWelmoraRenderDocument, error));
    if (!render)
        return error;
    std::array<char, 1024> message{};
    const std::string pdfPath = pdf.empty() ? std::string() : utf8(pdf);
    const std::string pngPath = png.empty() ? std::string() : utf8(png);
    const int result =
        render(kind.c_str(), json.c_str(), pdfPath.c_str(), pngPath.c_str(), message.data(), message.size());
    if (result != 0)
        return message[0] ? std::string(message.data()) : std::string("绘制文档失败 / rendering failed");
    return {};
}

} // namespace welmora::cli
