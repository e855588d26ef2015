// The corrugator width fit against worked cases: the ranking by charged area with its exact ties, the
// minimum trim and the slitter's limit, no fit, the settings as typed and as stored, and the fit line.
#include "core/corrugator/deckle_fit.h"
#include "core/corrugator/deckle_quote.h"
#include "core/units/decimal.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

// Plant widths 140 … 250 cm in steps of 10, 2 cm trim, at most 8 across: the defaults.
DeckleSettings plant()
{
    return defaultDeckleSettings();
}

struct Expect
{
    int deckleMm;
    int outs;
    const char* trimCm;      // two decimals
    const char* trimPercent; // two decimals
    const char* chargedM2;   // four decimals
    const char* runLengthM;  // two decimals
};

void expectLeading(const DeckleFit& fit, const std::vector<Expect>& rows, const char* netM2)
{
    const auto leading = leadingCandidates(fit);
    ASSERT_EQ(leading.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const DeckleCandidate& c = leading[i];
        EXPECT_EQ(c.deckleMm, rows[i].deckleMm);
        EXPECT_EQ(c.outs, rows[i].outs);
        EXPECT_EQ(formatFixed(c.trimCm, 2), rows[i].trimCm);
        EXPECT_EQ(formatFixed(c.trimPercent, 2), rows[i].trimPercent);
        EXPECT_EQ(formatFixed(c.chargedAreaM2, 4), rows[i].chargedM2);
        EXPECT_EQ(formatFixed(c.netAreaM2, 4), netM2);
        EXPECT_EQ(formatFixed(c.runLengthM, 2), rows[i].runLengthM);
    }
}

TEST(DeckleFit, WideBlankBestOnThreeAcross)
{
    const DeckleFit fit = fitDeckles(70.4, 204, 100, plant());
    EXPECT_FALSE(fit.message);
    EXPECT_EQ(fit.candidates.size(), 12u); // every width takes at least one
    // 160 × 2 and 240 × 3 both charge 80 cm of width per blank: 240 runs 34 lengths, 160 runs 50.
    expectLeading(fit,
                  {{2200, 3, "8.80", "4.00", "1.4960", "69.36"},
                   {1500, 2, "9.20", "6.13", "1.5300", "102.00"},
                   {2300, 3, "18.80", "8.17", "1.5640", "69.36"},
                   {2400, 3, "28.80", "12.00", "1.6320", "69.36"}},
                  "1.4362");
    EXPECT_EQ(fit.candidates[4].deckleMm, 1600);
    EXPECT_EQ(formatFixed(fit.best()->trimPercent, 1), "4.0");
}

TEST(DeckleFit, EqualChargedAreaGoesToTheShorterRun)
{
    const DeckleFit fit = fitDeckles(34, 104, 1000, plant());
    // 210 × 6 and 140 × 4 charge exactly 35 cm per blank; 210 runs 167 lengths (173.68 m), 140 runs 250.
    expectLeading(fit,
                  {{2400, 7, "2.00", "0.83", "0.3566", "148.72"},
                   {2100, 6, "6.00", "2.86", "0.3640", "173.68"},
                   {1400, 4, "4.00", "2.86", "0.3640", "260.00"},
                   {2500, 7, "12.00", "4.80", "0.3714", "148.72"}},
                  "0.3536");
}

TEST(DeckleFit, EqualAreaAndRunGoesToTheNarrowerWidth)
{
    DeckleSettings settings = plant();
    settings.decklesMm = {2000, 1000};
    settings.minTrimMm = 0;
    // 100 cm × 2 and 200 cm × 4 charge the same, and one piece runs one length on either.
    const DeckleFit fit = fitDeckles(50, 100, 1, settings);
    ASSERT_EQ(fit.candidates.size(), 2u);
    EXPECT_EQ(fit.candidates[0].deckleMm, 1000);
    EXPECT_EQ(fit.candidates[1].deckleMm, 2000);
}

