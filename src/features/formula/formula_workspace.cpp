#include "formula_workspace.h"

#include "core/base/text_utils.h"
#include "core/base/user_message.h"
#include "core/box/calculation.h"
#include "core/records/record_recall.h"
#include "core/records/saved_record.h"
#include "core/sales/customer_price.h"
#include "core/units/decimal.h"
#include "core/units/units.h"
#include "services/modal_window_service.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/customer_store.h"
#include "storage/deckle_settings.h"
#include "storage/draft_record_store.h"
#include "storage/grade_library_store.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QDateTime>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <random>

namespace welmora {

namespace keys = settings_keys;

// Groups changes into one update: changed() is emitted once, when the outermost scope ends.
class FormulaWorkspace::Update
{
public:
    explicit Update(FormulaWorkspace& w) : m_w(w)
    {
        m_w.beginUpdate();
        m_w.markChanged();
    }
    ~Update() { m_w.endUpdate(); }
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

private:
    FormulaWorkspace& m_w;
};

namespace {

const char* draftKey(int tab)
{
    return tab == kCartonTab ? keys::kDraftCarton : keys::kDraftPaper;
}

const char* parametersKey(int tab)
{
    return tab == kCartonTab ? keys::kCartonLast : keys::kPaperLast;
}

} // namespace

FormulaWorkspace::FormulaWorkspace(SettingsStore& settings, AppDatabase& database, QObject* parent)
    : QObject(parent), m_settings(settings), m_database(database),
      m_clock([] { return static_cast<std::int64_t>(QDateTime::currentMSecsSinceEpoch()); }),
      m_random([engine = std::make_shared<std::mt19937>(std::random_device{}())]() -> std::uint32_t {
          return static_cast<std::uint32_t>((*engine)());
      }),
      m_drafts{{kBoardTab, FormulaDraft::initial(kBoardTab)},
               {kCartonTab, FormulaDraft::initial(kCartonTab)}},
      m_stylesByTab{{kBoardTab, kInitialStyle}, {kCartonTab, kInitialStyle}}
{}

FormulaWorkspace::~FormulaWorkspace()
{
    if (m_persistTimer)
        m_persistTimer->stop();
    // No signal may reach a page that is being torn down with us.
    const QSignalBlocker blocker(this);
    persistCurrentDraft();
}

bool FormulaWorkspace::persistPending() const
{
    return m_persistTimer && m_persistTimer->isActive();
}

void FormulaWorkspace::endUpdate()
{
    if (--m_updateDepth == 0 && m_dirty) {
        m_dirty = false;
        emit changed();
    }
}

void FormulaWorkspace::toast(const std::string& text, Severity severity)
{
    emit toastRequested({severity, text});
}

void FormulaWorkspace::writeJson(const char* key, const Json& object)
{
    try {
        m_settings.setJson(key, object);
    } catch (const std::exception& e) {
        toast(kSaveFailedPrefix + std::string(e.what()));
    }
}

void FormulaWorkspace::writeBool(const char* key, bool value)
{
    try {
        m_settings.setBool(key, value);
    } catch (const std::exception& e) {
        toast(kSaveFailedPrefix + std::string(e.what()));
    }
}

std::optional<Json> FormulaWorkspace::readJson(const char* key) const
{
    try {
        return m_settings.getJson(key);
    } catch (const std::exception& e) {
        // A damaged entry counts as absent: the page starts from its defaults and rewrites it later.
        std::fprintf(stderr, "[设置] 无法读取 %s：%s\n", key, e.what());
        return std::nullopt;
    }
}

void FormulaWorkspace::setInput(FormulaInput which, const std::string& text)
{
    if (input(which) == text)
        return;
    {
        Update update(*this);
        inputRef(which) = text;
    }
    onDraftChanged();
}

void FormulaWorkspace::setCustomer(const std::string& text)
{
    if (text == m_userName || m_currentTab == kMoreTab)
        return;
    {
        Update update(*this);
        m_userName = text;
    }
    ParameterFormValue value = parameterDialogValue();
    writeJson(parametersKey(m_currentTab), value.valueToJson(m_clock()));
    (m_currentTab == kCartonTab ? m_cartonParameters : m_paperParameters) = std::move(value);
}

void FormulaWorkspace::setUploadedFiles(std::vector<UploadedFile> files)
{
    Update update(*this);
    m_uploadedFiles = std::move(files);
}

void FormulaWorkspace::clearAttachments()
{
    if (m_uploadedFiles.empty())
        return;
    {
        Update update(*this);
        m_uploadedFiles.clear();
    }
    emit attachmentsCleared();
}

void FormulaWorkspace::loadInitialSettings()
{
    bool saveDefault = true;
    try {
        saveDefault = m_settings.getBool(keys::kSaveToRecord, true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[设置] 无法读取 %s：%s\n", keys::kSaveToRecord, e.what());
    }
    if (const std::optional<Json> deckle = readJson(keys::kDeckleFit))
        m_deckle = deckleSettingsFromJson(*deckle);
    const std::optional<Json> global = readJson(keys::kGlobal);
    const std::optional<Json> paperLast = readJson(keys::kPaperLast);
    const std::optional<Json> cartonLast = readJson(keys::kCartonLast);
    const std::optional<Json> paperDraftJson = readJson(keys::kDraftPaper);
    const std::optional<Json> cartonDraftJson = readJson(keys::kDraftCarton);

    std::optional<LengthUnit> globalUnit;
    if (global) {
        const auto it = global->find("displayUnit");
        if (it != global->end() && it->is_string() && !it->get<std::string>().empty())
            globalUnit = lengthUnitOrCm(it->get<std::string>());
    }
    std::optional<ParameterFormValue> paperValue;
    std::optional<ParameterFormValue> cartonValue;
    if (paperLast)
        paperValue = ParameterFormValue::valueFromJson(*paperLast, saveDefault, kBoardTab);
    if (cartonLast)
        cartonValue = ParameterFormValue::valueFromJson(*cartonLast, saveDefault, kCartonTab);

    const LengthUnit unit = globalUnit    ? *globalUnit
                            : paperValue  ? paperValue->displayUnit
                            : cartonValue ? cartonValue->displayUnit
                                          : m_displayUnit;

    std::optional<FormulaDraft> paperDraft;
    std::optional<FormulaDraft> cartonDraft;
    if (paperDraftJson)
        paperDraft = welmora::draftFromJson(*paperDraftJson, kBoardTab, unit);
    if (cartonDraftJson)
        cartonDraft = welmora::draftFromJson(*cartonDraftJson, kCartonTab, unit);
    if (paperValue)
        paperValue = convertParameterValueUnit(*paperValue, paperValue->displayUnit, unit);
    if (cartonValue)
        cartonValue = convertParameterValueUnit(*cartonValue, cartonValue->displayUnit, unit);

    const std::optional<ParameterFormValue>& value = m_currentTab == kCartonTab ? cartonValue : paperValue;
    {
        Update update(*this);
        m_saveToRecord = value ? value->saveToRecord : saveDefault;
        m_paperParameters = paperValue;
        m_cartonParameters = cartonValue;
        if (value) {
            m_styleWord = value->boxType;
            m_userName = value->userName.value_or(m_userName);
            m_jointType = value->jointType.value_or(m_jointType);
            m_spareParam = value->spareParam.value_or(m_spareParam);
        }
        const LengthUnit old = m_displayUnit;
        m_displayUnit = unit;
        if (old != unit) {
            for (FormulaInput which : {FormulaInput::length, FormulaInput::width, FormulaInput::height})
                inputRef(which) = formatInputLength(input(which), old, unit);
            m_totalLengthLimit = formatInputLength(m_totalLengthLimit, old, unit);
            m_totalWidthLimit = formatInputLength(m_totalWidthLimit, old, unit);
            m_ear = convertLength(m_ear, old, unit);
            m_edge = convertLength(m_edge, old, unit);
        }
        if (paperDraft) {
            m_drafts[kBoardTab] = *paperDraft;
            m_stylesByTab[kBoardTab] = typeFromDraftJson(*paperDraftJson);
        }
        if (cartonDraft) {
            m_drafts[kCartonTab] = *cartonDraft;
            m_stylesByTab[kCartonTab] = typeFromDraftJson(*cartonDraftJson);
        }
        // The attachment list is restored by the attachment section, which owns its two keys.
    }

    const bool haveDraft =
        (m_currentTab == kBoardTab && paperDraft) || (m_currentTab == kCartonTab && cartonDraft);
    if (haveDraft) {
        Update update(*this);
        applyDraft(m_drafts[m_currentTab]);
        m_style = typeFromBoxType(m_styleWord, m_continuousCrease);
    } else if (m_currentTab != kMoreTab && value) {
        setParameters(*value, false);
    }
}

void FormulaWorkspace::recallRecord(const RecordValues& record)
{
    const RecalledCalculation recalled = welmora::recallRecord(record, m_displayUnit);
    onTopTabChanged(recalled.tab);
    {
        Update update(*this);
        applyDraft(recalled.draft);
        m_styleWord = recalled.styleWord;
        m_spareParam = recalled.spare;
        m_userName = recalled.customer;
        m_style = typeFromBoxType(m_styleWord, m_continuousCrease);
        if (recalled.gradeName) {
            reloadGradeLibrary(false);
            m_grade.pick(*recalled.gradeName);
        } else {
            m_grade.pick("");
        }
    }
    clearAttachments();
    ParameterFormValue value = parameterDialogValue();
    writeJson(parametersKey(m_currentTab), value.valueToJson(m_clock()));
    (m_currentTab == kCartonTab ? m_cartonParameters : m_paperParameters) = std::move(value);
    persistCurrentDraft();
    toast("已载入记录，可修改数量后再次计算");
}

FormulaDraft FormulaWorkspace::readCurrentDraft() const
{
    FormulaDraft draft;
    draft.length = input(FormulaInput::length);
    draft.width = input(FormulaInput::width);
    draft.height = input(FormulaInput::height);
    draft.quantity = input(FormulaInput::quantity);
    draft.unitPrice = input(FormulaInput::unitPrice);
    draft.material = input(FormulaInput::material);
    draft.note = input(FormulaInput::note);
    draft.ear = m_ear;
    draft.edge = m_edge;
    draft.isContinuousCrease = m_continuousCrease;
    draft.totalLengthLimit = m_totalLengthLimit;
    draft.totalWidthLimit = m_totalWidthLimit;
    draft.doubleOneMainOneSideArea = m_doubleOneMainOneSideArea;
    return draft;
}

void FormulaWorkspace::applyDraft(const FormulaDraft& draft)
{
    Update update(*this);
    inputRef(FormulaInput::length) = draft.length;
    inputRef(FormulaInput::width) = draft.width;
    inputRef(FormulaInput::height) = draft.height;
    inputRef(FormulaInput::quantity) = draft.quantity;
    inputRef(FormulaInput::unitPrice) = draft.unitPrice;
    inputRef(FormulaInput::material) = draft.material;
    inputRef(FormulaInput::note) = draft.note;
    m_ear = draft.ear;
    m_edge = draft.edge;
    m_continuousCrease = draft.isContinuousCrease;
    m_totalLengthLimit = draft.totalLengthLimit;
    m_totalWidthLimit = draft.totalWidthLimit;
    m_doubleOneMainOneSideArea = draft.doubleOneMainOneSideArea;
}

Json FormulaWorkspace::draftToJson(const FormulaDraft& draft, PaperBoxType style) const
{
    return welmora::draftToJson(draft, style, m_displayUnit, m_clock());
}

void FormulaWorkspace::persistCurrentDraft()
{
    if (m_currentTab == kMoreTab)
        return;
    const FormulaDraft draft = readCurrentDraft();
    m_drafts[m_currentTab] = draft;
    m_stylesByTab[m_currentTab] = m_style;
    writeJson(draftKey(m_currentTab), draftToJson(draft, m_style));
}

void FormulaWorkspace::schedulePersistDraft()
{
    if (!m_persistTimer) {
        m_persistTimer = new QTimer(this);
        m_persistTimer->setSingleShot(true);
        m_persistTimer->setInterval(kDraftPersistDelayMs);
        connect(m_persistTimer, &QTimer::timeout, this, &FormulaWorkspace::persistCurrentDraft);
    }
    m_persistTimer->start(); // restarting replaces the pending save
}

void FormulaWorkspace::onDraftChanged()
{
    clearAttachments();
    schedulePersistDraft();
}

void FormulaWorkspace::onTopTabChanged(int tab)
{
    if (tab == m_currentTab)
        return;
    // Back from "更多功能", where the grade library may have changed.
    if (m_currentTab == kMoreTab)
        reloadGradeLibrary(false);
    persistCurrentDraft();
    Update update(*this);
    m_currentTab = tab;
    if (tab == kMoreTab)
        return;
    const std::optional<ParameterFormValue>& value =
        tab == kCartonTab ? m_cartonParameters : m_paperParameters;
    if (!value) {
        m_continuousCrease = true;
        m_totalLengthLimit = kDefaultMachineLimit;
        m_totalWidthLimit = kDefaultMachineLimit;
        m_ear = convertLength(defaultEarCm(tab), LengthUnit::cm, m_displayUnit);
        m_edge = convertLength(defaultEdgeCm(tab), LengthUnit::cm, m_displayUnit);
        // A tab without parameters of its own starts from the defaults, not from the other tab's style
        // word, joint or spare allowance.
        m_styleWord = kDefaultStyleWord;
        m_jointType = "0";
        m_spareParam = "0";
    } else {
        const ParameterFormValue copy = *value; // setParameters may replace the remembered value
        setParameters(copy, false);
    }
    const auto draft = m_drafts.find(tab);
    applyDraft(draft != m_drafts.end() ? draft->second : FormulaDraft::fallback());
    // The header shows the style word, so the calculation takes its style from that word and the tab's
    // crease setting; a style remembered apart from them could disagree with what the header says.
    m_style = typeFromBoxType(m_styleWord, m_continuousCrease);
}

void FormulaWorkspace::chooseMoreTool(const std::string& tool)
{
    persistCurrentDraft();
    Update update(*this);
    m_moreTool = tool;
    m_currentTab = kMoreTab;
}

void FormulaWorkspace::setParameters(const ParameterFormValue& value, bool persist)
{
    Update update(*this);
    const bool crease = value.continuousCrease.value_or(false);
    const LengthUnit oldUnit = m_displayUnit;
    const LengthUnit newUnit = value.displayUnit;
    if (oldUnit != newUnit) {
        convertAllDraftsUnit(oldUnit, newUnit);
        if (m_paperParameters)
            m_paperParameters = convertParameterValueUnit(*m_paperParameters, oldUnit, newUnit);
        if (m_cartonParameters)
            m_cartonParameters = convertParameterValueUnit(*m_cartonParameters, oldUnit, newUnit);
    }
    const double defaultEar = convertLength(defaultEarCm(m_currentTab), LengthUnit::cm, newUnit);
    const double defaultEdge = convertLength(defaultEdgeCm(m_currentTab), LengthUnit::cm, newUnit);
    const PaperBoxType newStyle = typeFromBoxType(value.boxType, crease);

    ParameterFormValue copy = value;
    copy.totalLengthLimit = value.totalLengthLimit.value_or(kDefaultMachineLimit);
    copy.totalWidthLimit = value.totalWidthLimit.value_or(kDefaultMachineLimit);
    for (auto field : {&ParameterFormValue::length, &ParameterFormValue::width, &ParameterFormValue::height,
                       &ParameterFormValue::ear, &ParameterFormValue::waste, &ParameterFormValue::userName})
        copy.*field = (value.*field).value_or("");
    copy.jointType = value.jointType.value_or("0");
    copy.spareParam = value.spareParam.value_or("0");
    copy.continuousCrease = crease;
    copy.displayUnit = newUnit;

    inputRef(FormulaInput::length) = *copy.length;
    inputRef(FormulaInput::width) = *copy.width;
    inputRef(FormulaInput::height) = *copy.height;
    m_continuousCrease = crease;
    m_totalLengthLimit = *copy.totalLengthLimit;
    m_totalWidthLimit = *copy.totalWidthLimit;
    m_ear = parseUserNumber(*copy.ear).value_or(defaultEar);
    m_edge = parseUserNumber(*copy.waste).value_or(defaultEdge);
    m_jointType = *copy.jointType;
    m_userName = *copy.userName;
    m_spareParam = *copy.spareParam;
    m_displayUnit = newUnit;
    m_styleWord = value.boxType;
    m_saveToRecord = value.saveToRecord;
    m_style = newStyle;

    if (!persist)
        return;
    const std::int64_t now = m_clock();
    writeJson(parametersKey(m_currentTab), copy.valueToJson(now));
    writeBool(keys::kSaveToRecord, copy.saveToRecord);
    persistGlobalUnit(newUnit);
    (m_currentTab == kCartonTab ? m_cartonParameters : m_paperParameters) = copy;
    if (m_paperParameters)
        writeJson(keys::kPaperLast, m_paperParameters->valueToJson(now));
    if (m_cartonParameters)
        writeJson(keys::kCartonLast, m_cartonParameters->valueToJson(now));
}

void FormulaWorkspace::convertAllDraftsUnit(LengthUnit from, LengthUnit to)
{
    if (from == to)
        return;
    for (auto& [tab, draft] : m_drafts)
        draft = convertDraftUnit(draft, from, to);
}

void FormulaWorkspace::persistGlobalUnit(LengthUnit unit)
{
    Json global = Json::object();
    global["displayUnit"] = unitName(unit);
    global["updatedAt"] = m_clock();
    writeJson(keys::kGlobal, global);
}

void FormulaWorkspace::setSaveToRecord(bool on)
{
    {
        Update update(*this);
        m_saveToRecord = on;
    }
    writeBool(keys::kSaveToRecord, on);
    const std::int64_t now = m_clock();
    for (auto [params, key] : {std::pair{&m_paperParameters, keys::kPaperLast},
                               std::pair{&m_cartonParameters, keys::kCartonLast}}) {
        if (!*params)
            continue;
        (*params)->saveToRecord = on;
        writeJson(key, (*params)->valueToJson(now));
    }
}

void FormulaWorkspace::reloadGradeLibrary(bool reportFailure)
{
    try {
        const GradeLibraryStore library(m_database);
        std::vector<BoardGrade> grades = library.boardGrades();
        FluteTable flutes = library.fluteTable();
        Update update(*this);
        m_grade.setLibrary(std::move(grades), std::move(flutes));
    } catch (const std::exception& e) {
        if (reportFailure)
            toast(kOperationFailedPrefix + std::string(e.what()), Severity::Error);
    }
}

void FormulaWorkspace::pickGrade(const std::string& name)
{
    {
        Update update(*this);
        if (m_grade.pick(name)) {
            if (const auto price = m_grade.pickedPriceText()) {
                inputRef(FormulaInput::unitPrice) = *price;
                m_filledPrice = *price;
            }
            inputRef(FormulaInput::material) = m_grade.picked()->name;
            fillCustomerPrice();
        }
    }
    onDraftChanged();
}

namespace {

std::optional<double> boardPriceOf(const FormulaGrade& grade)
{
    const auto text = grade.pickedPriceText();
    return text ? parseDecimal(*text) : std::nullopt;
}

} // namespace

void FormulaWorkspace::fillCustomerPrice()
{
    if (!m_customer || !m_grade.picked())
        return;
    const std::string& current = input(FormulaInput::unitPrice);
    if (!trim(current).empty() && current != m_filledPrice)
        return; // a typed price wins
    const UnitPrice price = resolveUnitPrice({m_customer->name, &m_customer->pricing, m_grade.picked()->name,
                                              boardPriceOf(m_grade), std::nullopt});
    if (!price.pricePerM2)
        return;
    m_filledPrice = formatFixed(*price.pricePerM2, 2);
    inputRef(FormulaInput::unitPrice) = m_filledPrice;
}

void FormulaWorkspace::setCustomer(const std::optional<Customer>& customer)
{
    {
        Update update(*this);
        m_customer = customer;
        fillCustomerPrice();
    }
    onDraftChanged();
}

std::string FormulaWorkspace::priceSourceText() const
{
    if (!m_customer)
        return {};
    const std::string& current = input(FormulaInput::unitPrice);
    std::optional<double> typed;
    if (!trim(current).empty() && current != m_filledPrice)
        typed = readCalcNumber(CalcField::unitPrice, current);
    const std::string grade = m_grade.picked() ? m_grade.picked()->name : "";
    const UnitPrice price =
        resolveUnitPrice({m_customer->name, &m_customer->pricing, grade, boardPriceOf(m_grade), typed});
    if (price.source == PriceSource::none)
        return "客户：" + m_customer->name + "（未选材质，单价按输入）";
    return price.sourceText;
}

void FormulaWorkspace::setStrengthTexts(const StrengthTexts& texts)
{
    if (texts == m_grade.strengthTexts())
        return;
    Update update(*this);
    m_grade.setStrengthTexts(texts);
}

CalcRequest FormulaWorkspace::calcRequest() const
{
    CalcRequest request;
    request.unit = m_displayUnit;
    request.length = input(FormulaInput::length);
    request.width = input(FormulaInput::width);
    request.height = input(FormulaInput::height);
    request.ear = formatShortest(m_ear);
    request.edge = formatShortest(m_edge);
    request.spare = m_spareParam;
    request.quantity = input(FormulaInput::quantity);
    request.unitPrice = input(FormulaInput::unitPrice);
    request.continuousCrease = m_continuousCrease;
    request.style = m_style;
    request.lengthLimit = m_totalLengthLimit;
    request.widthLimit = m_totalWidthLimit;
    return request;
}

CalcOutcome FormulaWorkspace::liveResult() const
{
    return calculate(calcRequest());
}

DeckleQuote FormulaWorkspace::deckleQuote(const CalcOutcome& live) const
{
    return quoteDeckle(calcRequest(), live, m_deckle);
}

std::optional<std::string> FormulaWorkspace::saveDeckleSettings(const std::string& deckles,
                                                                const std::string& minTrimMm,
                                                                const std::string& maxOuts,
                                                                DeckleChargeMode mode)
{
    auto settings = readDeckleSettings(deckles, minTrimMm, maxOuts, mode);
    if (!settings)
        return settings.error();
    try {
        welmora::saveDeckleSettings(m_settings, *settings);
    } catch (const std::exception& e) {
        return kSaveFailedPrefix + std::string(e.what());
    }
    Update update(*this);
    m_deckle = std::move(settings).value();
    return std::nullopt;
}

void FormulaWorkspace::onCalculatePressed()
{
    if (m_currentTab == kMoreTab) {
        Update update(*this);
        return;
    }
    const CalcOutcome live = liveResult();
    {
        Update update(*this);
    }
    if (const std::optional<UserMessage> notice = live.notice()) {
        toast(notice->text, notice->severity);
        return;
    }
    saveRecord(live);
}

SavedRecordInputs FormulaWorkspace::savedRecordInputs() const
{
    SavedRecordInputs inputs;
    inputs.tab = m_currentTab;
    inputs.request = calcRequest();
    inputs.ear = m_ear;
    inputs.edge = m_edge;
    inputs.material = input(FormulaInput::material);
    inputs.note = input(FormulaInput::note);
    inputs.customer = m_customer ? m_customer->name : m_userName;
    inputs.customerId = m_customer ? m_customer->id : std::string();
    inputs.saveToRecord = m_saveToRecord;
    inputs.uploadedFiles = m_uploadedFiles;
    inputs.deckle = m_deckle;
    inputs.gradeQuote = m_grade.inputs();
    return inputs;
}

void FormulaWorkspace::saveRecord(const CalcOutcome& live)
{
    try {
        const std::int64_t createdAt = m_clock();
        const RecordValues record = buildSavedRecord(savedRecordInputs(), live, createdAt, m_random());
        // The row is written first and completed by id, as the attachment section completes it later.
        const SqlRow completion{{"payload_json", sqlText(record.payloadJson)},
                                {"uploaded_image_path", sqlText(record.uploadedImagePath)}};
        if (m_confirmRepeat) {
            std::optional<RecordValues> last;
            if (m_saveToRecord) {
                if (const std::vector<CalcRecord> newest = CalcRecordStore(m_database).list(1);
                    !newest.empty())
                    last = newest.front();
            } else if (const std::vector<DraftRecord> drafts = DraftRecordStore(m_database).list();
                       !drafts.empty()) {
                last = drafts.front();
            }
            if (last && repeatsSavedRecord(*last, record) && !m_confirmRepeat()) {
                toast("未保存：与上一条记录相同");
                return;
            }
        }
        if (m_saveToRecord) {
            CalcRecord calc;
            static_cast<RecordValues&>(calc) = record;
            const CalcRecordStore store(m_database);
            store.insert(calc);
            store.updateById(calc.id, completion);
            if (m_customer)
                CustomerStore(m_database).linkRecord(calc.id, m_customer->id);
            toast("已保存到记录");
        } else {
            DraftRecord draft;
            static_cast<RecordValues&>(draft) = record;
            const DraftRecordStore store(m_database);
            store.insert(draft);
            store.updateById(draft.id, completion);
            toast("已保存到草稿箱");
        }
    } catch (const std::exception& e) {
        toast(kSaveFailedPrefix + std::string(e.what()));
    }
}

ParameterFormValue FormulaWorkspace::parameterDialogValue()
{
    if (isLegacyLimitDefault(m_totalLengthLimit, m_totalWidthLimit)) {
        Update update(*this);
        upgradeLegacyLimits(m_totalLengthLimit, m_totalWidthLimit);
    }
    ParameterFormValue value;
    value.totalLengthLimit = m_totalLengthLimit;
    value.length = input(FormulaInput::length);
    value.width = input(FormulaInput::width);
    value.height = input(FormulaInput::height);
    value.ear = formatLengthExact(m_displayUnit, m_ear);
    value.waste = formatLengthExact(m_displayUnit, m_edge);
    value.totalWidthLimit = m_totalWidthLimit;
    value.continuousCrease = m_continuousCrease;
    value.jointType = m_jointType;
    value.userName = m_userName;
    value.displayUnit = m_displayUnit;
    value.boxType = m_styleWord;
    value.spareParam = m_spareParam;
    value.saveToRecord = m_saveToRecord;
    return value;
}

void FormulaWorkspace::openParameterDialog()
{
    const ParameterFormValue value = parameterDialogValue();
    ModalWindowService* service = ModalWindowService::instance();
    if (!service) {
        toast("无法打开：参数窗口不可用");
        return;
    }
    try {
        service->open(value.toJson(), QStringLiteral("parameter_settings"), this,
                      [this](std::optional<Json> answer) { applyParameterAnswer(answer); });
    } catch (const std::exception& e) {
        toast(std::string("无法打开：") + e.what());
    }
}

void FormulaWorkspace::applyParameterAnswer(const std::optional<Json>& answer)
{
    if (!answer || !answer->is_object())
        return;
    const Expected<ParameterFormValue> value = ParameterFormValue::fromDynamic(*answer);
    if (!value) {
        std::fprintf(stderr, "[参数设置] 忽略返回结果：%s\n", value.error().c_str());
        return;
    }
    applyParameterValue(*value);
}

void FormulaWorkspace::applyParameterValue(const ParameterFormValue& value)
{
    const std::array<std::string, 3> before{trim(input(FormulaInput::length)),
                                            trim(input(FormulaInput::width)),
                                            trim(input(FormulaInput::height))};
    setParameters(value, true);
    const std::array<std::string, 3> after{trim(input(FormulaInput::length)),
                                           trim(input(FormulaInput::width)),
                                           trim(input(FormulaInput::height))};
    if (before != after)
        clearAttachments();
    persistCurrentDraft();
}

} // namespace welmora
