/*
 * Packs bottom-up four-byte pixels into top-down three-byte frames and writes them to standard
 * output. The output handle is checked first, then captured by the store function, which an
 * ImageWriter calls with each encoded frame. No header or separator is added, so a reader must
 * know the frame size, and the order of the store calls is the order of the frames.
 */
#include "capture/RawFrames.h"

#include "base/SystemError.h"

namespace tovrel {

namespace {

const char* const redirectHint =
    ": pipe it into the program that reads the frames (Parvane.exe ... --out - | ffmpeg -f rawvideo ...) or "
    "redirect it to a file";

} // namespace

bool encodeRawFrame(const Image& image, std::vector<std::uint8_t>& frame, std::string&)
{
    const std::size_t width = static_cast<std::size_t>(image.width);
    const std::size_t height = static_cast<std::size_t>(image.height);
    frame.resize(width * height * 3);
    std::uint8_t* out = frame.data();
    // The image's rows go bottom up: the top row is its last.
    for (std::size_t row = height; row-- > 0;) {
        // In a 2x2 image, row 1 starts at byte 8 and is copied first, then row 0 at byte 0.
        const std::uint8_t* in = image.pixels.data() + row * width * 4;
        for (std::size_t x = 0; x < width; ++x, in += 4, out += 3) {
            // Bytes 0 and 2 trade places, turning blue-green-red into red-green-blue; the fourth
            // byte is dropped.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return true;
}

bool standardOutputForFrames(HANDLE& output, std::string& error)
{
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    // A null or invalid handle is never passed to GetFileType; it counts as unknown and gets the
    // "does not have" message.
    const DWORD type = output == nullptr || output == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN : GetFileType(output);
    if (type == FILE_TYPE_PIPE || type == FILE_TYPE_DISK)
        return true;
    error = std::string("--out - writes the frames to standard output, ") +
            (type == FILE_TYPE_CHAR ? "which is a console or a device here" : "which the program does not have") +
            redirectHint;
    return false;
}

ImageWriter::StoreFunction rawFrameStore(HANDLE output)
{
    return [output](const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
        const std::uint8_t* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            DWORD written = 0;
            const BOOL wrote = WriteFile(output, data, static_cast<DWORD>(left), &written, nullptr);
            if (!wrote || written == 0) {
                // A successful call that wrote nothing sets no error of its own, so a write fault
                // stands in for it; retrying instead could loop forever.
                const DWORD reason = wrote ? ERROR_WRITE_FAULT : GetLastError();
                error = "Cannot write " + path + " to standard output: " +
                        (reason == ERROR_BROKEN_PIPE || reason == ERROR_NO_DATA || reason == ERROR_PIPE_NOT_CONNECTED
                             ? std::string("the program reading it has closed the pipe.")
                             : systemErrorText(reason));
                return false;
            }
            data += written;
            left -= written;
        }
        return true;
    };
}

} // namespace tovrel
