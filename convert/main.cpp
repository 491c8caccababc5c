// pixmora-convert INPUT OUTPUT: a Pixmora picture to PNG and back.
//
// What the input is comes from its content; what to write comes from the
// output's extension. Every failure is one line on standard error naming the
// file and the reason, with exit status 1 (2 for a wrong command line), and
// leaves no output and no temporary file behind.
#include "convert/picture_input.h"
#include "convert/png_output.h"
#include "convert/replace_file.h"
#include "files/picture_format.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kHelp[] =
    "Usage: pixmora-convert [--scale N] INPUT OUTPUT\n"
    "\n"
    "Converts a Pixmora picture (.s) to a PNG file, or a PNG file to a Pixmora picture.\n"
    "What INPUT is comes from its content; what to write comes from the extension of\n"
    "OUTPUT, .png or .s in any case.\n"
    "\n"
    "  --scale N   write the PNG N times larger (1 to 64), each cell an N by N block\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "A PNG is written 8-bit indexed, 16 by 16 pixels (times the scale), with the\n"
    "picture's palette as its own. PNG has no fourth palette byte, no empty palette\n"
    "and no index beyond its palette: each entry's top byte is dropped, and a picture\n"
    "with no entries, or with cells at or above its palette count, gets one more\n"
    "entry, black, for those cells (they show black, as in the editor). Any other\n"
    "picture comes back from its PNG byte for byte.\n"
    "\n"
    "A PNG to read must be 16 by 16 pixels, every pixel fully opaque, of any colour\n"
    "type and depth. An indexed PNG keeps its palette order; any other gets a palette\n"
    "of its colours in order of first appearance, row by row from the top left. The\n"
    "picture written is the file the editor's Save writes.\n"
    "\n"
    "An existing OUTPUT is replaced only once the new file is complete. On failure one\n"
    "line on standard error says why, OUTPUT is left as it was, and the exit status is\n"
    "1 (2 for a wrong command line).\n";

enum OutputType { kOutputUnknown, kOutputPng, kOutputPicture };

struct Arguments {
    const char* input = nullptr;
    const char* output = nullptr;
    int scale = 0;  // 0 when not given
};

// The extension after the last dot of the last path component.
OutputType OutputTypeOf(const char* path)
{
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    if (!dot || dot == name)
        return kOutputUnknown;
    if (strcasecmp(dot, ".png") == 0)
        return kOutputPng;
    if (strcasecmp(dot, ".s") == 0)
        return kOutputPicture;
    return kOutputUnknown;
}

int UsageError(const char* what, const char* detail)
{
    std::fprintf(stderr, "pixmora-convert: %s%s\nTry 'pixmora-convert --help'.\n", what, detail);
    return 2;
}

// `detail`, when not empty, is the reason's own reason.
int Fail(const char* path, const char* reason, int error = 0, const std::string& detail = std::string())
{
    if (error)
        std::fprintf(stderr, "pixmora-convert: %s: %s: %s\n", path, reason, std::strerror(error));
    else if (!detail.empty())
        std::fprintf(stderr, "pixmora-convert: %s: %s: %s\n", path, reason, detail.c_str());
    else
        std::fprintf(stderr, "pixmora-convert: %s: %s\n", path, reason);
    return 1;
}

bool ParseScale(const char* text, int* scale)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno || end == text || *end || value < 1 || value > kMaxPngScale)
        return false;
    *scale = int(value);
    return true;
}

// What to show instead of converting.
enum Request { kRequestConvert, kRequestHelp, kRequestVersion };

// 0 when the command line is good; else the exit status, the message shown.
// `*request` says whether --help or --version was asked for.
int ParseArguments(int argc, char** argv, Arguments* arguments, Request* request)
{
    std::vector<const char*> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!options || argument[0] != '-' || argument[1] == '\0') {
            files.push_back(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            options = false;
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            *request = kRequestHelp;
            return 0;
        } else if (std::strcmp(argument, "--version") == 0) {
            *request = kRequestVersion;
            return 0;
        } else if (std::strcmp(argument, "--scale") == 0 || std::strncmp(argument, "--scale=", 8) == 0) {
            const char* value = argument[7] == '=' ? argument + 8 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!value)
                return UsageError("--scale needs a number", "");
            if (!ParseScale(value, &arguments->scale))
                return UsageError("--scale takes a number from 1 to 64, not ", value);
        } else {
            return UsageError("unknown option ", argument);
        }
    }
    if (files.size() != 2)
        return UsageError(files.size() < 2 ? "an input and an output file are needed" : "too many files", "");
    arguments->input = files[0];
    arguments->output = files[1];
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    Request request = kRequestConvert;
    if (const int status = ParseArguments(argc, argv, &arguments, &request))
        return status;
    if (request != kRequestConvert) {
        std::fputs(request == kRequestHelp ? kHelp : "pixmora-convert " PIXMORA_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    const OutputType type = OutputTypeOf(arguments.output);
    if (type == kOutputUnknown)
        return Fail(arguments.output, "unknown output type: the name must end in .png or .s");
    if (type == kOutputPicture && arguments.scale != 0)
        return UsageError("--scale is for PNG output only", "");

    PictureData picture;
    int error = 0;
    std::string reason;
    const InputFault fault = ReadPictureFile(arguments.input, &picture, &error, &reason);
    if (fault != kInputFine)
        return Fail(arguments.input, InputFaultText(fault), error, reason);

    std::vector<unsigned char> file;
    if (type == kOutputPng) {
        if (!EncodePng(&picture, arguments.scale ? arguments.scale : 1, &file))
            return Fail(arguments.output, "cannot write: the PNG could not be made");
    } else {
        file.resize(kMaxPictureFileSize);
        file.resize(EncodePicture(picture.palette, picture.paletteCount, picture.cells, file.data()));
    }
    if (const int replaceError = ReplaceFile(arguments.output, file.data(), file.size()))
        return Fail(arguments.output, "cannot write", replaceError);
    return 0;
}
