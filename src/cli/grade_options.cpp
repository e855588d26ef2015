#include "grade_options.h"

#include "core/base/text_utils.h"
#include "core/board/box_strength.h"
#include "core/board/inline_grade.h"
#include "core/units/decimal.h"
#include "document_source.h"
#include "storage/app_database.h"
#include "storage/grade_library_store.h"
#include "storage/storage_error.h"

#include <SQLiteCpp/Exception.h>
#include <cmath>

namespace welmora::cli {

namespace {

std::optional<std::string> option(const std::map<std::string, std::string>& values, const std::string& name)
{
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// A number option: finite, and above `low` (or at least `low` when `lowIncluded`).
std::optional<double> numberOption(const std::map<std::string, std::string>& values, const std::string& name,
                                   double low, bool lowIncluded, const std::string& rule)
{
    const auto text = option(values, name);
    if (!text)
        return std::nullopt;
    const auto number = parseUserNumber(*text);
    if (!number || !std::isfinite(*number))
        throw GradeUsageError{"选项 " + name + " 的值不是数字 / value of " + name +
                              " is not a number: " + *text};
    if (lowIncluded ? *number < low : *number <= low)
        throw GradeUsageError{"选项 " + name + " 应" + rule + " / " + name + " out of range: " + *text};
    return number;
}

BoardGrade libraryGrade(const std::string& name, const std::string& dbText, FluteTable& flutes)
{
    const auto file = pathArgument(dbText);
    try {
        requireDatabaseFile(file);
    } catch (const DocumentFailure& e) {
        throw GradeFailure{e.message};
    }
    try {
        AppDatabase database(file);
        const GradeLibraryStore library(database);
        auto grade = library.findGrade(name);
        if (!grade)
            throw GradeFailure{"材质库中没有名为 " + trim(name) + " 的材质 / no grade of that name: " + name};
        flutes = library.fluteTable();
        return std::move(*grade);
    } catch (const StorageError& e) {
        throw GradeFailure{e.what()};
    } catch (const SQLite::Exception& e) {
        throw GradeFailure{e.what()};
    }
}

} // namespace

const std::vector<std::string>& gradeOptionNames()
{
    static const std::vector<std::string> names = {
        "--grade",   "--db",       "--layers",       "--tuf",          "--ect",
        "--caliper", "--gross-kg", "--stack-height", "--storage-days", "--k"};
    return names;
}

GradeOptions readGradeOptions(const std::map<std::string, std::string>& values)
{
    GradeOptions options;
    const auto gradeName = option(values, "--grade");
    const auto layers = option(values, "--layers");
    const auto db = option(values, "--db");
    const auto tuf = option(values, "--tuf");
    if (gradeName && layers)
        throw GradeUsageError{"--grade 和 --layers 只能选一个 / give either --grade or --layers"};
    if (gradeName && (!db || trimView(*db).empty()))
        throw GradeUsageError{"--grade 需要用 --db PATH 指定数据库文件 / --grade needs --db PATH"};
    if (db && !gradeName)
        throw GradeUsageError{"--db 只用于 --grade / --db goes with --grade"};
    if (tuf && !gradeName && !layers)
        throw GradeUsageError{"--tuf 需要 --grade 或 --layers / --tuf needs a grade"};

    if (gradeName)
        options.grade = libraryGrade(*gradeName, *db, options.flutes);
    if (tuf) {
        auto flutes = applyTakeUpOverrides(options.flutes, *tuf);
        if (!flutes)
            throw GradeUsageError{"选项 --tuf：" + flutes.error()};
        options.flutes = std::move(flutes).value();
    }
    if (layers) {
        auto grade = parseInlineGrade(*layers, options.flutes);
        if (!grade)
            throw GradeUsageError{"选项 --layers：" + grade.error()};
        options.grade = std::move(grade).value();
    }
    if (options.grade) {
        auto figures = computeBoardFigures(*options.grade, options.flutes);
        if (!figures) // a library grade that a changed paper or flute broke
            throw GradeFailure{"材质 " + options.grade->name + "：" + figures.error()};
        options.figures = std::move(figures).value();
    }

    options.ectNPerM = numberOption(values, "--ect", 0, false, "大于 0（N/m）");
    options.caliperMm = numberOption(values, "--caliper", 0, false, "大于 0（mm）");
    options.grossKg = numberOption(values, "--gross-kg", 0, false, "大于 0（kg）");
    options.stackHeightM = numberOption(values, "--stack-height", 0, false, "大于 0（m）");
    const auto days = numberOption(values, "--storage-days", 0, true, "不小于 0（天）");
    const auto k = numberOption(values, "--k", 1, true, "不小于 1");
    if (days && k)
        throw GradeUsageError{"--storage-days 和 --k 只能选一个 / give either --storage-days or --k"};
    if (options.grossKg.has_value() != options.stackHeightM.has_value())
        throw GradeUsageError{
            "--gross-kg 和 --stack-height 要一起给出 / give both --gross-kg and --stack-height"};
    options.storageDays = days;
    options.kGiven = k;
    options.k = k ? *k : storageFactor(days.value_or(0));
    return options;
}

std::optional<std::string> gradePriceText(const GradeOptions& options)
{
    if (!options.figures || !options.figures->boardPricePerM2)
        return std::nullopt;
    return formatShortest(*options.figures->boardPricePerM2);
}

GradeQuoteInputs gradeQuoteInputs(const GradeOptions& options)
{
    GradeQuoteInputs inputs;
    inputs.grade = options.grade;
    inputs.flutes = options.flutes;
    inputs.measuredEctNPerM = options.ectNPerM;
    inputs.measuredCaliperMm = options.caliperMm;
    inputs.stack = StackInputs{options.grossKg, options.stackHeightM, options.storageDays, options.kGiven};
    return inputs;
}

std::string gradeOptionsHelp()
{
    return R"(材质与抗压 / Board grade and stacking strength:
  --grade NAME        材质库中的材质（需 --db）/ a grade of the library (needs --db)
  --db PATH           材质库所在的数据库文件 / the database file that holds the library
  --layers LAYERS     直接写出材质：各层由外到内用 / 分隔，克重后跟楞型字母为瓦楞层，
                      @吨价（元/吨）和 :环压（N）可选，如 170@5000/120C@3000/170@4000
                      / a grade written inline, outside to inside, e.g. 170@5000/120C@3000/170@4000
  --tuf C=1.50        本次计算的楞率，可重复或用逗号分隔 / take-up factors, repeatable or comma separated
  --ect N             实测边压强度（N/m），代替估算值 / measured edge crush in N/m
  --caliper MM        实测纸板厚度（mm），代替楞高之和 / measured caliper in mm
  --gross-kg KG       单箱毛重（kg）/ gross mass of one filled box
  --stack-height M    堆码高度（米）/ stack height in metres
  --storage-days D    储存天数：30 天以下 K=1.6，30–100 天 1.65，100 天以上 2.0（默认 K=1.6）
                      / storage days, giving K (default 1.6)
  --k K               直接给出 K（海运常用 3–5）/ K itself (3–5 for sea freight)

材质有价格且未给 --price 时，单价取材质的纸板价（材料成本 ÷ 材料占比，默认 0.65）。
When the grade has prices and --price is not given, the price per m² is the grade's board price.
结果追加在 JSON 末尾：grade、boardGsm（g/m²）、materialPerM2、boardPricePerM2（元/m²）、caliperMm、
boxWeightKg、orderWeightKg、ect（N/m）、bct、requiredBct（N）、safetyFactor，不能计算时为 null。
The results are appended to the JSON; null where they cannot be computed.
)";
}

} // namespace welmora::cli
