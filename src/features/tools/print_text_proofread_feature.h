#pragma once

#include "print_text_proofread_model.h"

#include <QWidget>
#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace welmora {

class BusyIndicator;
class ImageBox;

// "印刷文字校对": the user picks the approved artwork and a photo of the print; once both are there
// the model has Tesseract read them and the screen shows the verdict, the counts, both texts and a
// colour-coded line table. The tool is a column without a scroll box of its own: the page that holds it
// scrolls, and the results take as much of it as they need.
class PrintTextProofreadFeature : public QWidget
{
    Q_OBJECT
public:
    // Asks for an image file for A (true) or B; an empty text means the user cancelled.
    using FileChooser = std::function<QString(bool forA)>;

    explicit PrintTextProofreadFeature(double s, QWidget* parent = nullptr);

    PrintTextProofreadModel& model() { return m_model; }
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    void pickImage(bool forA);

    QPushButton* buttonA() const { return m_buttonA; }
    QPushButton* buttonB() const { return m_buttonB; }
    QWidget* busyRow() const { return m_busyRow; }
    // The area below the images: error, hint or summary with details.
    QWidget* resultArea() const { return m_resultArea; }

    static QString fileFilter();
    // The verdict line: "识别结果：一致" / "识别结果：存在差异", or which image gave no text at all.
    static QString verdictText(const CompareResult& result);
    // Whether the controls sit above the images (narrow windows) rather than beside them.
    bool stacked() const { return m_stacked; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyArrangement(bool stacked);
    void onModelChanged();
    void rebuildResult();
    QWidget* buildSummary(const CompareResult& result);
    QWidget* buildDiffList(const CompareResult& result);
    QLabel* makeLabel(const QString& text, double size, bool bold = false);

    double m_s;
    PrintTextProofreadModel m_model;
    FileChooser m_chooser;
    QPushButton* m_buttonA = nullptr;
    QPushButton* m_buttonB = nullptr;
    QWidget* m_busyRow = nullptr;
    QBoxLayout* m_row = nullptr;
    QBoxLayout* m_controls = nullptr;
    QWidget* m_controlsBox = nullptr;
    bool m_stacked = false;
    BusyIndicator* m_spinner = nullptr;
    ImageBox* m_imageA = nullptr;
    ImageBox* m_imageB = nullptr;
    QWidget* m_resultArea = nullptr;
    QVBoxLayout* m_resultLayout = nullptr;
    QWidget* m_resultContent = nullptr;
};

} // namespace welmora
