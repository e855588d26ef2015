#include "order_preview_window.h"

#include "core/base/user_message.h"
#include "core/desktop/order_preview_geometry.h"
#include "drawing/quotation_document.h"
#include "order_sheet_view.h"
#include "platform/file_write.h"
#include "platform/standard_folders.h"
#include "services/modal_window_service.h"
#include "storage/app_database.h"
#include "storage/order_number_store.h"
#include "widgets/print_document.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

namespace welmora {

namespace {

constexpr int kActionBarHeight = 72;

std::vector<DisplayArea> currentDisplays()
{
    std::vector<DisplayArea> displays;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect full = screen->geometry();
        const QRect visible = screen->availableGeometry();
        DisplayArea area;
        area.size = {full.width(), full.height()};
        if (visible.isValid()) {
            area.visiblePosition = PixelPoint{visible.x(), visible.y()};
            area.visibleSize = PixelSize{visible.width(), visible.height()};
        }
        area.primary = screen == primary;
        displays.push_back(area);
    }
    return displays;
}

} // namespace

OrderPreviewWindow::OrderPreviewWindow(QString windowId, OrderSheet sheet, OrderRecordImageStore store,
                                       QWidget* parent)
    : QWidget(parent), m_windowId(std::move(windowId)), m_store(std::move(store)),
      m_saveDialog(fileDialog(this)), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_scroll(new QScrollArea(this)), m_view(new OrderSheetView(OrderSheetPainter(std::move(sheet)))),
      m_actionBar(new QWidget(this)), m_button(new QPushButton(m_actionBar)),
      m_copyButton(new QPushButton(QStringLiteral("复制订单数据"), m_actionBar)),
      m_pdfButton(new QPushButton(QStringLiteral("导出PDF"), m_actionBar)),
      m_printButton(new QPushButton(QStringLiteral("打印"), m_actionBar)), m_toast(nullptr)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, palette::kChildWindowBackground);
    setPalette(pal);

    // The card keeps its size in the middle and scrolls both ways when the window is smaller.
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(m_view, 0, Qt::AlignTop);
    row->addStretch(1);
    m_scroll->setWidget(holder);

    m_actionBar->setFixedHeight(kActionBarHeight);
    m_actionBar->setAutoFillBackground(true);
    QPalette barPal = m_actionBar->palette();
    barPal.setColor(QPalette::Window, palette::kWhite);
    m_actionBar->setPalette(barPal);
    auto* bar = new QHBoxLayout(m_actionBar);
    bar->setContentsMargins(16, 12, 16, 12);
    bar->setSpacing(12);
    for (QPushButton* outlined : {m_copyButton, m_pdfButton, m_printButton}) {
        outlined->setMinimumHeight(46);
        outlined->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 10px;"
                           " color: %1; background: %2; font-weight: bold; padding: 0 18px; }")
                .arg(css(palette::kAlertRed), css(palette::kWhite)));
        bar->addWidget(outlined);
    }
    m_button->setMinimumHeight(46);
    m_button->setStyleSheet(filledButtonStyle(palette::kAlertRed, 10) +
                            QStringLiteral("QPushButton:disabled { background: %1; color: %2; }")
                                .arg(css(palette::kAlertRedDisabled), css(palette::kOnAlertRedDisabled)));
    bar->addWidget(m_button, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_actionBar);

    m_toast = new Toast(this);
    m_toast->setPlacement(1.0, kActionBarHeight);

    connect(m_button, &QPushButton::clicked, this, &OrderPreviewWindow::save);
    connect(m_copyButton, &QPushButton::clicked, this, &OrderPreviewWindow::copyOrderText);
    connect(m_pdfButton, &QPushButton::clicked, this, &OrderPreviewWindow::exportPdf);
    connect(m_printButton, &QPushButton::clicked, this, &OrderPreviewWindow::print);
    connect(m_view, &OrderSheetView::firstFramePainted, this, &OrderPreviewWindow::saveGeneratedOrder,
            Qt::QueuedConnection);
    refreshButton();
}

