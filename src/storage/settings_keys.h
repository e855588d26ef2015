#pragma once

#include <array>
#include <string_view>

// Every key the program reads or writes in the preferences store. Keys are an area word, a dot, then
// lower-camel words separated by dots. The owner of a key decides when it is written; the comment says
// the value's kind and shape.
namespace welmora::settings_keys {

// JSON {"displayUnit": "cm" | "m" | "inch", "updatedAt"}.
inline constexpr char kGlobal[] = "settings.global";
// JSON: the parameter settings of the board-formula tab, with "updatedAt".
inline constexpr char kPaperLast[] = "settings.paper.last";
// JSON: the parameter settings of the carton-formula tab, with "updatedAt".
inline constexpr char kCartonLast[] = "settings.carton.last";
// Boolean, default true: a calculation is saved as a record (true) or as a draft (false).
inline constexpr char kSaveToRecord[] = "settings.saveToRecord";
// JSON {"items": [{"path", "name", "type": "image" | "file"}], "updatedAt"}.
inline constexpr char kUploadedFiles[] = "settings.uploadedFiles";
// JSON {"path": first attached image or "", "updatedAt"}.
inline constexpr char kUploadedPreviewImage[] = "settings.uploadedPreviewImage";
// JSON {"decklesMm": [1400, …], "minTrimMm", "maxOuts", "priceMode": "按净面积" | "按门幅计价",
// "updatedAt"}: the board plant's widths and the calculator's price mode.
inline constexpr char kDeckleFit[] = "settings.deckleFit";
// Boolean, default false: privacy consent given.
inline constexpr char kPrivacyAgreed[] = "settings.privacy.agreed";
// Text: the local date of the consent, "2024-03-07".
inline constexpr char kPrivacyAgreedVersion[] = "settings.privacy.agreed.version";
// JSON: the calculator draft of the board-formula tab, with "updatedAt".
inline constexpr char kDraftPaper[] = "draft.paper";
// JSON: the calculator draft of the carton-formula tab, with "updatedAt".
inline constexpr char kDraftCarton[] = "draft.carton";
// JSON: record signature text → integer count.
inline constexpr char kHistoryCheckCounts[] = "history.checkCounts";
// JSON: customer name → integer count.
inline constexpr char kHistoryCustomerCounts[] = "history.customerCounts";
// JSON {"displayName", "supplierName"}.
inline constexpr char kHistoryOrderNames[] = "history.orderNames";
// Boolean, default false: the home shell shows the history page.
inline constexpr char kHomeShellShowHistory[] = "ui.homeShell.showHistory";
// JSON {"loggedIn": true, "phoneNumber", "deviceNo", "loggedInAt", "loginResponse"}.
inline constexpr char kAuthSession[] = "auth.session";
// JSON {"deviceNo": the fallback device number, "updatedAt"}.
inline constexpr char kAppMeta[] = "app.meta";
// List of four texts: left, top, width, height of the main window in logical pixels ("120.0").
inline constexpr char kDesktopWindowBounds[] = "desktop.window.bounds";

inline constexpr std::array<std::string_view, 18> kAll{
    kGlobal,
    kPaperLast,
    kCartonLast,
    kSaveToRecord,
    kUploadedFiles,
    kUploadedPreviewImage,
    kDeckleFit,
    kPrivacyAgreed,
    kPrivacyAgreedVersion,
    kDraftPaper,
    kDraftCarton,
    kHistoryCheckCounts,
    kHistoryCustomerCounts,
    kHistoryOrderNames,
    kHomeShellShowHistory,
    kAuthSession,
    kAppMeta,
    kDesktopWindowBounds,
};

} // namespace welmora::settings_keys
