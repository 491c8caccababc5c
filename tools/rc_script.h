// Reading a resource script: the menus and icons it declares.
//
// The reader takes the part of the resource-script language that the
// program's script uses and refuses everything else with the line it stopped
// at, so that the Linux build never serves a table that differs from what the
// Windows resource compiler makes of the same script:
//   #pragma code_page(65001)            (required before the first text)
//   LANGUAGE primary, sub               (sets the language of what follows)
//   id ICON [memory flags] "file.ico"
//   id MENU [memory flags] [LANGUAGE primary, sub] BEGIN ... END
//     POPUP "text" [, GRAYED | INACTIVE ...] BEGIN ... END
//     MENUITEM "text", id [, GRAYED | INACTIVE ...]
//     MENUITEM SEPARATOR
// with // and /* */ comments, { } for BEGIN and END, and numbers in decimal
// or 0x hexadecimal. Ids are numeric. Texts keep their UTF-8 with the
// escapes \t \n \r \a \\ \" and "" resolved.
#ifndef PIXMORA_TOOLS_RC_SCRIPT_H
#define PIXMORA_TOOLS_RC_SCRIPT_H

#include <string>
#include <vector>

// The menu flags as a menu resource stores them.
enum : unsigned {
    kMenuGrayed = 0x0001,
    kMenuDisabled = 0x0002,
    kMenuPopup = 0x0010,
    kMenuEnd = 0x0080,
    kMenuSeparator = 0x0800,
};

// The language a script's resources have before any LANGUAGE statement, as
// the resource compilers assume without an option: English (United States).
constexpr unsigned kDefaultLanguage = 0x0409;

// One entry of a menu, in resource order: a popup is followed by its own
// entries and kMenuEnd marks the last entry of each level.
struct RcMenuItem {
    std::string text;  // UTF-8; empty for a separator
    unsigned id;       // 0 for popups and separators
    unsigned flags;
    int line;          // where the entry is written
};

struct RcMenu {
    unsigned id;
    unsigned language;
    std::vector<RcMenuItem> items;
};

struct RcIcon {
    unsigned id;
    unsigned language;
    std::string file;  // as written in the script
    int line;
};

struct RcScript {
    std::vector<RcMenu> menus;
    std::vector<RcIcon> icons;
};

// Parses the script `text`; `name` starts every message. False with a
// message "name:line: reason" in `error` when the script is malformed or
// uses what the reader does not take.
bool ParseRcScript(const std::string& text, const std::string& name, RcScript* script, std::string* error);

#endif
