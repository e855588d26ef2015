// The dieline PDF module: loaded by `welmora dieline --format pdf` only, it brings PoDoFo into the
// process for one file.
#include "core/dieline.h"
#include "dieline_pdf_api.h"
#include "formats/dieline_pdf.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#define WELMORA_DIELINE_EXPORT extern "C" __declspec(dllexport)
#else
#define WELMORA_DIELINE_EXPORT extern "C" __attribute__((visibility("default")))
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

} // namespace

WELMORA_DIELINE_EXPORT int welmora_write_dieline_pdf(const char* dielineJson, const char* pdfPath,
                                                     char* message, size_t messageSize)
{
    try {
        const welmora::Json json = welmora::Json::parse(dielineJson ? dielineJson : "", nullptr, false);
        const auto dieline = welmora::dielineFromJson(json);
        if (!dieline) {
            setMessage(message, messageSize, dieline.error());
            return 1;
        }
        const auto pdf = welmora::dielinePdf(*dieline);
        if (!pdf) {
            setMessage(message, messageSize, pdf.error());
            return 1;
        }
        const std::string path = pdfPath ? pdfPath : "";
        std::ofstream out(std::filesystem::path(std::u8string(path.begin(), path.end())),
                          std::ios::binary | std::ios::trunc);
        out.write(pdf->data(), static_cast<std::streamsize>(pdf->size()));
        out.close();
        if (!out) {
            setMessage(message, messageSize, "无法写入文件 / cannot write " + path);
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        setMessage(message, messageSize, std::string("生成 PDF 失败 / PDF failed: ") + error.what());
        return 1;
    }
}
