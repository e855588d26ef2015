#pragma once

#include "core/corrugator/deckle_fit.h"

#include <optional>
#include <string>
#include <string_view>

namespace welmora {

class SettingsStore;

// The board plant's widths and the calculator's price mode, kept under "settings.deckleFit" beside the
// other settings. Read leniently (a member that is missing or broken takes its default); written only
// from a form whose every field passes its check.

// The stored settings, or the defaults when none are stored. Errors of the store reach the caller.
DeckleSettings loadDeckleSettings(const SettingsStore& store);

// Reads the form's texts (readDeckleSettings) and stores them with "updatedAt"; the first fault's
// message, and nothing stored, when a field is wrong.
std::optional<std::string> saveDeckleSettingsForm(SettingsStore& store, std::string_view deckles,
                                                  std::string_view minTrimMm, std::string_view maxOuts,
                                                  DeckleChargeMode mode);

// Stores settings that are already checked.
void saveDeckleSettings(SettingsStore& store, const DeckleSettings& settings);

} // namespace welmora
