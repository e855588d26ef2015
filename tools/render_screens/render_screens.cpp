// Renders every page and child window of the program offscreen to PNG files, each at the window widths
// 420, 900 and 1280, so that a change meant to leave the look alone can be checked pixel by pixel
// (scripts/compare-renders BEFORE AFTER). Runs are repeatable: a throw-away data root with the same
// records every time, a wall clock that stands still (fixed_clock.cpp), one time zone, a fixed hash
// seed, no caret blinking. Every text the widgets of an image show is checked against its font's chain
// (the family and the fallbacks found for each character): a character that none holds, which the
// screen would draw as a box, is listed under the image's name as "缺字" and makes the exit status 1.
//   render_screens <output folder> [name filter]
// The data root is $WELMORA_RENDER_ROOT (default /tmp/welmora-render-root); it is emptied first.
#include "app/child_route_registry.h"
#include "app/child_routes.h"
#include "app/main_page.h"
#include "app/quendra_app.h"
#include "app/theme.h"
#include "core/base/local_time.h"
#include "core/box/parameter_form_value.h"
#include "core/desktop/entry_arguments.h"
#include "core/documents/order_sheet.h"
#include "features/auth/app_entry_page.h"
#include "features/auth/login_page.h"
#include "features/auth/privacy_consent_dialog.h"
#include "features/formula/formula_page.h"
#include "features/formula/formula_tab_bar.h"
#include "features/formula/formula_workspace.h"
#include "features/help/legal_pages.h"
#include "features/help/manual_page.h"
#include "features/history/history_model.h"
#include "features/history/history_page.h"
#include "features/home/home_shell.h"
#include "features/orders/order_card.h"
#include "features/orders/order_history_page.h"
#include "fixed_clock.h"
#include "platform/standard_folders.h"
#include "sample_data.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/memory_preferences_backend.h"
#include "storage/order_record_store.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"
#include "widgets/destructive_confirmation.h"
#include "widgets/focus_ring.h"
#include "widgets/preview_sheet.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace welmora;

namespace {

constexpr int kWidths[] = {420, 900, 1280};

int heightFor(int width)
{
    return width == 420 ? 820 : width == 900 ? 760 : 800;
}

QString g_out;
QString g_filter;
int g_written = 0;

// Runs the event loop for a while (timers of zero and short delays fire, layouts settle).
void settle(int millis = 250)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (timer.elapsed() < millis);
}

bool waitFor(const std::function<bool()>& done, int millis = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < millis)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

int depthBelow(const QWidget* widget, const QWidget* root)
{
    int depth = 0;
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget())
        ++depth;
    return depth;
}

bool belongsTo(const QWidget* widget, const QWidget* root)
{
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (w == root)
            return true;
    return false;
}

// --- Missing glyphs -------------------------------------------------------------------------------------

// Every text a widget of the render shows, with the font it is drawn in. The font's whole chain counts
// (the family, then the fallbacks the font engine finds for a character): a character that no font of
// the chain holds would be drawn as a box.
struct ShownText
{
    QString text;
    QFont font;
    QString where;
};

QString describe(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    return name;
}

void collectTexts(QWidget* widget, QList<ShownText>& out)
{
    if (!widget->isVisible())
        return;
    const QString where = describe(widget);
    const QFont font = widget->font();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        out.append({rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text(), font,
                    where});
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        out.append({button->text(), font, where});
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        out.append({edit->text(), font, where});
        out.append({edit->placeholderText(), font, where});
    } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < box->count(); ++i)
            out.append({box->itemText(i), font, where});
    } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        out.append({text->toPlainText(), font, where});
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        out.append({plain->toPlainText(), font, where});
    } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
        for (const QAction* action : menu->actions())
            out.append({action->text(), font, where});
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        if (QAbstractItemModel* model = view->model()) {
            const int rows = std::min(model->rowCount(), 200);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < model->columnCount(); ++c) {
                    const QModelIndex index = model->index(r, c);
                    const QVariant itemFont = index.data(Qt::FontRole);
                    out.append({index.data(Qt::DisplayRole).toString(),
                                itemFont.isValid() ? itemFont.value<QFont>() : view->font(), where});
                }
            for (int c = 0; c < model->columnCount(); ++c)
                out.append({model->headerData(c, Qt::Horizontal).toString(), view->font(), where});
        }
    }
    for (QObject* child : widget->children())
        if (child->isWidgetType())
            collectTexts(static_cast<QWidget*>(child), out);
}

