#pragma once

#include "core/base/json.h"
#include "core/base/user_message.h"
#include "core/board/formula_grade.h"
#include "core/box/box_metrics.h"
#include "core/box/calculation.h"
#include "core/box/paper_box_type.h"
#include "core/box/parameter_form_value.h"
#include "core/corrugator/deckle_quote.h"
#include "core/records/formula_draft.h"
#include "core/records/saved_record.h"
#include "core/records/uploaded_file.h"
#include "core/sales/customer.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace welmora {

class AppDatabase;
class SettingsStore;

inline constexpr int kMoreTab = 2;
inline constexpr int kDraftPersistDelayMs = 260;
// A fresh tab shows "普通" with continuous crease on, so its style is the one-piece blank; starting from
// the two-halves style would contradict the crease line and the formula shown beside it.
inline constexpr PaperBoxType kInitialStyle = PaperBoxType::type2;

// The seven inputs of a calculator tab, in their focus order.
enum class FormulaInput
{
    length,
    width,
    height,
    quantity,
    unitPrice,
    material,
    note,
};
inline constexpr int kFormulaInputCount = 7;

// The calculator's state and operations, without widgets.
// Data flow: the page forwards edits (setInput, tabs, switches) → the workspace updates its state, emits
// changed() once per update and saves the tab's draft 260 ms after the last edit; "计算" validates, checks
// the machine limits and stores one record, reporting every outcome through toastRequested().
class FormulaWorkspace : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::int64_t()>;
    using RandomSource = std::function<std::uint32_t()>;

    FormulaWorkspace(SettingsStore& settings, AppDatabase& database, QObject* parent = nullptr);
    // Saves the current tab's draft at once; a pending debounced save is dropped.
    ~FormulaWorkspace() override;

    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The question before "计算" saves the same calculation as the last record of its list in the same
    // minute (repeatsSavedRecord): true saves it again. Without one it is saved.
    void setRepeatConfirmation(std::function<bool()> confirm) { m_confirmRepeat = std::move(confirm); }
    void setRandomSource(RandomSource random) { m_random = std::move(random); }

    // State.
    int currentTab() const { return m_currentTab; }
    PaperBoxType style() const { return m_style; }
    bool continuousCrease() const { return m_continuousCrease; }
    const std::string& totalLengthLimit() const { return m_totalLengthLimit; }
    const std::string& totalWidthLimit() const { return m_totalWidthLimit; }
    const std::string& doubleOneMainOneSideArea() const { return m_doubleOneMainOneSideArea; }
    const std::optional<std::string>& moreTool() const { return m_moreTool; }
    const std::string& userName() const { return m_userName; }
    LengthUnit displayUnit() const { return m_displayUnit; }
    const std::string& styleWord() const { return m_styleWord; }
    const std::string& jointType() const { return m_jointType; }
    const std::string& spareParam() const { return m_spareParam; }
    double ear() const { return m_ear; }
    double edge() const { return m_edge; }
    const std::vector<UploadedFile>& uploadedFiles() const { return m_uploadedFiles; }
    bool saveToRecord() const { return m_saveToRecord; }
    const std::optional<ParameterFormValue>& paperParameters() const { return m_paperParameters; }
    const std::optional<ParameterFormValue>& cartonParameters() const { return m_cartonParameters; }
    const std::map<int, FormulaDraft>& drafts() const { return m_drafts; }
    const std::map<int, PaperBoxType>& stylesByTab() const { return m_stylesByTab; }
    const std::string& input(FormulaInput which) const { return m_inputs[index(which)]; }
    bool persistPending() const;

    // A user edit of one of the seven inputs (onDraftChanged follows).
    void setInput(FormulaInput which, const std::string& text);
    // "客户" on the form: the customer the next record is saved for, kept with the tab's parameters where
    // the parameter window keeps it.
    void setCustomer(const std::string& text);
    // Attachments are restored and managed by the attachment section; the calculation reads them.
    void setUploadedFiles(std::vector<UploadedFile> files);

    // Start-up: restores the save switch, the display unit, both tabs' parameters and drafts.
    void loadInitialSettings();

    // "再次计算": the record's tab with every input as it was saved (core/records/record_recall.h), the
    // grade it was priced with picked again without changing the saved price, kept as the tab's draft and
    // parameters; the quantity field is then focused by the page.
    void recallRecord(const RecordValues& record);

    FormulaDraft readCurrentDraft() const;
    void applyDraft(const FormulaDraft& draft);
    Json draftToJson(const FormulaDraft& draft, PaperBoxType style) const;

    void persistCurrentDraft();
    void schedulePersistDraft();
    void onDraftChanged();

    void onTopTabChanged(int tab);
    // The "更多功能" menu: saves the tab being left, then shows the chosen tool.
    void chooseMoreTool(const std::string& tool);

    void setParameters(const ParameterFormValue& value, bool persist);
    void convertAllDraftsUnit(LengthUnit from, LengthUnit to);
    void persistGlobalUnit(LengthUnit unit);

    // The save-to-history check box.
    void setSaveToRecord(bool on);

    // The board plant's widths and the price mode (core/corrugator/deckle_fit.h), read at start-up. The live
    // fit of an outcome, and the area, total and formula it is priced with. Saving the settings form stores
    // and applies it, or gives the first fault's message and changes nothing.
    const DeckleSettings& deckleSettings() const { return m_deckle; }
    DeckleQuote deckleQuote(const CalcOutcome& live) const;
    std::optional<std::string> saveDeckleSettings(const std::string& deckles, const std::string& minTrimMm,
                                                  const std::string& maxOuts, DeckleChargeMode mode);

    // The board grade and the stack (core/board/formula_grade.h): the 材质 picker's library, read again from
    // the database on request; a grade picked fills the price per m² with its board price and the 材质 field
    // with its name (both stay editable); the strength block's texts. The saved record keeps them.
    const FormulaGrade& grade() const { return m_grade; }
    AppDatabase& database() const { return m_database; }
    // A library that cannot be read (a damaged or read-only file) leaves the picker empty; only the
    // user's own request (the picker opening) says why.
    void reloadGradeLibrary(bool reportFailure = true);
    void pickGrade(const std::string& name);

    // The customer chosen in the customer field (none: the 参数设置 text stands). With a grade picked, the
    // price per m² becomes the customer's price for it unless the user typed a price of their own; the
    // record is saved under the customer's printed name and id and linked to the customer.
    void setCustomer(const std::optional<Customer>& customer);
    const std::optional<Customer>& customer() const { return m_customer; }
    // "客户价：华东电器 · K=A 三层C · 4.50 元/㎡", "手动单价：…", "" without a customer.
    std::string priceSourceText() const;
    void setStrengthTexts(const StrengthTexts& texts);

    // The calculation of the current inputs (lengths in cm), as the page shows it live and "计算" stores
    // it; computed for rejected input as well.
    CalcRequest calcRequest() const;
    CalcOutcome liveResult() const;
    void onCalculatePressed();

    // The parameter window's payload; upgrades the page's legacy 150 × 150 limits to 250 × 250 first.
    ParameterFormValue parameterDialogValue();
    // Opens the parameter window through the process's modal window service.
    void openParameterDialog();
    // The window's answer: only a JSON object of the right shape changes anything.
    void applyParameterAnswer(const std::optional<Json>& answer);
    void applyParameterValue(const ParameterFormValue& value);