OrderPreviewWindow* OrderPreviewWindow::fromEntry(const EntryArguments& entry)
{
    AppDatabase& database = AppDatabase::instance();
    OrderRecordImageStore store(
        [] { return std::filesystem::path(StandardFolders::documentsDir().toStdString()); }, database);
    OrderSheet sheet = orderSheetFromArgumentText(entry.argText);
    // The number is given before the sheet is laid out, on the day the sheet names as its order time.
    QString numberError;
    try {
        const std::string day = orderDayFromTime(sheet.now).value_or(
            QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString());
        sheet.orderNumber = OrderNumberStore(database).reserve(day, QDateTime::currentMSecsSinceEpoch());
    } catch (const std::exception& e) {
        numberError = QStringLiteral("订单编号分配失败：") + QString::fromUtf8(e.what());
    }
    auto* window =
        new OrderPreviewWindow(QString::fromStdString(entry.windowId), std::move(sheet), std::move(store));
    window->setNumberLink(
        [&database](const std::string& number, const std::string& orderId, const std::string& sheetJson) {
            OrderNumberStore(database).attachOrder(number, orderId, sheetJson);
        });
    if (!numberError.isEmpty())
        window->showMessage(numberError);
    return window;
}

OrderPreviewWindow::SaveDialog OrderPreviewWindow::fileDialog(QWidget* parent)
{
    return [parent](const QString& suggestedPath) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("保存图片"), suggestedPath,
                                            QStringLiteral("PNG 图片 (*.png)"));
    };
}

const OrderSheet& OrderPreviewWindow::sheet() const
{
    return m_view->painter().sheet();
}

void OrderPreviewWindow::setupWindow()
{
    // Placement on the display under the cursor; anything that fails there gives the fallback size.
    OrderPreviewPlacement plan = fallbackOrderPreviewPlacement();
    try {
        const std::optional<DisplayArea> display =
            displayUnderCursor(currentDisplays(), {QCursor::pos().x(), QCursor::pos().y()});
        if (!display)
            throw std::runtime_error("no display");
        plan = planOrderPreviewWindow(*display);
    } catch (const std::exception&) {
        plan = fallbackOrderPreviewPlacement();
    }
    try {
        setMinimumSize(plan.minimum.width, plan.minimum.height);
        setMaximumSize(plan.maximum.width, plan.maximum.height);
        resize(plan.size.width, plan.size.height);
        if (plan.position) {
            move(plan.position->x, plan.position->y);
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry())
                     .topLeft());
        }
        setWindowTitle(QStringLiteral("纸板订购单预览"));
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
        raise();
        activateWindow();
    } catch (const std::exception&) {
        // The window opens with whatever the steps before the failure gave it.
    }

#ifdef WELMORA_TEST_HOOKS
    m_testSteps = qEnvironmentVariable(kTestActionsVariable).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!m_testSteps.isEmpty()) {
        connect(this, &OrderPreviewWindow::recordFinished, this, &OrderPreviewWindow::runNextTestStep,
                Qt::QueuedConnection);
        connect(this, &OrderPreviewWindow::saveFinished, this, &OrderPreviewWindow::runNextTestStep,
                Qt::QueuedConnection);
    }
#endif
}

void OrderPreviewWindow::runNextTestStep()
{
    if (m_testSteps.isEmpty())
        return;
    const QString step = m_testSteps.takeFirst();
    const QString name = step.section(QLatin1Char('='), 0, 0).trimmed();
    const QString value = step.section(QLatin1Char('='), 1);
    if (name == QLatin1String("save")) {
        m_saveDialog = [value](const QString&) { return value; };
        save(); // continues when the save has finished
    } else if (name == QLatin1String("close")) {
        close();
    } else {
        runNextTestStep();
    }
}

void OrderPreviewWindow::capture(std::function<void(std::optional<QByteArray>)> done)
{
    // A short pause lets the frame that is being drawn settle before the picture is made.
    QTimer::singleShot(kCaptureDelayMs, this, [this, done = std::move(done)] {
        std::optional<QByteArray> png;
        try {
            const QScreen* shown = screen();
            const double screenRatio =
                shown && shown->devicePixelRatio() > 0 ? shown->devicePixelRatio() : 1.0;
            const QByteArray bytes =
                m_view->painter().renderPng(OrderSheetPainter::storedPixelRatio(screenRatio));
            if (bytes.isEmpty())
                showMessage(QStringLiteral("生成图片失败"));
            else
                png = bytes;
        } catch (const std::exception& e) {
            showMessage(QStringLiteral("生成图片失败：") + QString::fromUtf8(e.what()));
        }
        done(std::move(png));
    });
}

