/*
 * Builds a stamp from a single attribute query by name.
 */
#include "base/FileStamp.h"

#include "base/WideText.h"

namespace tovrel {

FileStamp fileStampOf(const std::string& path)
{
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // The default stamp goes back, so two looks at a missing file compare equal.
    if (GetFileAttributesExW(wideText(path).c_str(), GetFileExInfoStandard, &data) == 0)
        return stamp;
    stamp.present = true;
    stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.written = data.ftLastWriteTime;
    return stamp;
}

} // namespace tovrel
