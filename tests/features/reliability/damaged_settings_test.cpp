// A damaged settings file: keys whose values cannot be read start with their defaults, the others keep
// what they hold, and the real program starts with the file and leaves the sound keys in it.
#include "core/account/login_session.h"
#include "features/formula/formula_workspace.h"
#include "platform/qsettings_backend.h"
#include "reliability_support.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QDir>
#include <QProcessEnvironment>

namespace welmora::reliability {
namespace {

namespace keys = settings_keys;

void writeSoundKeys(const QString& file)
{
    QSettingsBackend backend(file);
    SettingsStore store(backend);
    store.setJson(keys::kGlobal, Json{{"displayUnit", "m"}, {"updatedAt", 1}});
    store.setBool(keys::kSaveToRecord, false);
    store.setJson(keys::kDraftPaper, Json{{"displayUnit", "m"},
                                          {"length", "0.75"},
                                          {"width", "0.5"},
                                          {"height", "0.25"},
                                          {"quantity", "12"},
                                          {"note", "保留的草稿"}});
    store.setJson(keys::kPaperLast,
                  Json{{"displayUnit", "m"}, {"userName", "赵"}, {"totalLengthLimit", "2.4"}});
    // Consent and a login, so that the program goes straight to the calculator.
    store.setPrivacyAgreed();
    store.setJson(keys::kAuthSession,
                  makeLoginSession("13800138000", "D20240307TEST", 1700000000000, Json::object()));
}

// What the program's calculator shows: both tabs' inputs, the parameters, the unit and the switch.
struct Shown
{
    LengthUnit unit = LengthUnit::cm;
    bool saveToRecord = true;
    std::vector<std::string> paperInputs;
    std::vector<std::string> cartonInputs;
    Json paperParameters;
    Json cartonParameters;
    bool operator==(const Shown&) const = default;
};

std::vector<std::string> inputsOf(const FormulaWorkspace& workspace)
{
    std::vector<std::string> inputs;
    for (int i = 0; i < kFormulaInputCount; ++i)
        inputs.push_back(workspace.input(static_cast<FormulaInput>(i)));
    return inputs;
}

Shown shownWith(const QString& file)
{
    QSettingsBackend backend(file);
    SettingsStore store(backend);
    QTemporaryDir dir;
    AppDatabase database(pathOf(dir, "quendra.db"));
    FormulaWorkspace workspace(store, database);
    workspace.loadInitialSettings();
    Shown shown;
    shown.unit = workspace.displayUnit();
    shown.saveToRecord = workspace.saveToRecord();
    shown.paperInputs = inputsOf(workspace);
    shown.paperParameters = workspace.parameterDialogValue().toJson();
    workspace.onTopTabChanged(kCartonTab);
    shown.cartonInputs = inputsOf(workspace);
    shown.cartonParameters = workspace.parameterDialogValue().toJson();
    return shown;
}

const char* const kDamagedLines[] = {
    "draft.carton=\"{\\\"length\\\": 12, oops\"\n",
    "settings.carton.last=[1, 2\n",
    "settings.uploadedFiles=not json at all\n",
    "desktop.window.bounds=abc, , 1e999\n",
    "history.checkCounts=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\xff)\n",
    "ui.homeShell.showHistory=perhaps\n",
    "\xff\xfe\xfd garbage without an equals sign\n",
    "[\n",
};

TEST(DamagedSettingsTest, DamagedKeysStartWithDefaultsAndTheOthersKeepTheirValues)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath("sound.ini");
    const QString damaged = dir.filePath("damaged.ini");
    writeSoundKeys(sound);
    writeSoundKeys(damaged);
    std::string bytes = readBytes(damaged.toStdString());
    for (const char* line : kDamagedLines)
        bytes += line;
    writeBytes(damaged.toStdString(), bytes);

    const Shown expected = shownWith(sound);
    ASSERT_EQ(expected.unit, LengthUnit::m);
    ASSERT_FALSE(expected.saveToRecord);
    ASSERT_EQ(expected.paperInputs[0], "0.75");
    ASSERT_EQ(expected.paperParameters["userName"], "赵");
    EXPECT_EQ(shownWith(damaged), expected);
}

TEST(DamagedSettingsTest, TheProgramStartsWithADamagedFileAndKeepsItsSoundKeys)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("appdata"));
    const QString file = QDir(root.path()).filePath("appdata/settings.ini");
    writeSoundKeys(file);
    std::string bytes = readBytes(file.toStdString());
    for (const char* line : kDamagedLines)
        bytes += line;
    writeBytes(file.toStdString(), bytes);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WELMORA_DATA_ROOT", root.path());
    env.insert("WELMORA_STARTUP_PROBE", "formulaPage");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(WELMORA_HOST_PATH), {});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString output =
        QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("首帧"))) << output.toStdString();

    QSettingsBackend backend(file);
    SettingsStore store(backend);
    EXPECT_EQ(store.getJson(keys::kGlobal).value_or(Json())["displayUnit"], "m");
    EXPECT_FALSE(store.getBool(keys::kSaveToRecord, true));
    EXPECT_EQ(store.getJson(keys::kDraftPaper).value_or(Json())["length"], "0.75");
    EXPECT_EQ(store.getJson(keys::kPaperLast).value_or(Json())["userName"], "赵");
    EXPECT_TRUE(isSessionLoggedIn(store.getJson(keys::kAuthSession)));
}

} // namespace
} // namespace welmora::reliability
