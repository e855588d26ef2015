#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace welmora::cli {

// The program's arguments after its name, as UTF-8. On Windows they are read from the UTF-16 command line:
// main's argv there is in the ANSI code page, in which a Chinese customer or a path under a Chinese user
// name arrives as '?' and the file it names is never found (or another one is written).
std::vector<std::string> commandLineArguments(int argc, char** argv);

// On Windows, standard output and error are switched to binary, so that the JSON and CSV written to a
// pipe or a file are the same bytes as on Linux ("\n", never "\r\n"). Elsewhere nothing to do.
void prepareStandardStreams();

// Writes UTF-8 text to stdout or stderr: the bytes as they are, except to a Windows console, which is
// given the text in UTF-16 so that the Chinese shows whatever the console's code page.
void writeText(std::FILE* stream, const std::string& text);

} // namespace welmora::cli
