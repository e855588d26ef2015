// The dieline PDF module: loaded by `welmora dieline --format pdf` only, it brings PoDoFo into the
// process for one file.
#include "core/box/dieline.h"
#include "formats/dieline_pdf.h"
#include "formats/dieline_pdf_api.h"
#include "formats/file_writer.h"
#include "module_entry.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

WELMORA_MODULE_EXPORT int welmora_write_dieline_pdf(const char* dielineJson, const char* pdfPath,
                                                    char* message, size_t messageSize)
{
    try {
        const welmora::Json json = welmora::Json::parse(dielineJson ? dielineJson : "", nullptr, false);
        const auto dieline = welmora::dielineFromJson(json);
        if (!dieline) {
            welmora::setModuleMessage(message, messageSize, dieline.error());
            return 1;
        }
        const auto pdf = welmora::dielinePdf(*dieline);
        if (!pdf) {
            welmora::setModuleMessage(message, messageSize, pdf.error());
            return 1;
        }
        const std::string path = pdfPath ? pdfPath : "";
        if (const auto error = welmora::writeFileReplacing(
                std::filesystem::path(std::u8string(path.begin(), path.end())), *pdf)) {
            welmora::setModuleMessage(message, messageSize,
                                      "无法写入文件 / cannot write " + path + ": " + *error);
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        welmora::setModuleMessage(message, messageSize,
                                  std::string("生成 PDF 失败 / PDF failed: ") + error.what());
        return 1;
    }
}