// How the text engine draws `c` in `font`: with a real glyph or as a box, and, when the glyph comes from a
// fallback instead of the font's own face, that fallback's family. QFontMetrics::inFontUcs4 cannot tell a
// box: a fallback that failed to load answers for every character.
struct Drawn
{
    bool glyph = false;
    QString fallback;
};

Drawn drawingOf(const QFont& font, char32_t c)
{
    static QHash<QString, Drawn> known;
    const QString key = font.key() + QLatin1Char('|') + QString::number(uint(c));
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine().setLineWidth(1000);
    layout.endLayout();
    const QRawFont own = QRawFont::fromFont(font);
    Drawn drawn;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    drawn.glyph = !runs.isEmpty();
    for (const QGlyphRun& run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (glyphs.isEmpty() || glyphs.contains(0) || run.rawFont().familyName().isEmpty())
            drawn.glyph = false;
        else if (run.rawFont() != own)
            drawn.fallback = run.rawFont().familyName();
    }
    known.insert(key, drawn);
    return drawn;
}

// The characters of the last composite that are drawn as boxes, as "U+XXXX 'c' in Widget (family size)";
// and, over the whole run, the characters drawn from a fallback instead of the font's own family.
QStringList g_missing;
int g_missingTotal = 0;
QMap<QString, QSet<QString>> g_fallbacks;

void checkGlyphs(const QList<QWidget*>& windows)
{
    QList<ShownText> texts;
    for (QWidget* window : windows)
        collectTexts(window, texts);
    QSet<QString> seen;
    for (const ShownText& shown : texts) {
        for (const char32_t c : shown.text.toUcs4()) {
            if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control ||
                QChar::category(c) == QChar::Other_Format || c == QChar::ObjectReplacementCharacter)
                continue;
            const QString character = QStringLiteral("U+%1 '%2'")
                                          .arg(uint(c), 4, 16, QLatin1Char('0'))
                                          .arg(QString::fromUcs4(&c, 1));
            const Drawn drawn = drawingOf(shown.font, c);
            if (drawn.glyph) {
                if (!drawn.fallback.isEmpty())
                    g_fallbacks[character].insert(
                        QStringLiteral("%1 (in %2, %3)")
                            .arg(drawn.fallback, shown.where, shown.font.families().join(u'/')));
                continue;
            }
            const QString line = QStringLiteral("%1 in %2 (%3 %4px)")
                                     .arg(character, shown.where, QFontInfo(shown.font).family())
                                     .arg(QFontInfo(shown.font).pixelSize());
            if (!seen.contains(line)) {
                seen.insert(line);
                g_missing << line;
            }
        }
    }
}

// What the user sees of `root`'s window: the window and every visible window over it (dialogs, pages
// pushed as dialogs, menus), each drawn at its place relative to the root.
QImage composite(QWidget* root)
{
    QImage image = root->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QList<QWidget*> over;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != root && top->isVisible() && belongsTo(top, root))
            over << top;
    std::stable_sort(over.begin(), over.end(), [root](const QWidget* a, const QWidget* b) {
        return depthBelow(a, root) < depthBelow(b, root);
    });
    g_missing.clear();
    checkGlyphs(QList<QWidget*>{root} + over);
    QPainter painter(&image);
    const QPoint origin = root->mapToGlobal(QPoint(0, 0));
    for (QWidget* top : over)
        painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
    painter.end();
    return image;
}

bool wanted(const QString& name)
{
    return g_filter.isEmpty() || name.contains(g_filter);
}

