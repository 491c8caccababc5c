// Turns the program's resource script and the icons it names into the C++
// tables that platform/core serves (core/resources.h):
//     pixmora_rc_table app/pixmora.rc generated/resources.cpp
// Menu texts become code page 932, the program's ANSI code page; icon images
// are copied byte for byte and numbered as the resource compiler numbers
// them. A script or icon the tool cannot serve faithfully stops the build
// with a message, and no table is left behind.

#include "ico_file.h"
#include "rc_script.h"

#include "iconv_text.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

struct Icon {
    const RcIcon* declaration;
    std::vector<IcoImage> images;
    unsigned firstImageId;
};

// Octal escapes stop after three digits, so no byte can run into the next.
std::string CLiteral(const std::string& bytes)
{
    std::string literal = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"' && c != '?') {
            literal += char(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            literal += escape;
        }
    }
    return literal + "\"";
}

// The UTF-8 text as a reader of the generated file wants to see it.
std::string Readable(const std::string& utf8)
{
    std::string shown;
    for (char c : utf8)
        shown += c == '\t' ? std::string("\\t") : (unsigned char)c < 0x20 ? std::string("\\?") : std::string(1, c);
    return shown;
}

std::string FlagNames(unsigned flags)
{
    static const struct {
        unsigned flag;
        const char* name;
    } names[] = {{kMenuPopup, "MF_POPUP"},         {kMenuGrayed, "MF_GRAYED"}, {kMenuDisabled, "MF_DISABLED"},
                 {kMenuSeparator, "MF_SEPARATOR"}, {kMenuEnd, "MF_END"}};
    std::string result;
    for (const auto& name : names)
        if (flags & name.flag)
            result += (result.empty() ? "" : " | ") + std::string(name.name);
    return result.empty() ? "MF_STRING" : result;
}

std::string Hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

std::string Suffix(unsigned id, unsigned language)
{
    char text[24];
    std::snprintf(text, sizeof text, "%u_%04X", id, language);
    return text;
}

bool WriteMenus(const RcScript& script, const std::string& name, std::ostream& out, std::string* error)
{
    for (const RcMenu& menu : script.menus) {
        out << "const ResourceMenuItem kMenu" << Suffix(menu.id, menu.language) << "[] = {\n";
        for (const RcMenuItem& item : menu.items) {
            std::string text = "nullptr";
            if (!(item.flags & kMenuSeparator)) {
                std::string ansi;
                if (ConvertText("UTF-8", "CP932", item.text, &ansi) != TextConversion::Whole) {
                    *error = name + ":" + std::to_string(item.line) + ": the text \"" + Readable(item.text) +
                             "\" has no code page 932 encoding";
                    return false;
                }
                text = CLiteral(ansi);
            }
            out << "    {" << text << ", " << item.id << ", " << FlagNames(item.flags) << "},";
            if (!(item.flags & kMenuSeparator))
                out << "  // \"" << Readable(item.text) << "\"";  // a closing '\\' would join the next line
            out << "\n";
        }
        out << "};\n\n";
    }
    return true;
}

void WriteIcons(const std::vector<Icon>& icons, std::ostream& out)
{
    for (const Icon& icon : icons) {
        const std::string suffix = Suffix(icon.declaration->id, icon.declaration->language);
        for (size_t i = 0; i < icon.images.size(); ++i) {
            const std::vector<uint8_t>& data = icon.images[i].data;
            out << "const BYTE kIcon" << suffix << "Image" << i + 1 << "[" << data.size() << "] = {";
            for (size_t at = 0; at < data.size(); ++at)
                out << (at % 16 == 0 ? "\n    " : " ") << unsigned(data[at]) << ",";
            out << "\n};\n\n";
        }
        out << "const ResourceIconImage kIcon" << suffix << "Images[] = {\n";
        for (size_t i = 0; i < icon.images.size(); ++i) {
            const IcoImage& image = icon.images[i];
            out << "    {" << image.width << ", " << image.height << ", " << image.bitCount << ", kIcon" << suffix
                << "Image" << i + 1 << ", " << image.data.size() << "},\n";
        }
        out << "};\n\nconst WORD kIcon" << suffix << "ImageIds[] = {";
        for (size_t i = 0; i < icon.images.size(); ++i)
            out << (i ? ", " : "") << icon.firstImageId + i;
        out << "};\n\n";
    }
}