// A blank that fills a width down to the minimum trim exactly: floats would make 211.2 ÷ 70.4 one of
// 2.999… or 3.000…1; the integer micrometres give 3 and the trim is the minimum itself.
TEST(DeckleFit, ExactFillCountsInWholeMicrometres)
{
    const struct
    {
        double widthCm;
        int deckleMm;
        double minTrimMm;
        int outs;
        const char* trimCm;
    } rows[] = {
        {70.4, 2132, 20, 3, "2.0000"},  {70.4, 2131, 20, 2, "72.3000"}, {0.1, 2000, 0, 8, "199.2000"},
        {33.33, 2020, 20, 6, "2.0200"}, {248, 2500, 20, 1, "2.0000"},   {24.8, 2500, 20, 8, "51.6000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.widthCm);
        DeckleSettings settings = plant();
        settings.decklesMm = {row.deckleMm};
        settings.minTrimMm = row.minTrimMm;
        const DeckleFit fit = fitDeckles(row.widthCm, 100, 10, settings);
        ASSERT_EQ(fit.candidates.size(), 1u);
        EXPECT_EQ(fit.candidates[0].outs, row.outs);
        EXPECT_EQ(formatFixed(fit.candidates[0].trimCm, 4), row.trimCm);
    }
}

TEST(DeckleFit, NoWidthFits)
{
    const struct
    {
        double widthCm;
        double lengthCm;
        const char* message;
    } rows[] = {
        {248.1, 100, kNoDeckleFitsMessage},
        {300, 100, kNoDeckleFitsMessage},
        {0, 100, "裁切宽和展开长必须为正数"},
        {50, -1, "裁切宽和展开长必须为正数"},
        {std::nan(""), 100, "裁切宽和展开长必须为正数"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.widthCm);
        const DeckleFit fit = fitDeckles(row.widthCm, row.lengthCm, 100, plant());
        EXPECT_TRUE(fit.candidates.empty());
        EXPECT_EQ(fit.best(), nullptr);
        EXPECT_EQ(fit.message, row.message);
    }
    // A blank just inside the widest width minus the trim still fits, once across.
    EXPECT_EQ(fitDeckles(248, 100, 100, plant()).best()->deckleMm, 2500);
}

TEST(DeckleFit, TrimCostIsChargedBeyondNetTimesPriceAndPieces)
{
    const DeckleFit fit = fitDeckles(70.4, 204, 100, plant());
    // (1.4960 − 1.43616) m² × 3.5 ¥/m² × 100 pieces.
    EXPECT_EQ(formatFixed(trimCost(*fit.best(), 3.5, 100), 4), "20.9440");
    EXPECT_EQ(trimCost(*fit.best(), 0, 100), 0);
}

TEST(DeckleFit, LineInTheDisplayUnit)
{
    const DeckleCandidate best = *fitDeckles(70.4, 204, 100, plant()).best();
    EXPECT_EQ(deckleFitLine(best, LengthUnit::cm), "门幅 220cm × 3开，修边 8.8cm（4.0%）");
    EXPECT_EQ(deckleFitLine(best, LengthUnit::m), "门幅 2.2m × 3开，修边 0.088m（4.0%）");
    EXPECT_EQ(deckleFitLine(best, LengthUnit::inch), "门幅 86.61inch × 3开，修边 3.46inch（4.0%）");
    EXPECT_EQ(deckleWidthText(1450, LengthUnit::cm), "145cm");
    EXPECT_EQ(deckleWidthText(1455, LengthUnit::cm), "145.5cm");
}

TEST(DeckleFit, CandidateJsonMembersInOrder)
{
    const Json json = deckleCandidateJson(*fitDeckles(70.4, 204, 100, plant()).best());
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"deckleMm", "outs", "trimCm", "trimPercent", "chargedAreaM2",
                                              "netAreaM2", "runLengthM"}));
    EXPECT_TRUE(json["deckleMm"].is_number_integer());
    EXPECT_EQ(json["outs"], 3);
    EXPECT_EQ(json["trimCm"], 8.8);
}

