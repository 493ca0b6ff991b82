/*
 * Both removers cut the length that byteOrderMarkLength() finds.
 */
#include "base/ByteOrderMark.h"

namespace tovrel {

std::size_t byteOrderMarkLength(const std::string& text)
{
    // compare() stops at the text's end, so shorter text gives 0.
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

void dropByteOrderMark(std::string& text)
{
    text.erase(0, byteOrderMarkLength(text));
}

std::string withoutByteOrderMark(const std::string& text)
{
    return text.substr(byteOrderMarkLength(text));
}

} // namespace tovrel