void WriteDirectories(const RcScript& script, const std::vector<Icon>& icons, std::ostream& out)
{
    // An array cannot be empty, so a script without menus or icons still
    // defines one unused element.
    out << "const ResourceMenu g_resourceMenus[" << (script.menus.empty() ? "1" : "") << "] = {\n";
    for (const RcMenu& menu : script.menus)
        out << "    {" << menu.id << ", " << Hex4(menu.language) << ", {kMenu" << Suffix(menu.id, menu.language)
            << ", " << menu.items.size() << "}},\n";
    out << "};\nconst int g_resourceMenuCount = " << script.menus.size() << ";\n\n";
    out << "const ResourceIconGroup g_resourceIconGroups[" << (icons.empty() ? "1" : "") << "] = {\n";
    for (const Icon& icon : icons) {
        const std::string suffix = Suffix(icon.declaration->id, icon.declaration->language);
        out << "    {" << icon.declaration->id << ", " << Hex4(icon.declaration->language) << ", {kIcon" << suffix
            << "Images, " << icon.images.size() << "}, kIcon" << suffix << "ImageIds},\n";
    }
    out << "};\nconst int g_resourceIconGroupCount = " << icons.size() << ";\n";
}

bool ReadText(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An icon's file is found beside the script, as the resource compiler finds it.
std::string BesideScript(const std::string& script, const std::string& file)
{
    if (!file.empty() && file[0] == '/')
        return file;
    const size_t slash = script.find_last_of('/');
    return slash == std::string::npos ? file : script.substr(0, slash + 1) + file;
}

bool Generate(const std::string& scriptPath, std::string* generated, std::string* error)
{
    std::string text;
    if (!ReadText(scriptPath, &text)) {
        *error = scriptPath + ": cannot be read";
        return false;
    }
    RcScript script;
    if (!ParseRcScript(text, scriptPath, &script, error))
        return false;
    std::vector<Icon> icons;
    unsigned nextImageId = 1;
    for (const RcIcon& declaration : script.icons) {
        Icon icon{&declaration, {}, nextImageId};
        std::string reason;
        if (!ReadIcoFile(BesideScript(scriptPath, declaration.file), &icon.images, &reason)) {
            *error = scriptPath + ":" + std::to_string(declaration.line) + ": icon " +
                     std::to_string(declaration.id) + ": " + reason;
            return false;
        }
        nextImageId += unsigned(icon.images.size());
        if (nextImageId > 0x10000) {
            *error = scriptPath + ":" + std::to_string(declaration.line) + ": too many icon images";
            return false;
        }
        icons.push_back(std::move(icon));
    }

    std::ostringstream out;
    out << "// Generated by pixmora_rc_table from " << BaseName(scriptPath) << "; edit the script, not this file.\n"
        << "#include \"core/resources.h\"\n\nnamespace {\n\n";
    if (!WriteMenus(script, scriptPath, out, error))
        return false;
    WriteIcons(icons, out);
    out << "} // namespace\n\n";
    WriteDirectories(script, icons, out);
    *generated = out.str();
    return true;
}

bool WriteFileReplacing(const std::string& path, const std::string& contents)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << contents;
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SCRIPT.rc OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    std::string generated, error;
    if (!Generate(argv[1], &generated, &error)) {
        // A table from an earlier run would no longer match the script.
        std::remove(argv[2]);
        std::fprintf(stderr, "%s: error: %s\n", BaseName(argv[0]).c_str(), error.c_str());
        return 1;
    }
    if (!WriteFileReplacing(argv[2], generated)) {
        std::fprintf(stderr, "%s: error: cannot write %s\n", BaseName(argv[0]).c_str(), argv[2]);
        return 1;
    }
    return 0;
}