TEST(DeckleSettings, FormTextsReadOrRefused)
{
    const struct
    {
        const char* deckles;
        const char* minTrim;
        const char* maxOuts;
        const char* message; // nullptr: accepted
    } rows[] = {
        {"1400,1600，1800、2000 2200", "20", "8", nullptr},
        {"１４００, 1400", "0", "1", nullptr},
        {"", "20", "8", "请填写门幅（毫米），多个门幅用逗号分隔"},
        {" ,，、 ", "20", "8", "请填写门幅（毫米），多个门幅用逗号分隔"},
        {"1400,abc", "20", "8", "门幅不是数字：abc"},
        {"0,1400", "20", "8", "门幅必须大于 0：0"},
        {"-1400", "20", "8", "门幅必须大于 0：-1400"},
        {"1400.5", "20", "8", "门幅请填写整数毫米：1400.5"},
        {"10001", "20", "8", "门幅超出常规范围（最大 10000 毫米）：10001"},
        {"1400", "", "8", "请填写最小修边（毫米）"},
        {"1400", "两厘米", "8", "最小修边不是数字：两厘米"},
        {"1400", "-1", "8", "最小修边不能为负数"},
        {"1400", "1400", "8", "最小修边必须小于最大门幅"},
        {"1400", "20", "", "请填写最多开数"},
        {"1400", "20", "x", "最多开数不是数字：x"},
        {"1400", "20", "0", "最多开数必须是 1 到 50 的整数"},
        {"1400", "20", "2.5", "最多开数必须是 1 到 50 的整数"},
        {"1400", "20", "51", "最多开数必须是 1 到 50 的整数"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.deckles);
        const auto read = readDeckleSettings(row.deckles, row.minTrim, row.maxOuts, DeckleChargeMode::deckle);
        if (!row.message) {
            ASSERT_TRUE(read) << read.error();
            EXPECT_EQ(read->chargeMode, DeckleChargeMode::deckle);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error(), row.message);
        }
    }
    const auto read = readDeckleSettings("2200,1400,1800,1400", "15.5", "6", DeckleChargeMode::netArea);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->decklesMm, (std::vector<int>{1400, 1800, 2200}));
    EXPECT_EQ(read->minTrimMm, 15.5);
    EXPECT_EQ(read->maxOuts, 6);
    EXPECT_EQ(deckleListText(read->decklesMm), "1400,1800,2200");
}

TEST(DeckleSettings, StoredFormRoundTripsAndBadMembersTakeDefaults)
{
    DeckleSettings settings;
    settings.decklesMm = {1600, 1800};
    settings.minTrimMm = 25;
    settings.maxOuts = 5;
    settings.chargeMode = DeckleChargeMode::deckle;
    const Json stored = deckleSettingsToJson(settings);
    EXPECT_EQ(stored.dump(),
              R"({"decklesMm":[1600,1800],"minTrimMm":25.0,"maxOuts":5,"priceMode":"按门幅计价"})");
    EXPECT_EQ(deckleSettingsFromJson(stored), settings);

    const DeckleSettings defaults = defaultDeckleSettings();
    EXPECT_EQ(defaults.decklesMm.front(), 1400);
    EXPECT_EQ(defaults.decklesMm.back(), 2500);
    EXPECT_EQ(defaults.decklesMm.size(), 12u);
    const char* const broken[] = {
        "null",
        R"({})",
        R"({"decklesMm":[],"minTrimMm":"20","maxOuts":0,"priceMode":"按面积"})",
        R"({"decklesMm":[1400,"1600"],"minTrimMm":-1,"maxOuts":2.5})",
        R"({"decklesMm":[1400,0],"minTrimMm":99999,"maxOuts":51,"priceMode":3})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_EQ(deckleSettingsFromJson(Json::parse(text)), defaults);
    }
    // A good member survives beside a bad one.
    const DeckleSettings mixed =
        deckleSettingsFromJson(Json::parse(R"({"decklesMm":[2000,1500],"minTrimMm":"x","maxOuts":4})"));
    EXPECT_EQ(mixed.decklesMm, (std::vector<int>{1500, 2000}));
    EXPECT_EQ(mixed.minTrimMm, 20);
    EXPECT_EQ(mixed.maxOuts, 4);
}

CalcRequest box(const char* quantity, bool continuous = true)
{
    CalcRequest request;
    request.length = "60";
    request.width = "40";
    request.height = "30";
    request.ear = "4";
    request.edge = "0.4";
    request.spare = "0";
    request.quantity = quantity;
    request.unitPrice = "3";
    request.continuousCrease = continuous;
    request.style = continuous ? PaperBoxType::type2 : PaperBoxType::type1;
    return request;
}