void save(const QString& name, int width, const QImage& image)
{
    const QString path = QDir(g_out).filePath(QStringLiteral("%1_%2.png").arg(name).arg(width));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    ++g_written;
    std::printf("%s\n", qPrintable(path));
    for (const QString& line : g_missing)
        std::printf("  缺字 %s\n", qPrintable(line));
    g_missingTotal += static_cast<int>(g_missing.size());
    g_missing.clear();
    std::fflush(stdout);
}

void shoot(const QString& name, int width, QWidget* root)
{
    settle();
    save(name, width, composite(root));
}

QAbstractButton* buttonWithText(QWidget* root, const QString& text)
{
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text() == text)
            return button;
    return nullptr;
}

void click(QWidget* root, const QString& text)
{
    QAbstractButton* button = buttonWithText(root, text);
    if (!button) {
        std::fprintf(stderr, "no visible button \"%s\"\n", qPrintable(text));
        std::exit(1);
    }
    button->click();
}

// Types a text into a field as the user does: the field's textEdited() follows.
void type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->setText(text);
    emit field->textEdited(text);
}

// Closes every preview sheet over the window as its close icon does.
void closeSheets(QWidget* root)
{
    for (PreviewSheet* sheet : root->findChildren<PreviewSheet*>())
        if (sheet->isVisible())
            sheet->closePopup();
    settle();
}

// --- The data root --------------------------------------------------------------------------------------

// A stand-in for a stored order sheet picture: a white card with a title and a ruled table.
void writeSheetImage(const QString& path, const QString& title, int rows)
{
    QImage image(900, 420 + rows * 60, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xF0, 0xF5));
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawRect(QRect(30, 30, 840, image.height() - 60));
    p.setPen(QPen(QColor(0x30, 0x30, 0x38), 2));
    const int top = 220;
    for (int r = 0; r <= rows + 1; ++r)
        p.drawLine(80, top + r * 60, 820, top + r * 60);
    for (int x : {80, 300, 520, 680, 820})
        p.drawLine(x, top, x, top + (rows + 1) * 60);
    QFont font;
    font.setPixelSize(40);
    p.setFont(font);
    p.drawText(QRect(30, 60, 840, 70), Qt::AlignCenter, title);
    p.end();
    image.save(path, "PNG");
}

