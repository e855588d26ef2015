#pragma once

#include "core/desktop/ocr_compare.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <optional>

namespace welmora {

// The state of "印刷文字校对": the two image paths, whether recognition runs, the last comparison and
// the error that replaces it. Picking the second image starts a comparison: image A, then image B go
// through DesktopOcr, their lines are compared, and changed() tells the screen to redraw.
class PrintTextProofreadModel : public QObject
{
    Q_OBJECT
public:
    explicit PrintTextProofreadModel(QObject* parent = nullptr);

    const std::optional<QString>& pathA() const { return m_pathA; }
    const std::optional<QString>& pathB() const { return m_pathB; }
    bool busy() const { return m_busy; }
    const std::optional<CompareResult>& result() const { return m_result; }
    const std::optional<QString>& error() const { return m_error; }

    // A file was chosen for image A (forA) or B: the error goes, the old result stays until the next
    // comparison, which starts once both images are there.
    void setImage(bool forA, const QString& path);
    void runCompare();

    static QString unavailableMessage();

signals:
    void changed();
    // A comparison ended, with a result or an error.
    void compareFinished();

private:
    void recognizeNext();
    void onRecognized();
    void finishWithError(const QString& message);

    std::optional<QString> m_pathA;
    std::optional<QString> m_pathB;
    bool m_busy = false;
    std::optional<CompareResult> m_result;
    std::optional<QString> m_error;

    // The comparison in flight: the paths it started with and what has been read so far.
    QString m_runPathA;
    QString m_runPathB;
    std::optional<OcrExtract> m_extractA;
    QFutureWatcher<QString> m_watcher;
};

} // namespace welmora