void OrderPreviewWindow::saveGeneratedOrder()
{
    if (m_recordStarted)
        return;
    m_recordStarted = true;
    capture([this](std::optional<QByteArray> png) {
        bool stored = false;
        if (!png) {
            showMessage(QStringLiteral("保存订单记录失败：订购单图片生成失败"));
        } else {
            try {
                const OrderSheet& sheet = m_view->painter().sheet();
                m_storedOrder = m_store.saveGeneratedOrder(
                    std::string_view(png->constData(), png->size()), sheet.displayName,
                    static_cast<std::int64_t>(sheet.rows.size()), sheet.storedSupplier);
                stored = true;
            } catch (const std::exception& e) {
                showMessage(QStringLiteral("保存订单记录失败：") + QString::fromUtf8(e.what()));
            }
        }
        if (stored && m_numberLink && !sheet().orderNumber.empty()) {
            // The order is stored either way; only its tie to the number (and the delivery date and
            // totals kept with it) is missing when this fails.
            try {
                m_numberLink(sheet().orderNumber, m_storedOrder->id, orderSheetJson(sheet()).dump());
            } catch (const std::exception& e) {
                showMessage(QStringLiteral("保存订单编号失败：") + QString::fromUtf8(e.what()));
            }
        }
        m_recordDone = true;
        refreshButton();
        emit recordFinished(stored);
    });
}

void OrderPreviewWindow::save()
{
    if (m_saving || !m_recordDone)
        return;
    m_saving = true;
    refreshButton();
    capture([this](std::optional<QByteArray> png) {
        try {
            if (png) {
                const QString name = QStringLiteral("纸板订购单_%1.png").arg(m_clock());
                const QString path = m_saveDialog(QDir(StandardFolders::documentsDir()).filePath(name));
                if (!path.isEmpty()) {
                    if (const std::optional<QString> error = writeWholeFile(path, *png))
                        throw std::runtime_error(error->toStdString());
                    showMessage(QStringLiteral("已保存到 ") + QDir::toNativeSeparators(path));
                }
            }
        } catch (const std::exception& e) {
            showMessage(QString::fromUtf8(kSaveFailedPrefix) + QString::fromUtf8(e.what()));
        }
        m_saving = false;
        refreshButton();
        emit saveFinished();
    });
}

void OrderPreviewWindow::copyOrderText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        showMessage(QStringLiteral("复制失败：剪贴板不可用"));
        return;
    }
    clipboard->setText(QString::fromStdString(orderSheetPlainText(sheet())));
    showMessage(QStringLiteral("订单数据已复制，可粘贴到聊天工具发送"));
}

void OrderPreviewWindow::exportPdf()
{
    const QString suggested =
        QDir(StandardFolders::documentsDir())
            .filePath(QStringLiteral("纸板订购单_%1.pdf").arg(QString::fromStdString(sheet().orderNumber)));
    const QString path = m_pdfDialog
                             ? m_pdfDialog(suggested)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), suggested,
                                                            QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    const QString error = writeSheetPdf(orderSheetDocument(sheet()), path);
    showMessage(error.isEmpty() ? QStringLiteral("已导出 ") + QDir::toNativeSeparators(path)
                                : QStringLiteral("导出失败：") + error);
}

void OrderPreviewWindow::print()
{
    const SheetDocument document = orderSheetDocument(sheet());
    if (m_print ? m_print(document) : printSheetDocument(this, document))
        showMessage(QStringLiteral("已发送到打印机"));
}

void OrderPreviewWindow::refreshButton()
{
    if (m_saving) {
        m_button->setText(QStringLiteral("处理中..."));
        m_button->setEnabled(false);
    } else if (!m_recordDone) {
        m_button->setText(QStringLiteral("生成记录中..."));
        m_button->setEnabled(false);
    } else {
        m_button->setText(QStringLiteral("保存图片"));
        m_button->setEnabled(true);
    }
}

void OrderPreviewWindow::showMessage(const QString& text)
{
    m_toast->showMessage({Severity::Info, text.toStdString()});
}

void OrderPreviewWindow::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        m_closing = true;
        ModalWindowService::reportClosed(m_windowId);
    }
    event->accept();
}

void OrderPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_toast->raise();
}

} // namespace welmora
