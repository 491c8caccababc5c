// The open dialog's words for a name it refuses.
#include "open_refusal.h"

#include <glib.h>

namespace {

const char kFileNotFound[] = "ファイルが見つかりません。\nファイル名を確認して再実行してください。";
const char kPathNotFound[] = "パスが存在しません。\nパスを確認して再実行してください。";
const char kNameNotCarried[] =
    "このプログラムで使えない文字がパスに含まれています。\nファイルやフォルダーの名前を確認してください。";

std::string Displayed(gchar* text)
{
    const std::string copy = text ? text : "";
    g_free(text);
    return copy;
}

}  // namespace

// The display names show a name that is not UTF-8 with its stray bytes
// replaced, rather than not at all.
std::string GtkOpenRefusalText(HostRefusal refusal, const std::string& pathUtf8)
{
    switch (refusal) {
    case HostRefusal::NotInCodePage:
        return Displayed(g_filename_display_name(pathUtf8.c_str())) + "\n" + kNameNotCarried;
    case HostRefusal::NoFolder:
        return Displayed(g_filename_display_name(pathUtf8.c_str())) + "\n" + kPathNotFound;
    case HostRefusal::NoFile:
    case HostRefusal::None:
        break;
    }
    return Displayed(g_filename_display_basename(pathUtf8.c_str())) + "\n" + kFileNotFound;
}
