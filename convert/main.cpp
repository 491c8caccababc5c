// pixmora-convert INPUT OUTPUT: a Pixmora picture to PNG, an icon or a
// palette file, and each of them back.
//
// What the input is comes from its content (from its extension for the
// palette formats that have no signature); what to write comes from the
// output's extension, or is a PNG for a picture and a picture for anything
// else where the output is "-" or something that is not a file. The manual
// (pixmora-convert.1.in) holds the rules. Every failure is one line on standard error naming the file and the
// reason, with exit status 1 (2 for a wrong command line), and leaves no
// output and no temporary file behind, also when a signal ends the program.
#include "convert/icon_output.h"
#include "convert/palette_output.h"
#include "convert/picture_input.h"
#include "convert/png_input.h"
#include "convert/png_output.h"
#include "file_replace/file_replace.h"
#include "files/picture_format.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kHelp[] =
    "Usage: pixmora-convert [--scale N] [--palette FILE] INPUT OUTPUT\n"
    "\n"
    "Converts a Pixmora picture (.s) to a PNG file, a Windows icon or a palette file,\n"
    "and each of them to a picture.\n"
    "What INPUT is comes from its content: a picture, a PNG file (16 by 16), an icon\n"
    "(.ico, its 16 by 16 image) or a palette file, GIMP (.gpl), JASC (.pal), RIFF\n"
    "(.pal), Paint.NET (.txt); .hex and .act files, which have no signature, and .txt\n"
    "files without the paint.net line are known by their extension. A palette file\n"
    "becomes a picture of its colours (1 to 256, opaque), every cell 0.\n"
    "What to write comes from the extension of OUTPUT, in any case: .s, .png, .ico, or\n"
    "the picture's palette as .gpl, .pal (JASC), .txt (Paint.NET), .hex or .act.\n"
    "- stands for standard input or output; where OUTPUT is - or not a file (a device,\n"
    "a FIFO), a picture becomes a PNG and anything else a picture.\n"
    "\n"
    "  --scale N       write the PNG N times larger (1 to 64), each cell an N by N block\n"
    "  --palette FILE  give the picture FILE's palette, in FILE's order, each pixel the\n"
    "                  index of its exact colour; a colour FILE lacks is refused\n"
    "  --help          show this text and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "What each format keeps, which files make pictures, what is refused, and how\n"
    "OUTPUT is put in place: see 'man pixmora-convert'.\n"
    "\n"
    "An existing OUTPUT is replaced only once the new file is complete. On failure one\n"
    "line on standard error says why, OUTPUT is left as it was, and the exit status is\n"
    "1 (2 for a wrong command line).\n";

enum OutputType { kOutputUnknown, kOutputPng, kOutputPicture, kOutputIcon, kOutputPalette };

struct Arguments {
    const char* input = nullptr;
    const char* output = nullptr;
    const char* palette = nullptr;  // --palette's file; null when not given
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
    if (strcasecmp(dot, ".ico") == 0)
        return kOutputIcon;
    if (PaletteKindOfOutputName(path) != kPaletteNone)
        return kOutputPalette;
    return kOutputUnknown;
}

int UsageError(const char* what, const char* detail)
{
    std::fprintf(stderr, "pixmora-convert: %s%s (try 'pixmora-convert --help')\n", what, detail);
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
        } else if (std::strcmp(argument, "--palette") == 0 || std::strncmp(argument, "--palette=", 10) == 0) {
            arguments->palette = argument[9] == '=' ? argument + 10 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!arguments->palette || !*arguments->palette)
                return UsageError("--palette needs a file", "");
        } else {
            return UsageError("unknown option ", argument);
        }
    }
    if (files.size() != 2)
        return UsageError(files.size() < 2 ? "an input and an output file are needed" : "too many files", "");
    arguments->input = files[0];
    arguments->output = files[1];
    if (arguments->palette && IsStandardStream(arguments->palette) && IsStandardStream(arguments->input))
        return UsageError("standard input cannot be both INPUT and the --palette file", "");
    return 0;
}

