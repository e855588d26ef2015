#pragma once

#include "calc_command.h"

#include <string>
#include <vector>

namespace welmora::cli {

// `welmora customer add|list|show|set|merge|import|export` and `welmora product add|list|requote`: the
// customers, their prices and products in a database file, with the rules and messages of the customer
// screen, JSON out. Exit 0 done, 1 a message for the user (no such customer, a name taken, a file that
// cannot be read), 2 a usage error.
CommandOutput runCustomer(const std::vector<std::string>& args);
CommandOutput runProduct(const std::vector<std::string>& args);
std::string customerHelp();
std::string productHelp();

} // namespace welmora::cli