signals:
    // One update of the state has finished; the page redraws what differs.
    void changed();
    void toastRequested(const welmora::UserMessage& message);
    // An input change emptied the attachments; the attachment section stores the empty list.
    void attachmentsCleared();

private:
    class Update;
    static std::size_t index(FormulaInput which) { return static_cast<std::size_t>(which); }
    std::string& inputRef(FormulaInput which) { return m_inputs[index(which)]; }
    void beginUpdate() { ++m_updateDepth; }
    void endUpdate();
    void markChanged() { m_dirty = true; }
    void toast(const std::string& text, Severity severity = Severity::Info);
    void writeJson(const char* key, const Json& object);
    void writeBool(const char* key, bool value);
    void clearAttachments();
    SavedRecordInputs savedRecordInputs() const;
    void fillCustomerPrice();
    void saveRecord(const CalcOutcome& live);
    std::optional<Json> readJson(const char* key) const;

    SettingsStore& m_settings;
    AppDatabase& m_database;
    Clock m_clock;
    RandomSource m_random;
    std::function<bool()> m_confirmRepeat;

    int m_currentTab = 0;
    PaperBoxType m_style = kInitialStyle;
    bool m_continuousCrease = true;
    std::string m_totalLengthLimit = kDefaultMachineLimit;
    std::string m_totalWidthLimit = kDefaultMachineLimit;
    std::string m_doubleOneMainOneSideArea = "2";
    std::optional<std::string> m_moreTool;
    std::string m_userName;
    LengthUnit m_displayUnit = LengthUnit::cm;
    std::string m_styleWord = kDefaultStyleWord;
    std::string m_jointType = "0";
    std::string m_spareParam = "0";
    double m_ear = 4.0;
    double m_edge = 0.4;
    std::vector<UploadedFile> m_uploadedFiles;
    bool m_saveToRecord = true;
    std::optional<ParameterFormValue> m_paperParameters;
    std::optional<ParameterFormValue> m_cartonParameters;
    std::map<int, FormulaDraft> m_drafts;
    std::map<int, PaperBoxType> m_stylesByTab;
    DeckleSettings m_deckle = defaultDeckleSettings();
    FormulaGrade m_grade;
    std::optional<Customer> m_customer;
    // The price text the program last filled in (a grade's or the customer's); any other text was typed.
    std::string m_filledPrice;
    std::array<std::string, kFormulaInputCount> m_inputs{"60", "40", "30", "100", "1", "1", ""};
    QTimer* m_persistTimer = nullptr;

    int m_updateDepth = 0;
    bool m_dirty = false;
};

} // namespace welmora