void fillDatabase(AppDatabase& database)
{
    sample_data::insertCalcRecords(database, render_screens::kFixedEpochMs - 60'000, 24, 1000);
    sample_data::insertOrders(
        database, render_screens::kFixedEpochMs, [](int index, const sample_data::SampleOrder& sample) {
            const QString path = StandardFolders::join(StandardFolders::documentsDir(),
                                                       QStringLiteral("render_order_%1.png").arg(index));
            if (sample.keepImage)
                writeSheetImage(path, QString::fromUtf8(sample.displayName) + QStringLiteral("纸板订购单"),
                                sample.rows);
            return path.toStdString();
        });
}

Json loggedInSession()
{
    return Json{{"loggedIn", true},
                {"phoneNumber", "13800138000"},
                {"deviceNo", "render-device"},
                {"loggedInAt", render_screens::kFixedEpochMs},
                {"loginResponse", Json::object()}};
}

// --- The main window ------------------------------------------------------------------------------------

struct MainWindow
{
    std::unique_ptr<QuendraApp> root;
    AppEntryPage* entry = nullptr;

    QWidget* widget() const { return root.get(); }
    HomeShell* shell() const { return entry->findChild<HomeShell*>(); }
    FormulaPage* formula() const { return entry->findChild<FormulaPage*>(); }
    HistoryPage* history() const { return entry->findChild<HistoryPage*>(); }
};

MainWindow openMain(SettingsStore& settings, int width, bool settleFirst = true)
{
    MainWindow main;
    QWidget* page = createMainPage(settings);
    main.entry = qobject_cast<AppEntryPage*>(page);
    main.root = std::make_unique<QuendraApp>(page, nullptr);
    main.root->move(0, 0);
    main.root->resize(width, heightFor(width));
    main.root->show();
    if (settleFirst)
        waitFor([&main] { return main.entry->isReady(); });
    return main;
}

// --- The child windows ----------------------------------------------------------------------------------

std::unique_ptr<QWidget> openChild(const char* route, const Json& data, int width)
{
    const std::string argText = buildChildArgumentText(route, data);
    const EntryArguments entry = parseEntryArguments({kMultiWindowArgument, "render", argText});
    std::unique_ptr<QWidget> window(createChildWindow(entry));
    if (!window) {
        std::fprintf(stderr, "no child window for %s\n", route);
        std::exit(1);
    }
    window->move(0, 0);
    window->resize(width, heightFor(width));
    return window;
}

// --- The screens ----------------------------------------------------------------------------------------

void renderEntry()
{
    for (const int width : kWidths) {
        MemoryPreferencesBackend backend;
        SettingsStore settings(backend);
        // The first start: the loading indicator, then the consent dialog over the login page.
        MainWindow main = openMain(settings, width, false);
        if (wanted(QStringLiteral("entry_loading")))
            save(QStringLiteral("entry_loading"), width, composite(main.widget()));
        waitFor([&main] { return main.entry->consentDialog() != nullptr; });
        PrivacyConsentDialog* consent = main.entry->consentDialog();
        if (!consent) {
            std::fprintf(stderr, "the consent dialog did not come up\n");
            std::exit(1);
        }
        main.entry->setQuitHandler([] {});
        if (wanted(QStringLiteral("consent_dialog")))
            shoot(QStringLiteral("consent_dialog"), width, main.widget());
        consent->agreementBox()->setChecked(true);
        if (wanted(QStringLiteral("consent_ticked")))
            shoot(QStringLiteral("consent_ticked"), width, main.widget());
        emit consent->privacyPolicyRequested();
        if (wanted(QStringLiteral("consent_privacy_policy")))
            shoot(QStringLiteral("consent_privacy_policy"), width, main.widget());
        // One page over the dialog at a time: back from the privacy policy first.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != consent && top->isVisible() && belongsTo(top, consent))
                top->close();
        settle();
        emit consent->userAgreementRequested();
        if (wanted(QStringLiteral("consent_user_agreement")))
            shoot(QStringLiteral("consent_user_agreement"), width, main.widget());
    }
}

void renderLogin()
{
    for (const int width : kWidths) {
        MemoryPreferencesBackend backend;
        SettingsStore settings(backend);
        settings.setPrivacyAgreed();
        {
            MainWindow main = openMain(settings, width);
            LoginPage* login = main.entry->loginPage();
            if (wanted(QStringLiteral("login")))
                shoot(QStringLiteral("login"), width, main.widget());
            // A number that cannot be one: the status line.
            type(login->phoneField(), QStringLiteral("1380013"));
            login->agreementBox()->setChecked(true);
            login->loginButton()->click();
            if (wanted(QStringLiteral("login_invalid_number")))
                shoot(QStringLiteral("login_invalid_number"), width, main.widget());
        }
        {
            // The agreement not ticked: the message bar.
            MainWindow main = openMain(settings, width);
            LoginPage* login = main.entry->loginPage();
            type(login->phoneField(), QStringLiteral("13800138000"));
            login->loginButton()->click();
            if (wanted(QStringLiteral("login_agreement_message")))
                shoot(QStringLiteral("login_agreement_message"), width, main.widget());
            login->manualButton()->click();
            if (wanted(QStringLiteral("login_manual")))
                shoot(QStringLiteral("login_manual"), width, main.widget());
        }
    }
}

void renderStandaloneHelp()
{
    for (const int width : kWidths) {
        const std::pair<QString, std::function<QWidget*()>> pages[] = {
            {QStringLiteral("help_manual_window"), [] { return new ManualPage; }},
            {QStringLiteral("help_user_agreement_window"), [] { return new UserAgreementPage; }},
            {QStringLiteral("help_privacy_policy_window"), [] { return new PrivacyPolicyPage; }},
        };
        for (const auto& [name, make] : pages) {
            if (!wanted(name))
                continue;
            std::unique_ptr<QWidget> page(make());
            page->move(0, 0);
            page->resize(width, heightFor(width));
            page->show();
            shoot(name, width, page.get());
        }
    }
}

// Consent given and a session stored: the program starts on the home shell.
SettingsStore& homeSettings(MemoryPreferencesBackend& backend, std::unique_ptr<SettingsStore>& store,
                            bool showHistory)
{
    store = std::make_unique<SettingsStore>(backend);
    store->setPrivacyAgreed();
    store->setJson(settings_keys::kAuthSession, loggedInSession());
    store->setBool(settings_keys::kHomeShellShowHistory, showHistory);
    // Two attachments: a picture and a document.
    const QString folder = StandardFolders::join(StandardFolders::documentsDir(), QStringLiteral("uploads"));
    QDir().mkpath(folder);
    const QString picture = StandardFolders::join(folder, QStringLiteral("纸箱照片.png"));
    writeSheetImage(picture, QStringLiteral("照片"), 2);
    const QString document = StandardFolders::join(folder, QStringLiteral("客户要求（第二版）说明文件.pdf"));
    QFile file(document);
    if (file.open(QIODevice::WriteOnly))
        file.write("%PDF-1.4\n");
    file.close();
    store->setJson(
        settings_keys::kUploadedFiles,
        Json{{"items",
              Json::array({Json{{"path", picture.toStdString()}, {"name", "纸箱照片.png"}, {"type", "image"}},
                           Json{{"path", document.toStdString()},
                                {"name", "客户要求（第二版）说明文件.pdf"},
                                {"type", "file"}}})},
             {"updatedAt", render_screens::kFixedEpochMs}});
    return *store;
}

void renderFormula()
{
    for (const int width : kWidths) {
        MemoryPreferencesBackend backend;
        std::unique_ptr<SettingsStore> store;
        SettingsStore& settings = homeSettings(backend, store, false);
        MainWindow main = openMain(settings, width);
        FormulaPage* page = main.formula();
        if (!page) {
            std::fprintf(stderr, "the calculator did not come up\n");
            std::exit(1);
        }
        if (wanted(QStringLiteral("formula_board")))
            shoot(QStringLiteral("formula_board"), width, main.widget());
        // The lower part of the page: the box panel and the attachments.
        if (wanted(QStringLiteral("formula_board_bottom"))) {
            QScrollArea* scroll = page->findChild<QScrollArea*>();
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            shoot(QStringLiteral("formula_board_bottom"), width, main.widget());
            scroll->verticalScrollBar()->setValue(0);
        }

        // The input errors: a message bar in the alert colour.
        page->workspace().setInput(FormulaInput::length, "0");
        settle();
        if (wanted(QStringLiteral("formula_invalid")))
            shoot(QStringLiteral("formula_invalid"), width, main.widget());
        click(page, QStringLiteral("计算"));
        if (wanted(QStringLiteral("formula_invalid_message")))
            shoot(QStringLiteral("formula_invalid_message"), width, main.widget());
        page->workspace().setInput(FormulaInput::length, "60");
        settle(2600); // the message bar goes

        page->tabBar()->tabButton(1)->click();
        if (wanted(QStringLiteral("formula_carton")))
            shoot(QStringLiteral("formula_carton"), width, main.widget());

        // "更多功能": its menu, then each tool.
        QImage menuShot;
        QTimer::singleShot(300, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuShot = composite(main.widget());
                popup->close();
            }
        });
        page->tabBar()->tabButton(2)->click();
        settle();
        if (wanted(QStringLiteral("formula_more_menu")) && !menuShot.isNull())
            save(QStringLiteral("formula_more_menu"), width, menuShot);
        for (const auto& [tool, name] :
             {std::pair{QStringLiteral("尺寸换算"), QStringLiteral("tool_size_convert")},
              std::pair{QStringLiteral("印刷文字校对"), QStringLiteral("tool_proofread")}}) {
            emit page->tabBar()->moreToolChosen(tool);
            if (wanted(name))
                shoot(name, width, main.widget());
        }
        // The size conversion with a value typed in.
        emit page->tabBar()->moreToolChosen(QStringLiteral("尺寸换算"));
        settle();
        if (QLineEdit* first = page->morePage() ? page->morePage()->findChild<QLineEdit*>() : nullptr) {
            type(first, QStringLiteral("1.25"));
            if (wanted(QStringLiteral("tool_size_convert_filled")))
                shoot(QStringLiteral("tool_size_convert_filled"), width, main.widget());
        }

        page->tabBar()->tabButton(0)->click();
        settle();
        // "预览": the popup over the window.
        click(page, QStringLiteral("预览"));
        if (wanted(QStringLiteral("formula_preview_popup")))
            shoot(QStringLiteral("formula_preview_popup"), width, main.widget());
        closeSheets(main.widget());

        // The manual over the shell.
        main.shell()->manualButton()->click();
        if (wanted(QStringLiteral("home_manual")))
            shoot(QStringLiteral("home_manual"), width, main.widget());
        main.shell()->popPage();
        settle();
    }
}

