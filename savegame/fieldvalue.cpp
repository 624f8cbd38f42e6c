#include "fieldvalue.h"

// lib
#include "integertext.h"

namespace savegame {

std::int32_t parseFieldValue(std::string_view text)
{
    std::string_view rest = text;
    while (rest.starts_with(' '))
        rest.remove_prefix(1);
    if (const auto value = text::parseInteger(rest, {"$", "0x", "0X", "x", "X"}))
        return *value;
    throw ConversionError(text);
}

} // namespace savegame
