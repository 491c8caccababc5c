#include "text.h"

#include "iconv_text.h"

#include <gtest/gtest.h>

std::string Cp932(const std::string& utf8)
{
    std::string encoded;
    if (ConvertText("UTF-8", "CP932", utf8, &encoded) != TextConversion::Whole) {
        ADD_FAILURE() << "no CP932 encoding for \"" << utf8 << "\"";
        return {};
    }
    return encoded;
}