// The calculator's price modes: by net area the calculation stays as it is; by the charged width the
// area and total use A_c for each blank and the formula says so.
TEST(DeckleQuote, PriceModes)
{
    DeckleSettings settings = plant();
    const CalcRequest request = box("100");
    const CalcOutcome outcome = calculate(request);
    ASSERT_FALSE(outcome.message);

    const DeckleQuote net = quoteDeckle(request, outcome, settings);
    EXPECT_FALSE(net.charged());
    EXPECT_EQ(net.pieces, 100);
    EXPECT_EQ(net.area, outcome.metrics.area);
    EXPECT_EQ(net.total, outcome.metrics.total);
    EXPECT_EQ(net.formulaText, outcome.metrics.formulaText);
    ASSERT_TRUE(net.fit.best());
    EXPECT_EQ(net.fit.best()->deckleMm, 2200);

    settings.chargeMode = DeckleChargeMode::deckle;
    const DeckleQuote charged = quoteDeckle(request, outcome, settings);
    EXPECT_TRUE(charged.charged());
    EXPECT_EQ(formatFixed(charged.area, 4), "149.6000");
    EXPECT_EQ(formatFixed(charged.total, 2), "448.80");
    EXPECT_EQ(charged.formulaText, "门幅 220 ÷ 3开 × 展开 204 ÷ 10000 × 数量（按门幅计价）");

    // In halves: 200 blanks of 104 cm, each charged 220 ÷ 3 × 104 cm = 0.762667 m²: 152.5333 m².
    const CalcRequest halves = box("100", false);
    const DeckleQuote half = quoteDeckle(halves, calculate(halves), settings);
    EXPECT_EQ(half.pieces, 200);
    EXPECT_EQ(formatFixed(half.area, 4), "152.5333");
    EXPECT_EQ(half.formulaText, "门幅 220 ÷ 3开 × 展开 104 ÷ 10000 × 数量 × 2（按门幅计价）");
    EXPECT_EQ(half.fit.best()->runs, 67);

    // No fit: nothing changes but the message.
    settings.decklesMm = {700};
    const DeckleQuote none = quoteDeckle(request, outcome, settings);
    EXPECT_FALSE(none.charged());
    EXPECT_EQ(none.fit.message, kNoDeckleFitsMessage);
    EXPECT_EQ(none.area, outcome.metrics.area);
    EXPECT_EQ(none.formulaText, outcome.metrics.formulaText);

    // A refused calculation has no fit.
    const CalcRequest refused = box("0");
    const DeckleQuote nothing = quoteDeckle(refused, calculate(refused), plant());
    EXPECT_FALSE(nothing.fit.best());
    EXPECT_FALSE(nothing.fit.message);
}

TEST(DeckleQuote, PayloadReadsBack)
{
    DeckleSettings settings = plant();
    settings.chargeMode = DeckleChargeMode::deckle;
    const CalcRequest request = box("100");
    const DeckleQuote quote = quoteDeckle(request, calculate(request), settings);
    const Json payload = deckleQuotePayload(quote);
    std::vector<std::string> keys;
    for (const auto& [key, value] : payload.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"deckleMm", "outs", "trimCm", "trimPercent", "chargedAreaM2",
                                              "netAreaM2", "runLengthM", "priceMode", "quotedArea",
                                              "quotedTotal"}));
    EXPECT_EQ(payload["priceMode"], "按门幅计价");
    const auto back = deckleFitFromPayload(Json{{"length", "60"}, {"deckleFit", payload}});
    ASSERT_TRUE(back);
    DeckleCandidate expected = *quote.fit.best();
    expected.runs = 0; // the run length is kept, the count of runs is not
    EXPECT_EQ(*back, expected);

    settings.decklesMm = {700};
    EXPECT_TRUE(deckleQuotePayload(quoteDeckle(request, calculate(request), settings)).is_null());
    for (const char* text :
         {R"({})", R"({"deckleFit":null})", R"({"deckleFit":{"deckleMm":2200}})",
          R"({"deckleFit":{"deckleMm":"2200","outs":3}})", R"({"deckleFit":{"deckleMm":2200,"outs":0}})"})
        EXPECT_FALSE(deckleFitFromPayload(Json::parse(text))) << text;
}

} // namespace
} // namespace welmora
