#include "deckle_settings.h"

#include "settings_keys.h"
#include "settings_store.h"

namespace welmora {

DeckleSettings loadDeckleSettings(const SettingsStore& store)
{
    const auto stored = store.getJson(settings_keys::kDeckleFit);
    return stored ? deckleSettingsFromJson(*stored) : defaultDeckleSettings();
}

std::optional<std::string> saveDeckleSettingsForm(SettingsStore& store, std::string_view deckles,
                                                  std::string_view minTrimMm, std::string_view maxOuts,
                                                  DeckleChargeMode mode)
{
    const auto settings = readDeckleSettings(deckles, minTrimMm, maxOuts, mode);
    if (!settings)
        return settings.error();
    saveDeckleSettings(store, *settings);
    return std::nullopt;
}

void saveDeckleSettings(SettingsStore& store, const DeckleSettings& settings)
{
    store.setJsonStamped(settings_keys::kDeckleFit, deckleSettingsToJson(settings));
}

} // namespace welmora