void renderHistory(std::vector<RecordItem>& orderRows)
{
    for (const int width : kWidths) {
        MemoryPreferencesBackend backend;
        std::unique_ptr<SettingsStore> store;
        SettingsStore& settings = homeSettings(backend, store, true);
        MainWindow main = openMain(settings, width);
        HistoryPage* page = main.history();
        if (!page) {
            std::fprintf(stderr, "the history did not come up\n");
            std::exit(1);
        }
        waitFor([page] { return !page->model().items().empty(); });
        if (wanted(QStringLiteral("history_records")))
            shoot(QStringLiteral("history_records"), width, main.widget());

        // Nothing ticked: the message.
        page->generatePaperOrder();
        if (wanted(QStringLiteral("history_nothing_ticked")))
            shoot(QStringLiteral("history_nothing_ticked"), width, main.widget());
        settle(2600);

        page->model().toggleSelected(1, true);
        page->model().toggleSelected(3, true);
        settle();
        if (wanted(QStringLiteral("history_ticked")))
            shoot(QStringLiteral("history_ticked"), width, main.widget());

        // The order sheet with no child windows to open: the failure message in the alert colour.
        QObject::connect(page, &HistoryPage::orderSheetRequested, page,
                         [&orderRows](const std::vector<RecordItem>& rows) { orderRows = rows; });
        page->generatePaperOrder();
        if (wanted(QStringLiteral("history_order_failed")))
            shoot(QStringLiteral("history_order_failed"), width, main.widget());
        settle(3600);

        // The delete question, as the page asks it.
        QString question;
        page->setDeleteConfirmation([&question](const QString& text) {
            question = text;
            return false;
        });
        page->deleteSelected();
        if (!question.isEmpty() && wanted(QStringLiteral("history_delete_question"))) {
            std::unique_ptr<QMessageBox> box = makeDestructiveConfirmation(
                main.widget(), QStringLiteral("删除记录"), question, QStringLiteral("删除"));
            box->setWindowModality(Qt::NonModal);
            box->show();
            settle();
            box->move(main.widget()->mapToGlobal(QPoint(0, 0)) +
                      QPoint((main.widget()->width() - box->width()) / 2,
                             (main.widget()->height() - box->height()) / 2));
            shoot(QStringLiteral("history_delete_question"), width, main.widget());
        }
        page->model().toggleSelected(1, false);
        page->model().toggleSelected(3, false);

        page->searchField()->setText(QStringLiteral("王记"));
        page->applySearch();
        settle(600); // the clear button of the field fades in
        if (wanted(QStringLiteral("history_search")))
            shoot(QStringLiteral("history_search"), width, main.widget());
        page->searchField()->clear();
        page->applySearch();
        settle();

        // A row's preview.
        emit page->recordPreviewRequested(page->model().items()[2].record());
        if (wanted(QStringLiteral("history_record_preview")))
            shoot(QStringLiteral("history_record_preview"), width, main.widget());
        closeSheets(main.widget());
        settle();

        page->draftsTab()->click();
        if (wanted(QStringLiteral("history_drafts")))
            shoot(QStringLiteral("history_drafts"), width, main.widget());
        page->recordsTab()->click();
        settle();

        // "查看记录": the order history, then one order's picture, then one whose picture is gone.
        page->orderHistoryButton()->click();
        settle();
        auto* orders = main.entry->findChild<OrderHistoryPage*>();
        if (!orders) {
            std::fprintf(stderr, "the order history did not come up\n");
            std::exit(1);
        }
        waitFor([orders] {
            if (orders->model().isLoading())
                return false;
            for (OrderCard* card : orders->cards())
                if (card->thumbnail() == OrderCard::Thumbnail::Loading)
                    return false;
            return true;
        });
        if (wanted(QStringLiteral("order_history")))
            shoot(QStringLiteral("order_history"), width, main.widget());
        const auto records = orders->model().records();
        orders->openPreview(records.at(2));
        if (wanted(QStringLiteral("order_image_preview")))
            shoot(QStringLiteral("order_image_preview"), width, main.widget());
        main.shell()->popPage();
        settle();
        orders->openPreview(records.at(3));
        if (wanted(QStringLiteral("order_image_missing")))
            shoot(QStringLiteral("order_image_missing"), width, main.widget());
        main.shell()->popPage();
        main.shell()->popPage();
        settle();
    }
}

