#include "print_text_proofread_model.h"

#include "services/desktop_ocr.h"

#include <exception>

namespace welmora {

PrintTextProofreadModel::PrintTextProofreadModel(QObject* parent) : QObject(parent)
{
    // The watcher is a member: when the tool goes away mid-recognition, its answer is simply dropped.
    connect(&m_watcher, &QFutureWatcher<QString>::finished, this, &PrintTextProofreadModel::onRecognized);
}

QString PrintTextProofreadModel::unavailableMessage()
{
    return QStringLiteral("未找到本地 OCR 组件（Tesseract）。\n请安装 Tesseract-OCR（含中文语言包）后重试。");
}

void PrintTextProofreadModel::setImage(bool forA, const QString& path)
{
    if (path.isEmpty())
        return;
    m_error.reset();
    (forA ? m_pathA : m_pathB) = path;
    emit changed();
    if (m_pathA && m_pathB)
        runCompare();
}

void PrintTextProofreadModel::runCompare()
{
    if (!m_pathA || !m_pathB)
        return;
    if (!DesktopOcr::isAvailable()) {
        m_result.reset();
        m_error = unavailableMessage();
        emit changed();
        emit compareFinished();
        return;
    }
    if (m_busy)
        return;
    m_busy = true;
    m_error.reset();
    m_runPathA = *m_pathA;
    m_runPathB = *m_pathB;
    m_extractA.reset();
    emit changed();
    recognizeNext();
}

void PrintTextProofreadModel::recognizeNext()
{
    m_watcher.setFuture(DesktopOcr::recognize(m_extractA ? m_runPathB : m_runPathA));
}

void PrintTextProofreadModel::onRecognized()
{
    try {
        OcrExtract extract = makeOcrExtract(m_watcher.future().result().toStdString());
        if (!m_extractA) {
            m_extractA = std::move(extract);
            recognizeNext();
            return;
        }
        m_result = compareOcrExtracts(std::move(*m_extractA), std::move(extract));
        m_extractA.reset();
        m_busy = false;
        emit changed();
        emit compareFinished();
    } catch (const DesktopOcrException& e) {
        finishWithError(e.message());
    } catch (const std::exception& e) {
        finishWithError(QString::fromUtf8(e.what()));
    } catch (...) {
        finishWithError(QStringLiteral("OCR 识别失败：未知错误"));
    }
}

void PrintTextProofreadModel::finishWithError(const QString& message)
{
    m_result.reset();
    m_extractA.reset();
    m_error = message;
    m_busy = false;
    emit changed();
    emit compareFinished();
}

} // namespace welmora