// What to write where the output's name says nothing: the type of the
// name of the file it leads to (/dev/stdout redirected to x.png), or
// kOutputUnknown with `*stream` set for standard output and for what is not
// a file (a device, a FIFO, a pipe behind /dev/stdout).
OutputType OutputTypeBehind(const char* path, bool* stream)
{
    *stream = IsStandardStream(path);
    if (*stream)
        return kOutputUnknown;
    const int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0)
        return kOutputUnknown;
    struct stat info;
    std::string final;
    OutputType type = kOutputUnknown;
    if (fstat(fd, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        *stream = true;
    else if (FinalPathOf(fd, &final))
        type = OutputTypeOf(final.c_str());
    close(fd);
    return type;
}

// Gives `*picture` the palette of `source`, each cell the first entry of
// the colour it shows; false with `*reason` naming the first pixel whose
// colour the palette lacks, and the colour.
bool TakePalette(const PictureData* source, PictureData* picture, std::string* reason)
{
    PictureData mapped = *source;
    for (int cell = 0; cell < kPictureCells; ++cell) {
        unsigned char rgb[3];
        PictureCellColour(picture, cell, rgb);
        int index = 0;
        while (index < source->paletteCount && std::memcmp(&source->palette[4 * index], rgb, 3) != 0)
            ++index;
        if (index == source->paletteCount) {
            char colour[16];
            std::snprintf(colour, sizeof colour, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
            *reason = FirstPixelText(cell) + ", " + colour;
            return false;
        }
        mapped.cells[cell] = static_cast<unsigned char>(index);
    }
    *picture = mapped;
    return true;
}

// A signal that ends the program takes the temporary file with it; the
// signal then ends the program as it would have.
void OnEndingSignal(int signal)
{
    RemoveUnfinishedFile();
    raise(signal);
}

void HandleEndingSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous;
        // A signal ignored by whoever started the program stays ignored.
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = OnEndingSignal;
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    // A file-size limit makes a write fail, which is reported, rather than
    // end the program with no word and the temporary file left.
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv)
{
    HandleEndingSignals();
    Arguments arguments;
    Request request = kRequestConvert;
    if (const int status = ParseArguments(argc, argv, &arguments, &request))
        return status;
    if (request != kRequestConvert) {
        std::fputs(request == kRequestHelp ? kHelp : "pixmora-convert " PIXMORA_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    OutputType type = OutputTypeOf(arguments.output);
    bool stream = false;
    if (type == kOutputUnknown)
        type = OutputTypeBehind(arguments.output, &stream);
    if (type == kOutputUnknown && !stream)
        return Fail(arguments.output,
                    "unknown output type: the name must end in .png, .s, .ico, .gpl, .pal, .txt, .hex or .act");

    PictureData picture;
    int error = 0;
    std::string reason;
    InputKind kind = kInputPicture;
    const InputFault fault = ReadPictureFile(arguments.input, &picture, &kind, &error, &reason);
    if (fault != kInputFine)
        return Fail(arguments.input, InputFaultText(fault), error, reason);
    if (arguments.palette) {
        PictureData palette;
        InputKind paletteKind = kInputPalette;
        const InputFault paletteFault = ReadPictureFile(arguments.palette, &palette, &paletteKind, &error, &reason);
        if (paletteFault != kInputFine)
            return Fail(arguments.palette, InputFaultText(paletteFault), error, reason);
        if (!TakePalette(&palette, &picture, &reason)) {
            const std::string what = std::string(InputFaultText(kInputNotInPalette)) + " of " + arguments.palette;
            return Fail(arguments.input, what.c_str(), 0, reason);
        }
    }
    if (stream)
        type = kind == kInputPicture ? kOutputPng : kOutputPicture;
    if (type != kOutputPng && arguments.scale != 0)
        return UsageError("--scale is for PNG output only", "");

    std::vector<unsigned char> file;
    if (type == kOutputPng) {
        if (!EncodePng(&picture, arguments.scale ? arguments.scale : 1, &file))
            return Fail(arguments.output, "cannot write: the PNG could not be made");
    } else if (type == kOutputIcon) {
        if (!EncodeIcon(&picture, &file))
            return Fail(arguments.output, "cannot write: the icon could not be made");
    } else if (type == kOutputPalette) {
        const std::string name = PaletteNameOf(arguments.output);
        if (!EncodePalette(&picture, PaletteKindOfOutputName(arguments.output), name, &file))
            return Fail(arguments.output, "cannot write: the picture has no palette entries, and a palette file needs one");
    } else {
        file.resize(kMaxPictureFileSize);
        file.resize(EncodePicture(picture.palette, picture.paletteCount, picture.cells, file.data()));
    }
    const int writeError = IsStandardStream(arguments.output) ? WriteAllBytes(STDOUT_FILENO, file.data(), file.size())
                                                              : PutFileBytes(arguments.output, file.data(), file.size());
    if (writeError)
        return Fail(arguments.output, "cannot write", writeError);
    return 0;
}
