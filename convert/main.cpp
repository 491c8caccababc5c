// pixmora-convert INPUT OUTPUT: a Pixmora picture to PNG and back.
//
// What the input is comes from its content; what to write comes from the
// output's extension, or is the other kind where the output is "-" or
// something that is not a file. The manual (pixmora-convert.1.in) holds the
// rules. Every failure is one line on standard error naming the file and the
// reason, with exit status 1 (2 for a wrong command line), and leaves no
// output and no temporary file behind, also when a signal ends the program.
#include "file_replace/file_replace.h"
#include "convert/picture_input.h"
#include "convert/png_output.h"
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
    "Usage: pixmora-convert [--scale N] INPUT OUTPUT\n"
    "\n"
    "Converts a Pixmora picture (.s) to a PNG file, or a PNG file to a Pixmora picture.\n"
    "What INPUT is comes from its content; what to write comes from the extension of\n"
    "OUTPUT, .png or .s in any case. - stands for standard input or output; where\n"
    "OUTPUT is - or not a file (a device, a FIFO), a PNG becomes a picture and a\n"
    "picture a PNG.\n"
    "\n"
    "  --scale N   write the PNG N times larger (1 to 64), each cell an N by N block\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "What a PNG keeps of a picture, which PNG files make pictures, and how OUTPUT is\n"
    "put in place: see 'man pixmora-convert'.\n"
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
        return Fail(arguments.output, "unknown output type: the name must end in .png or .s");

    PictureData picture;
    int error = 0;
    std::string reason;
    bool png = false;
    const InputFault fault = ReadPictureFile(arguments.input, &picture, &png, &error, &reason);
    if (fault != kInputFine)
        return Fail(arguments.input, InputFaultText(fault), error, reason);
    if (stream)
        type = png ? kOutputPicture : kOutputPng;
    if (type == kOutputPicture && arguments.scale != 0)
        return UsageError("--scale is for PNG output only", "");

    std::vector<unsigned char> file;
    if (type == kOutputPng) {
        if (!EncodePng(&picture, arguments.scale ? arguments.scale : 1, &file))
            return Fail(arguments.output, "cannot write: the PNG could not be made");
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
