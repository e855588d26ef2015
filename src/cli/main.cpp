// welmora: the command-line calculator for scripts and batch quoting.
#include "batch_command.h"
#include "calc_command.h"
#include "command_line.h"
#include "core/base/text_utils.h"
#include "customer_command.h"
#include "db_command.h"
#include "dieline_command.h"
#include "fit_command.h"
#include "order_command.h"
#include "quote_command.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kUsage = R"(Welmora 纸箱纸板计算 命令行 / command line

用法 / Usage:
  welmora calc [选项]      按尺寸计算纸板展开尺寸、面积、金额和体积 / compute a box's board blank
  welmora batch IN.csv [--out OUT.csv|OUT.xlsx] [选项]  逐行计算客户的纸箱清单 / quote a list of boxes
  welmora fit --width W --length L --quantity N [选项]  按门幅排开数和修边 / fit a blank on the corrugator widths
  welmora dieline [选项] --out FILE  写出生产用刀线图 DXF/SVG/PDF / write the production dieline
  welmora db create PATH   新建一个空的数据库文件 / make a new empty database file
  welmora db upgrade PATH  把数据库文件升级到当前版本 / bring a database file to the current schema
  welmora db inspect PATH  列出数据库的版本、表、行数和索引 / describe a database file as JSON
  welmora order --db PATH --ids ID1,ID2 [选项]  生成纸板订购单 / make the order sheet of saved records
  welmora export --db PATH --ids ID1,ID2 [--csv OUT.csv] [--xlsx OUT.xlsx]  导出记录表格或 Excel / write the records' CSV table or workbook
  welmora quote --db PATH --ids ID1,ID2 --pdf OUT.pdf [选项]  生成客户报价单 / make the customer quotation
  welmora customer add|list|show|set|merge|import|export [选项]  客户档案和客户价 / customers and their prices
  welmora product add|list|requote [选项]  客户的常用箱 / a customer's repeat boxes
  welmora company show|set --db PATH [选项]  读取或修改报价单上的公司信息 / read or change the seller's profile
  welmora --help           显示本帮助 / show this help

“welmora calc --help” 列出计算的全部选项 / lists every option of the calculation.
“welmora batch --help” 说明批量计算的列和选项 / explains the batch's columns and options.
“welmora fit --help” 说明门幅排版的选项 / lists the options of the width fit.
“welmora dieline --help” 说明刀线图的选项 / explains the dieline's options.
“welmora db --help” 说明数据库命令 / explains the database commands.
“welmora order --help”、“welmora export --help”、“welmora quote --help” 说明订购单、表格和报价单 /
explain the documents; “welmora company --help” 说明公司信息的选项 / lists the profile's options.
)";

void write(std::FILE* stream, const std::string& text)
{
    welmora::cli::writeText(stream, text);
}

// The command's result; none for a command this program does not have.
std::optional<welmora::cli::CommandOutput> runCommand(const std::string& command,
                                                      const std::vector<std::string>& rest)
{
    using namespace welmora::cli;
    if (command == "calc")
        return runCalc(rest);
    if (command == "fit")
        return runFit(rest);
    if (command == "dieline")
        return runDieline(rest);
    if (command == "order")
        return runOrder(rest);
    if (command == "export")
        return runExport(rest);
    if (command == "quote")
        return runQuote(rest);
    if (command == "batch")
        return runBatch(rest);
    if (command == "db")
        return runDb(rest);
    if (command == "customer")
        return runCustomer(rest);
    if (command == "product")
        return runProduct(rest);
    if (command == "company")
        return runCompany(rest);
    return std::nullopt;
}

// An argument as the message shows it: printable ASCII as it is, every other byte as \xHH.
std::string shownBytes(const std::string& text)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        }
    }
    return shown;
}

} // namespace

int main(int argc, char** argv)
{
    welmora::cli::prepareStandardStreams();
    const std::vector<std::string> args = welmora::cli::commandLineArguments(argc, argv);
    if (args.empty()) {
        write(stderr, kUsage);
        return welmora::cli::kExitUsage;
    }
    // Every argument is read as UTF-8 here, once: a text that is not (bytes of another code page, a
    // cut-off character) is refused as a usage error rather than replaced, because it would be printed on
    // an order sheet or a quotation as a name the user never typed. On Windows the arguments arrive as
    // UTF-16 and are always well-formed.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!welmora::isWellFormedUtf8(args[i])) {
            write(stderr, "welmora: 第 " + std::to_string(i + 1) +
                              " 个参数不是有效的 UTF-8 文字 / argument " + std::to_string(i + 1) +
                              " is not valid UTF-8: " + shownBytes(args[i]) + "\n");
            return welmora::cli::kExitUsage;
        }
    }
    const std::string command = args.front();
    if (command == "--help" || command == "-h" || command == "help") {
        write(stdout, kUsage);
        return 0;
    }
    // Whatever a command meets, the program ends with 0, 1 or 2 and a message: never an abort.
    try {
        const auto result = runCommand(command, {args.begin() + 1, args.end()});
        if (!result) {
            write(stderr, "welmora: 未知命令 / unknown command: " + command + "\n");
            return welmora::cli::kExitUsage;
        }
        write(stdout, result->out);
        write(stderr, result->err);
        return result->exitCode;
    } catch (const std::bad_alloc&) {
        write(stderr, "welmora " + command + ": 内存不足 / out of memory\n");
    } catch (const std::exception& e) {
        write(stderr, "welmora " + command + ": 内部错误 / internal error: " + e.what() + "\n");
    } catch (...) {
        write(stderr, "welmora " + command + ": 内部错误 / internal error\n");
    }
    return welmora::cli::kExitMessage;
}
