// The sheet renderer module: loaded by `welmora order --png` only, it brings Qt Gui and the order sheet
// painter into the process for one picture.
#include "core/order_sheet.h"
#include "drawing/order_sheet_painter.h"
#include "sheet_renderer_api.h"

#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#ifdef _WIN32
#define WELMORA_RENDERER_EXPORT extern "C" __declspec(dllexport)
#else
#define WELMORA_RENDERER_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

void setMessage(char* message, size_t size, const std::string& text)
{
    if (!message || size == 0)
        return;
    const size_t count = std::min(size - 1, text.size());
    std::memcpy(message, text.data(), count);
    message[count] = '\0';
}

// Qt's diagnostics would mix into the command's own error output; only real failures reach it.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace

WELMORA_RENDERER_EXPORT int welmora_render_order_sheet_png(const char* payloadJson, const char* pngPath,
                                                           char* message, size_t messageSize)
{
    try {
        const welmora::Json payload = welmora::Json::parse(payloadJson ? payloadJson : "", nullptr, false);
        if (!payload.is_object()) {
            setMessage(message, messageSize, "订购单内容不是 JSON 对象 / the payload is not a JSON object");
            return 1;
        }
        // No display is needed for a picture: the offscreen platform, whatever the environment says.
        qInstallMessageHandler(quietMessages);
        static int argc = 3;
        static char arg0[] = "welmora";
        static char arg1[] = "-platform";
        static char arg2[] = "offscreen";
        static char* argv[] = {arg0, arg1, arg2, nullptr};
        std::unique_ptr<QGuiApplication> application;
        if (!QGuiApplication::instance())
            application = std::make_unique<QGuiApplication>(argc, argv);

        const welmora::OrderSheetPainter painter(welmora::orderSheetFromPayload(payload));
        // The ratio the program stores its sheets at on a screen of ratio 1.
        const QByteArray png = painter.renderPng(welmora::OrderSheetPainter::storedPixelRatio(1));
        if (png.isEmpty()) {
            setMessage(message, messageSize, "订购单图片编码失败 / encoding the picture failed");
            return 1;
        }
        QFile file(QString::fromUtf8(pngPath ? pngPath : ""));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size() ||
            !file.flush()) {
            setMessage(message, messageSize,
                       "无法写入图片 / cannot write the picture " + std::string(pngPath ? pngPath : "") +
                           ": " + file.errorString().toStdString());
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        setMessage(message, messageSize, std::string("绘制订购单失败 / rendering failed: ") + e.what());
        return 1;
    }
}
