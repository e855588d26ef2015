// The sheet renderer module: loaded by `welmora order --png` only, it brings Qt Gui and the order sheet
// painter into the process for one picture.
#include "core/documents/order_sheet.h"
#include "core/sales/quotation.h"
#include "drawing/order_sheet_painter.h"
#include "drawing/png_encoder.h"
#include "drawing/quotation_document.h"
#include "formats/file_writer.h"
#include "module_entry.h"
#include "sheet_renderer_api.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

// Qt's diagnostics would mix into the command's own error output; only real failures reach it.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// No display is needed for a picture or a PDF: the offscreen platform, whatever the environment says.
// On Windows that platform finds no fonts (every glyph would be a box) and is not shipped: the minimal
// platform with the system's fonts draws there.
// The application lives for one call, as the module is used once per command.
std::unique_ptr<QGuiApplication> ensureApplication()
{
    qInstallMessageHandler(quietMessages);
    static int argc = 3;
    static char arg0[] = "welmora";
    static char arg1[] = "-platform";
#ifdef _WIN32
    static char arg2[] = "minimal:enable_fonts";
#else
    static char arg2[] = "offscreen";
#endif
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    if (QGuiApplication::instance())
        return {};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The reason when writing the bytes to the file (through the one file writer) fails, else none.
std::optional<std::string> writeBytes(const char* path, const QByteArray& bytes)
{
    const std::string name = path ? path : "";
    return welmora::writeFileReplacing(
        std::filesystem::path(std::u8string(name.begin(), name.end())),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Writes the bytes to the file; the message when that fails, else "".
std::string writeFile(const char* path, const QByteArray& bytes)
{
    if (const auto error = writeBytes(path, bytes))
        return "无法写入文件 / cannot write " + std::string(path) + ": " + *error;
    return {};
}

} // namespace

WELMORA_MODULE_EXPORT int welmora_render_document(const char* kind, const char* json, const char* pdfPath,
                                                  const char* pngPath, char* message, size_t messageSize)
{
    try {
        const welmora::Json parsed = welmora::Json::parse(json ? json : "", nullptr, false);
        if (!parsed.is_object()) {
            welmora::setModuleMessage(message, messageSize,
                                      "文档内容不是 JSON 对象 / the document is not a JSON object");
            return 1;
        }
        const std::string type = kind ? kind : "";
        if (type != "quotation" && type != "order") {
            welmora::setModuleMessage(message, messageSize, "未知文档类型 / unknown document kind: " + type);
            return 1;
        }
        const std::unique_ptr<QGuiApplication> application = ensureApplication();
        welmora::SheetDocument document;
        QByteArray png;
        const bool wantsPng = pngPath && *pngPath;
        if (type == "quotation") {
            const welmora::Quotation quotation = welmora::quotationFromJson(parsed);
            document = welmora::quotationDocument(
                quotation, welmora::loadLogo(QString::fromStdString(quotation.company.logoPath)));
            if (wantsPng)
                png = welmora::encodePngFast(welmora::renderSheetImage(document, 2));
        } else {
            const welmora::OrderSheet sheet = welmora::orderSheetFromPayload(parsed);
            document = welmora::orderSheetDocument(sheet);
            if (wantsPng)
                png = welmora::OrderSheetPainter(sheet).renderPng(
                    welmora::OrderSheetPainter::storedPixelRatio(1));
        }
        if (pdfPath && *pdfPath) {
            const QByteArray pdf = welmora::sheetPdfBytes(document);
            if (pdf.isEmpty()) {
                welmora::setModuleMessage(message, messageSize, "生成 PDF 失败 / the PDF could not be made");
                return 1;
            }
            if (const std::string error = writeFile(pdfPath, pdf); !error.empty()) {
                welmora::setModuleMessage(message, messageSize, error);
                return 1;
            }
        }
        if (wantsPng) {
            if (png.isEmpty()) {
                welmora::setModuleMessage(message, messageSize, "图片编码失败 / encoding the picture failed");
                return 1;
            }
            if (const std::string error = writeFile(pngPath, png); !error.empty()) {
                welmora::setModuleMessage(message, messageSize, error);
                return 1;
            }
        }
        return 0;
    } catch (const std::exception& e) {
        welmora::setModuleMessage(message, messageSize,
                                  std::string("绘制文档失败 / rendering failed: ") + e.what());
        return 1;
    }
}

WELMORA_MODULE_EXPORT int welmora_render_order_sheet_png(const char* payloadJson, const char* pngPath,
                                                         char* message, size_t messageSize)
{
    try {
        const welmora::Json payload = welmora::Json::parse(payloadJson ? payloadJson : "", nullptr, false);
        if (!payload.is_object()) {
            welmora::setModuleMessage(message, messageSize,
                                      "订购单内容不是 JSON 对象 / the payload is not a JSON object");
            return 1;
        }
        const std::unique_ptr<QGuiApplication> application = ensureApplication();

        const welmora::OrderSheetPainter painter(welmora::orderSheetFromPayload(payload));
        // The ratio the program stores its sheets at on a screen of ratio 1.
        const QByteArray png = painter.renderPng(welmora::OrderSheetPainter::storedPixelRatio(1));
        if (png.isEmpty()) {
            welmora::setModuleMessage(message, messageSize,
                                      "订购单图片编码失败 / encoding the picture failed");
            return 1;
        }
        if (const auto error = writeBytes(pngPath, png)) {
            welmora::setModuleMessage(message, messageSize,
                                      "无法写入图片 / cannot write the picture " +
                                          std::string(pngPath ? pngPath : "") + ": " + *error);
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        welmora::setModuleMessage(message, messageSize,
                                  std::string("绘制订购单失败 / rendering failed: ") + e.what());
        return 1;
    }
}
