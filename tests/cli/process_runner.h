/*
 * Runs a command through the shell and hands back its exit code and both output streams as text.
 * The command line is built from quoted words, standard output is read through a pipe until it
 * ends, and standard error goes to a temporary file that is read after the process has finished
 * and then removed.
 */
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace welmora::testing {

struct ProcessResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Single quotes keep the shell from interpreting anything inside; a quote in the text closes them,
// adds an escaped quote and reopens them, so it's becomes 'it'\''s'.
inline std::string shellQuote(const std::string& arg)
{
    std::string quoted = "'";
    for (char c : arg) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Runs the program with the arguments and collects both output streams and the exit code.
inline ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args)
{
    char errPath[] = "/tmp/welmora-cli-err-XXXXXX";
    const int fd = mkstemp(errPath);
    close(fd);
    std::string command = shellQuote(program);
    for (const auto& a : args)
        command += " " + shellQuote(a);
    command += " 2>" + shellQuote(errPath) + " </dev/null";
    ProcessResult result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        result.out.append(buf.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errFile(errPath);
    std::stringstream ss;
    ss << errFile.rdbuf();
    result.err = ss.str();
    std::remove(errPath);
    return result;
}

} // namespace welmora::testing
