#pragma once

#include "calc_command.h"

#include <string>
#include <vector>

namespace welmora::cli {

// `welmora quote --db PATH --ids ID1,ID2 [--customer 名称] --pdf OUT.pdf [--png OUT.png] [--text]`: the
// customer quotation of these saved calculations, built by the same core function as the history
// page's "生成报价单" with the company profile stored in the database file, written as an A4 PDF (and
// the picture for chat) through the sheet renderer module, kept in the quotation history, and printed as
// JSON. Each run is given a new quotation number, unique in the database.
CommandOutput runQuote(const std::vector<std::string>& args);
std::string quoteHelp();

// `welmora company show --db PATH` prints the seller's company profile stored in the database file (the
// one the window "公司信息" edits and every quotation prints) as JSON; `welmora company set --db PATH
// [--name …] [--address …] …` changes the fields given, keeps the others, and prints the result.
CommandOutput runCompany(const std::vector<std::string>& args);
std::string companyHelp();

} // namespace welmora::cli
