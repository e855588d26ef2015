// Shows the board tab's preview panel with the board defaults, so the drawings can be looked at on their
// own, and writes PNGs of every style.
//
//   preview_demo                       a window with the panel, a style choice and the 连做 switch
//   preview_demo --render-all DIR      flat (half and whole) and 3-D PNGs of all seven styles into DIR
//   preview_demo --grab FILE           a picture of the panel as a window shows it
// Options for both: --scale S (UI scale, 0.78 … 1.08), --ratio R (pixel ratio of the PNGs, default 2).

#include "core/box/box_layout.h"
#include "drawing/flatten_painter.h"
#include "drawing/folded_painter.h"
#include "drawing/image_renderer.h"
#include "widgets/box_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>

using namespace welmora;

namespace {

BoxPreviewInputs boardDefaults(double s)
{
    BoxPreviewInputs in;
    in.style = typeFromBoxType("普通", true); // 连做 → type2
    in.length = 60;
    in.width = 40;
    in.height = 30;
    in.ear = 4;
    in.connection = 1;
    in.s = s;
    return in;
}

bool save(const QImage& image, const QString& path)
{
    const bool ok = image.save(path, "PNG");
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << Qt::endl;
    return ok;
}

int renderAll(const QString& folder, double s, double ratio)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    bool ok = true;
    // The 3-D view's size in a 420-wide panel: half the row, 172.5·s high.
    const QSizeF foldedSize(190 * s, 150 * s * 1.15);
    for (int i = 0; i < kPaperBoxTypeCount; ++i) {
        const PaperBoxType style = paperBoxTypeAt(i);
        const BoxLayoutInput box{60, 40, 30, 4};
        for (const double connection : {0.0, 1.0}) {
            const FlattenPainter flat(FlatDrawingInput{style, box, s, connection});
            const QString name =
                QStringLiteral("flat_type%1_%2.png").arg(i + 1).arg(connection > 0 ? "whole" : "half");
            ok &= save(ImageRenderer::renderFlat(flat, ratio), dir.filePath(name));
        }
        const FoldedPainter folded(
            FoldedModelInput{style, {s, -0.24, 0.35}, box.length, box.width, box.height});
        // A white backdrop only so the picture is easy to look at; the export keeps it transparent.
        const QImage image = ImageRenderer::render(
            foldedSize, ratio, [&](QPainter& p) { folded.paint(p, foldedSize); }, Qt::white);
        ok &= save(image, dir.filePath(QStringLiteral("folded_type%1.png").arg(i + 1)));
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("preview_demo"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption renderAllOption(
        QStringLiteral("render-all"), QStringLiteral("Write PNGs of all styles."), QStringLiteral("dir"));
    const QCommandLineOption grabOption(
        QStringLiteral("grab"), QStringLiteral("Write a picture of the panel."), QStringLiteral("file"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QStringLiteral("UI scale factor."),
                                         QStringLiteral("s"), QStringLiteral("1"));
    const QCommandLineOption ratioOption(QStringLiteral("ratio"), QStringLiteral("Pixel ratio of the PNGs."),
                                         QStringLiteral("r"), QStringLiteral("2"));
    parser.addOptions({renderAllOption, grabOption, scaleOption, ratioOption});
    parser.process(app);

    const double s = std::clamp(parser.value(scaleOption).toDouble(), 0.78, 1.08);
    const double ratio = std::clamp(parser.value(ratioOption).toDouble(), 0.5, 4.0);
    if (parser.isSet(renderAllOption))
        return renderAll(parser.value(renderAllOption), s, ratio);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Welmora 预览"));
    auto* layout = new QVBoxLayout(&window);
    auto* controls = new QHBoxLayout;
    auto* styles = new QComboBox(&window);
    for (int i = 0; i < kPaperBoxTypeCount; ++i)
        styles->addItem(QString::fromStdString(title(paperBoxTypeAt(i))));
    auto* whole = new QCheckBox(QStringLiteral("连做(连续压线)"), &window);
    whole->setChecked(true);
    controls->addWidget(styles);
    controls->addWidget(whole);
    controls->addStretch(1);
    layout->addLayout(controls);

    BoxPreviewInputs inputs = boardDefaults(s);
    styles->setCurrentIndex(position(inputs.style));
    auto* preview = new PaperBoxPreview(inputs, &window);
    layout->addWidget(preview);
    auto* messages = new QLabel(&window);
    layout->addWidget(messages);
    QObject::connect(preview, &BoxPreview::toastRequested, messages,
                     [messages](const welmora::UserMessage& message) {
                         messages->setText(QString::fromStdString(message.text));
                     });
    const auto refresh = [=]() mutable {
        inputs.style = paperBoxTypeAt(styles->currentIndex());
        inputs.connection = whole->isChecked() ? 1 : 0;
        preview->setInputs(inputs);
    };
    QObject::connect(styles, &QComboBox::currentIndexChanged, preview, refresh);
    QObject::connect(whole, &QCheckBox::toggled, preview, refresh);

    window.resize(static_cast<int>(420 * s * 1.6), static_cast<int>(340 * s));
    window.show();
    if (parser.isSet(grabOption)) {
        QApplication::processEvents();
        const bool ok = save(window.grab().toImage(), parser.value(grabOption));
        return ok ? 0 : 1;
    }
    return QApplication::exec();
}
