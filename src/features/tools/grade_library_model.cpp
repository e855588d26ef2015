#include "grade_library_model.h"

#include "core/base/text_utils.h"
#include "core/board/box_strength.h"
#include "core/units/decimal.h"
#include "core/units/units.h"
#include "storage/app_database.h"

#include <exception>

namespace welmora {

namespace {

std::string trimmedFixed(double value, int decimals)
{
    return trimTrailingZeros(formatFixed(value, decimals));
}

std::string numberText(double value)
{
    return trimTrailingZeros(formatFixed(value, 4));
}

} // namespace

GradeLibraryModel::GradeLibraryModel(AppDatabase& database, QObject* parent)
    : QObject(parent), m_database(database)
{}

void GradeLibraryModel::reload()
{
    try {
        const GradeLibraryStore store(m_database);
        m_papers = store.papers();
        m_flutes = store.flutes();
        const std::vector<LibraryGrade> grades = store.grades();
        const std::vector<BoardGrade> boards = store.boardGrades();
        const FluteTable table = store.fluteTable();
        const std::vector<NamedPaper> named = namedPapers();
        m_grades.clear();
        for (std::size_t i = 0; i < grades.size(); ++i) {
            GradeRow row;
            row.grade = grades[i];
            std::vector<LayerChoice> layers;
            for (const LibraryLayer& layer : grades[i].layers)
                layers.push_back({layer.paperId, layer.flute});
            row.layers = layerText(layers, named);
            row.share = numberText(grades[i].materialShare);
            const auto figures = i < boards.size() ? computeBoardFigures(boards[i], table)
                                                   : Expected<BoardFigures>::failure("材质无法读取");
            if (figures) {
                row.grammage = trimmedFixed(figures->grammage, 1);
                row.pricePerM2 = figures->boardPricePerM2 ? formatFixed(*figures->boardPricePerM2, 2) : "—";
                row.caliperMm = trimmedFixed(figures->caliperMm, 2);
                row.ectNPerM = figures->ectNPerCm ? formatFixed(ectNPerM(*figures->ectNPerCm), 0) : "—";
            } else {
                row.grammage = row.pricePerM2 = row.caliperMm = row.ectNPerM = "—";
                row.problem = figures.error();
            }
            m_grades.push_back(std::move(row));
        }
    } catch (const std::exception& e) {
        emit messageRequested(errorMessage(kOperationFailedPrefix + std::string(e.what())));
    }
    emit changed();
}

PaperTexts GradeLibraryModel::paperTexts(const Paper& paper)
{
    return {paper.name, numberText(paper.grammage), paper.pricePerTon ? numberText(*paper.pricePerTon) : "",
            paper.ringCrushN ? numberText(*paper.ringCrushN) : ""};
}

FluteTexts GradeLibraryModel::fluteTexts(const Flute& flute)
{
    return {flute.letter, numberText(flute.takeUpFactor), numberText(flute.caliperMm)};
}

std::vector<NamedPaper> GradeLibraryModel::namedPapers() const
{
    std::vector<NamedPaper> named;
    for (const LibraryPaper& paper : m_papers)
        named.push_back({paper.id, paper.paper.name});
    return named;
}

bool GradeLibraryModel::refuse(const std::string& message)
{
    emit messageRequested(errorMessage(message));
    // What the tables show goes back to what is stored.
    emit changed();
    return false;
}

template <class Action> bool GradeLibraryModel::write(Action action, const std::string& done)
{
    try {
        action(GradeLibraryStore(m_database));
    } catch (const GradeLibraryError& e) {
        return refuse(e.what());
    } catch (const std::exception& e) {
        return refuse(kSaveFailedPrefix + std::string(e.what()));
    }
    reload();
    emit messageRequested({Severity::Info, done});
    return true;
}

bool GradeLibraryModel::addPaper(const PaperTexts& texts)
{
    const auto paper = readPaperTexts(texts);
    if (!paper)
        return refuse(paper.error());
    return write([&](const GradeLibraryStore& store) { store.addPaper(*paper); },
                 "已添加纸张 " + paper->name);
}

bool GradeLibraryModel::updatePaper(std::int64_t id, const PaperTexts& texts)
{
    const auto paper = readPaperTexts(texts);
    if (!paper)
        return refuse(paper.error());
    return write([&](const GradeLibraryStore& store) { store.updatePaper(id, *paper); },
                 "已保存纸张 " + paper->name);
}

bool GradeLibraryModel::deletePaper(std::int64_t id)
{
    return write([&](const GradeLibraryStore& store) { store.deletePaper(id); }, "已删除纸张");
}

bool GradeLibraryModel::saveFlute(const FluteTexts& texts)
{
    const auto flute = readFluteTexts(texts);
    if (!flute)
        return refuse(flute.error());
    return write([&](const GradeLibraryStore& store) { store.saveFlute(*flute); },
                 "已保存楞型 " + flute->letter);
}

bool GradeLibraryModel::deleteFlute(const std::string& letter)
{
    return write([&](const GradeLibraryStore& store) { store.deleteFlute(letter); }, "已删除楞型 " + letter);
}

std::optional<LibraryGrade> GradeLibraryModel::readGrade(const std::string& name, const std::string& layers,
                                                         const std::string& share)
{
    LibraryGrade grade;
    grade.name = trim(name);
    if (grade.name.empty()) {
        refuse("材质名称不能为空");
        return std::nullopt;
    }
    const auto choices = readLayerText(layers, namedPapers());
    if (!choices) {
        refuse("材质 " + grade.name + "：" + choices.error());
        return std::nullopt;
    }
    for (const LayerChoice& choice : *choices)
        grade.layers.push_back({choice.paperId, choice.flute});
    const auto materialShare = readMaterialShare(share);
    if (!materialShare) {
        refuse("材质 " + grade.name + "：" + materialShare.error());
        return std::nullopt;
    }
    grade.materialShare = *materialShare;
    return grade;
}

bool GradeLibraryModel::addGrade(const std::string& name, const std::string& layers, const std::string& share)
{
    const auto grade = readGrade(name, layers, share);
    if (!grade)
        return false;
    return write([&](const GradeLibraryStore& store) { store.addGrade(*grade); },
                 "已添加材质 " + grade->name);
}

bool GradeLibraryModel::updateGrade(std::int64_t id, const std::string& name, const std::string& layers,
                                    const std::string& share)
{
    auto grade = readGrade(name, layers, share);
    if (!grade)
        return false;
    grade->id = id;
    return write([&](const GradeLibraryStore& store) { store.updateGrade(*grade); },
                 "已保存材质 " + grade->name);
}

bool GradeLibraryModel::copyGrade(std::int64_t id)
{
    std::vector<std::string> taken;
    std::string name;
    for (const GradeRow& row : m_grades) {
        taken.push_back(row.grade.name);
        if (row.grade.id == id)
            name = row.grade.name;
    }
    if (name.empty())
        return refuse("这个材质已不在材质库中");
    const std::string copy = copyName(name, taken);
    return write([&](const GradeLibraryStore& store) { store.copyGrade(id, copy); }, "已复制为 " + copy);
}

bool GradeLibraryModel::deleteGrade(std::int64_t id)
{
    return write([&](const GradeLibraryStore& store) { store.deleteGrade(id); }, "已删除材质");
}

} // namespace welmora
