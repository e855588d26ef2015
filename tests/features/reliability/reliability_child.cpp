// The processes the fault tests start, kill or run as another user. Each prints what the program
// reported, one line each, flushed at once, so that a killed process leaves an exact account:
//   burst <db> <count>       builds the history's index, then calculates and saves <count> records through
//                            the calculator's workspace;
//                            "saved <note>" after each save the program reported as done
//   pages <db>               shows the calculator page, presses "计算", then starts the history page;
//                            "formula: <toast>" and "history: <toast>"
//   multi_window <id> <arg>  a child window ({"action": "orders", "db", "folder"}): connects to the main
//                            window like every child, then saves order sheets one after another;
//                            "saved <order id>" after each, into the file "report" names (a child
//                            window's own output goes where the main window's goes)
//   flood <server>           connects to the main window's channel without the token and sends a flood
//                            of forged, malformed and oversized messages
#include "core/desktop/entry_arguments.h"
#include "features/formula/formula_page.h"
#include "features/formula/formula_workspace.h"
#include "features/history/history_page.h"
#include "platform/child_channel.h"
#include "storage/app_database.h"
#include "storage/calc_record_search.h"
#include "storage/memory_preferences_backend.h"
#include "storage/order_record_image_store.h"
#include "storage/settings_store.h"
#include "widgets/toast.h"

#include <QApplication>
#include <QLocalSocket>
#include <QTimer>
#include <cstdio>
#include <string>

using namespace welmora;

namespace {

void say(const std::string& line, FILE* to = stdout)
{
    std::fputs((line + "\n").c_str(), to);
    std::fflush(to);
}

int burst(const std::string& file, int count)
{
    MemoryPreferencesBackend preferences;
    SettingsStore settings(preferences);
    AppDatabase database(file);
    // The history's index and kept totals are in place, so that the kill lands inside their triggers too.
    CalcRecordSearch(database).ensure();
    FormulaWorkspace workspace(settings, database);
    workspace.loadInitialSettings();
    workspace.setSaveToRecord(true);
    std::string note;
    QObject::connect(&workspace, &FormulaWorkspace::toastRequested, [&](const UserMessage& message) {
        say(message.text == "已保存到记录" ? "saved " + note : "toast " + message.text);
    });
    for (int i = 0; i < count; ++i) {
        note = "burst-" + std::to_string(i);
        workspace.setInput(FormulaInput::note, note);
        workspace.onCalculatePressed();
    }
    return 0;
}

int pages(const std::string& file)
{
    MemoryPreferencesBackend preferences;
    SettingsStore settings(preferences);
    AppDatabase database(file);
    {
        FormulaPage page(settings, database, [] {});
        page.resize(1000, 700);
        page.show();
        QApplication::processEvents();
        page.workspace().setSaveToRecord(true);
        page.workspace().onCalculatePressed();
        QApplication::processEvents();
        say("formula: " + page.toast()->currentText().toStdString());
    }
    HistoryPage history(settings, database, [] {});
    history.resize(1000, 700);
    history.show();
    history.start();
    QApplication::processEvents();
    const Toast* toast = history.findChild<Toast*>();
    say("history: " + (toast ? toast->currentText().toStdString() : std::string()));
    return 0;
}

int orders(const EntryArguments& entry)
{
    if (!ChildChannel::instance().connectToMain())
        return 3;
    AppDatabase database(entry.data.value("db", std::string()));
    const std::filesystem::path folder = entry.data.value("folder", std::string());
    const OrderRecordImageStore store([folder] { return folder; }, database);
    // A sheet of a realistic size, so that a kill often lands while its bytes are being written.
    std::string sheet(768 * 1024, '\0');
    for (std::size_t i = 0; i < sheet.size(); ++i)
        sheet[i] = static_cast<char>((i * 131) ^ (i >> 7));
    FILE* report = std::fopen(entry.data.value("report", std::string()).c_str(), "a");
    if (!report)
        return 5;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        try {
            say("saved " + store.saveGeneratedOrder(sheet, "张记纸箱", 3, "华南纸板厂").id, report);
        } catch (const std::exception& e) {
            say(std::string("error ") + e.what(), report);
        }
    });
    tick.start(0);
    return QApplication::exec();
}

int flood(const QString& server)
{
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(5000))
        return 3;
    const QByteArray forged =
        R"({"token":"0000","channel":"quendra/modal_result","method":"result","args":{"windowId":"1","payload":{"x":1}}})"
        "\n";
    const QByteArray noToken =
        R"({"channel":"quendra/modal_result","method":"closed","args":{"windowId":"1"}})"
        "\n";
    for (int round = 0; round < 2000 && socket.state() == QLocalSocket::ConnectedState; ++round) {
        socket.write(forged);
        socket.write(noToken);
        socket.write("{\"token\":5}\n");
        socket.write("not json at all\n");
        socket.write("\n");
        if (round % 100 == 0)
            socket.waitForBytesWritten(2000);
    }
    socket.waitForBytesWritten(5000);
    // A line without end that keeps growing: the main window drops such a peer.
    const QByteArray noise(64 * 1024, 'x');
    for (int i = 0; i < 64 && socket.state() == QLocalSocket::ConnectedState; ++i) {
        socket.write(noise);
        socket.waitForBytesWritten(2000);
    }
    say("flood done");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "burst")
        return burst(args[1], std::stoi(args[2]));
    if (args.size() == 2 && args[0] == "pages")
        return pages(args[1]);
    if (args.size() == 2 && args[0] == "flood")
        return flood(QString::fromStdString(args[1]));
    EntryArguments entry = parseEntryArguments(args);
    // A child window started by the facility gets only its id; it fetches its arguments over the channel.
    if (entry.childMode && !entry.hasArgText && ChildChannel::instance().connectToMain()) {
        const Expected<std::string> argText =
            ChildChannel::instance().fetchArguments(QString::fromStdString(entry.windowId));
        if (!argText) {
            std::fprintf(stderr, "reliability_child: %s\n", argText.error().c_str());
            return 6;
        }
        entry = parseEntryArguments({kMultiWindowArgument, entry.windowId, *argText});
    }
    if (entry.childMode && entry.data.value("action", "") == "orders")
        return orders(entry);
    std::fputs("unknown mode\n", stderr);
    return 2;
}
