#pragma once

#include "core/base/expected.h"
#include "core/board/board_grade.h"
#include "core/board/flute_table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// What the grade library screen reads from its tables' cells: a paper's four texts, a flute's three, a
// grade's layers written with the library's paper names. Numbers are read as a user types them
// (full-width digits of a Chinese input method too); each message names the field at fault, in Chinese.

struct PaperTexts
{
    std::string name;
    std::string grammage;
    std::string pricePerTon;
    std::string ringCrushN; // may be blank
};

// A paper with a price, or the message: the name and grammage and price must be given, the ring crush
// may be blank; the numbers follow validatePaper's ranges.
Expected<Paper> readPaperTexts(const PaperTexts& texts);

struct FluteTexts
{
    std::string letter;
    std::string takeUpFactor;
    std::string caliperMm;
};

Expected<Flute> readFluteTexts(const FluteTexts& texts);

// A paper of the library as a layer text names it.
struct NamedPaper
{
    std::int64_t id = 0;
    std::string name;
};

struct LayerChoice
{
    std::int64_t paperId = 0;
    std::string flute; // "" for a flat layer
};

// "K250/瓦楞140(C)/K250": the layers outside to inside separated by "/", each a paper's name as the
// library has it, a flute layer with its letter in brackets after the name ("(C)" or "（C）"; a lower
// case letter reads as upper case). Full-width "／" separates too. Gives the papers by id, or the message
// naming the layer at fault ("第2层：材质库中没有纸张 …"), or that there is no flute layer, or that flat
// and flute layers do not alternate. The other grade rules (the number of layers, the flute in the
// table) are the grade model's, checked when the grade is saved.
Expected<std::vector<LayerChoice>> readLayerText(std::string_view text,
                                                 const std::vector<NamedPaper>& papers);

// The text readLayerText reads for a grade's layers.
std::string layerText(const std::vector<LayerChoice>& layers, const std::vector<NamedPaper>& papers);

// A material share typed as a fraction ("0.65") or a percentage ("65%", "65％"), or the message.
Expected<double> readMaterialShare(std::string_view text);

// A name for a copy that no name in `taken` has: "K=A 三层C 副本", then "… 副本2", "… 副本3" ….
std::string copyName(const std::string& name, const std::vector<std::string>& taken);

} // namespace welmora
