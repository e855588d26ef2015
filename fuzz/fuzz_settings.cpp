// The settings file as the program reads it at start: a damaged INI file of any bytes gives, for every
// key, a value or a PreferencesError, and the readers of the values (drafts, remembered parameters,
// attachments, window bounds, login session) turn what they get into defaults, never an exception.
#include "core/account/login_session.h"
#include "core/box/parameter_form_value.h"
#include "core/desktop/window_bounds.h"
#include "core/records/formula_draft.h"
#include "core/records/uploaded_file.h"
#include "fuzz_input.h"
#include "platform/qsettings_backend.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"
#include "storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <exception>
#include <fstream>

using namespace welmora;
using welmora::fuzz::fail;

namespace {

template <class Read> void readKey(Read read)
{
    try {
        read();
    } catch (const PreferencesError& e) {
        if (std::string(e.what()).empty())
            fail("settings error without a message");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    // A damaged file is kept aside beside it; each input starts from an empty folder.
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
    {
        std::ofstream out(file.toStdString(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        QSettingsBackend backend(file);
        SettingsStore store(backend);
        for (std::string_view key : settings_keys::kAll) {
            const std::string k(key);
            readKey([&] { (void)store.getText(k); });
            readKey([&] { (void)store.getBool(k, false); });
            readKey([&] { (void)store.getTextList(k); });
            readKey([&] {
                const std::optional<Json> value = store.getJson(k);
                if (value && !value->is_object())
                    fail("getJson gave something else than an object");
            });
        }
        readKey([&] {
            const Json draft = store.getJson(settings_keys::kDraftPaper).value_or(Json::object());
            (void)draftToJson(draftFromJson(draft, 0, LengthUnit::cm), PaperBoxType::type1, LengthUnit::cm, 0)
                .dump();
        });
        readKey([&] {
            const Json last = store.getJson(settings_keys::kCartonLast).value_or(Json::object());
            (void)ParameterFormValue::valueFromJson(last, true, kCartonTab).valueToJson(0).dump();
        });
        readKey([&] {
            const std::optional<Json> files = store.getJson(settings_keys::kUploadedFiles);
            if (files && files->contains("items") && (*files)["items"].is_array())
                for (const Json& item : (*files)["items"])
                    if (const auto f = tryUploadedFileFromJson(item))
                        (void)toJson(*f).dump();
        });
        readKey([&] {
            const WindowPlacement placement =
                placementFromSavedBounds(store.getTextList(settings_keys::kDesktopWindowBounds));
            if (!(placement.width >= kMinimumWindowWidth) || !(placement.height >= kMinimumWindowHeight))
                fail("window placement below the minimum size");
        });
        readKey([&] {
            const std::optional<Json> session = store.getJson(settings_keys::kAuthSession);
            (void)isSessionLoggedIn(session);
            (void)sessionText(session, "phoneNumber");
        });
        // Whatever was damaged was set aside at the first open: the file written in its place reads clean.
        QSettingsBackend again(file);
        if (!again.damagedCopy().isEmpty())
            fail("the settings file written after a recovery is damaged again");
    } catch (const std::exception& e) {
        fail(std::string("exception: ") + e.what());
    }
    return 0;
}