void renderChildWindows(const std::vector<RecordItem>& orderRows)
{
    for (const int width : kWidths) {
        for (int tab : {0, 1}) {
            const QString name = tab == 0 ? QStringLiteral("parameter_window_board")
                                          : QStringLiteral("parameter_window_carton");
            if (!wanted(name))
                continue;
            std::unique_ptr<QWidget> window =
                openChild("parameter_settings", defaultParameterValue(tab).toJson(), width);
            shoot(name, width, window.get());
        }
        if (wanted(QStringLiteral("name_input_window"))) {
            std::unique_ptr<QWidget> window = openChild(
                "name_input", Json{{"supplierName", "恒达纸业"}, {"displayName", "王记纸品"}}, width);
            shoot(QStringLiteral("name_input_window"), width, window.get());
        }
        if (wanted(QStringLiteral("order_preview_window")) && !orderRows.empty()) {
            const Json payload = buildOrderPreviewPayload(
                orderRows, LengthUnit::cm, OrderNames{"恒达纸业", "王记纸品", "2026-01-08"},
                formatDateMinute(render_screens::kFixedEpochMs, fixedUtcOffset(8 * 3600)));
            std::unique_ptr<QWidget> window = openChild("order_preview", payload, width);
            settle(300);
            shoot(QStringLiteral("order_preview_window"), width, window.get());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_screens <output folder> [name filter]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Asia/Shanghai");
    qputenv("QT_HASH_SEED", "0");
    qputenv("LANG", "zh_CN.UTF-8");
    // No backend is reachable: the launch report and analytics fail quietly at once.
    qputenv("WELMORA_BACKEND_URL", "http://127.0.0.1:9");
    QByteArray root = qgetenv("WELMORA_RENDER_ROOT");
    if (root.isEmpty())
        root = "/tmp/welmora-render-root";
    QDir(QString::fromLocal8Bit(root)).removeRecursively();
    QDir().mkpath(QString::fromLocal8Bit(root));
    qputenv(StandardFolders::kRootVariable, root);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Welmora"));
    QApplication::setOrganizationName(QStringLiteral("Welmora"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QApplication::setCursorFlashTime(0);
    applyTheme(app);
    FocusRing::install();
    registerAllChildRoutes();

    g_out = QString::fromLocal8Bit(argv[1]);
    g_filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(g_out);

    AppDatabase::setDefaultFolder(StandardFolders::appDataDir().toStdString());
    fillDatabase(AppDatabase::instance());

    std::vector<RecordItem> orderRows;
    renderEntry();
    renderLogin();
    renderStandaloneHelp();
    renderFormula();
    renderHistory(orderRows);
    renderChildWindows(orderRows);
    for (auto it = g_fallbacks.cbegin(); it != g_fallbacks.cend(); ++it)
        std::printf("fallback %s from %s\n", qPrintable(it.key()),
                    qPrintable(QStringList(it->values()).join(u", ")));
    std::printf("%d images, %d missing glyphs\n", g_written, g_missingTotal);
    return g_missingTotal == 0 ? 0 : 1;
}
