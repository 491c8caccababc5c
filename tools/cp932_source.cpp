// Writes a program source with its narrow literals in code page 932
// (source_literals.h), for the web build, whose compiler has no execution
// character set of code page 932:
//     pixmora_cp932_source app/commands.cpp build-web/cp932/app/commands.cpp
// A #line directive names the original, so diagnostics and __FILE__ point at
// the file a person edits. A literal that cannot be carried stops the build
// with the original's name and line, and no output is left behind.

#include "source_literals.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The path as a string literal of a #line directive.
std::string Quoted(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pixmora_cp932_source INPUT OUTPUT\n");
        return 2;
    }
    const std::string input = argv[1];
    const std::string target = argv[2];
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    std::string reencoded;
    int line = 0;
    std::string error;
    if (!ReencodeLiterals(source, &reencoded, &line, &error)) {
        std::fprintf(stderr, "%s:%d: error: %s\n", input.c_str(), line, error.c_str());
        return 1;
    }

    const std::string partial = target + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out << "#line 1 " << Quoted(input) << "\n" << reencoded;
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", partial.c_str());
            std::remove(partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot be written\n", target.c_str());
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}
