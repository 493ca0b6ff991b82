/*
 * Turns key messages into rows of key state. handleMsg() passes them to press(), release() or
 * releaseAll(), and the held row decides what counts: a press needs the key up, a release needs it
 * down. Changes to the rows raise revision_, while messages that alter nothing leave it alone.
 */
#include "KeyEvents.h"

#include "KeyMessage.h"

#include <cstring>

namespace tovrel {

namespace {

// Whether the other side of a generic modifier is still down after one side's release. The
// messages name the generic key for either side, so only the key state tells the sides apart.
bool otherSideHeld(std::uint8_t key)
{
    switch (key) {
    case VK_SHIFT:
        return keyHeldNow(VK_LSHIFT) || keyHeldNow(VK_RSHIFT);
    case VK_CONTROL:
        return keyHeldNow(VK_LCONTROL) || keyHeldNow(VK_RCONTROL);
    case VK_MENU:
        return keyHeldNow(VK_LMENU) || keyHeldNow(VK_RMENU);
    default:
        return false;
    }
}

} // namespace

KeyEvents& KeyEvents::instance()
{
    static KeyEvents keyEvents;
    return keyEvents;
}

void KeyEvents::reserve(std::uint8_t key, unsigned modifiers)
{
    for (const Reserved& entry : reserved_)
        if (entry.key == key && entry.modifiers == modifiers)
            return;
    reserved_.push_back({key, modifiers});
}

void KeyEvents::handleMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::uint8_t key = static_cast<std::uint8_t>(wParam & 0xFF);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!isKeyRepeat(lParam))
            press(key);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        release(key);
        break;
    case WM_KILLFOCUS:
        releaseAll();
        break;
    default:
        break;
    }
}

void KeyEvents::press(std::uint8_t key)
{
    // The second Shift pressed while the first is down stops here, so the toggle flips once for
    // both.
    if (rows_[heldRow][key] != 0 || isReserved(key))
        return;
    rows_[heldRow][key] = set;
    rows_[pressedRow][key] = set;
    // Flips between the two values: 0 ^ 255 = 255, then 255 ^ 255 = 0.
    rows_[toggledRow][key] ^= set;
    ++revision_;
}

void KeyEvents::release(std::uint8_t key)
{
    // A reserved press was never recorded as held, so its release ends here too.
    if (rows_[heldRow][key] == 0 || otherSideHeld(key))
        return;
    rows_[heldRow][key] = 0;
    rows_[pressedRow][key] = 0;
    ++revision_;
}

bool KeyEvents::isReserved(std::uint8_t key) const
{
    const unsigned held = modifiersHeld();
    // Further modifiers do not prevent a match: an entry for Alt also holds with Ctrl and Alt
    // down.
    for (const Reserved& entry : reserved_)
        if (entry.key == key && (held & entry.modifiers) == entry.modifiers)
            return true;
    return false;
}

void KeyEvents::clearPressed()
{
    clearRow(pressedRow);
}

void KeyEvents::releaseAll()
{
    clearRow(heldRow);
    clearRow(pressedRow);
}

void KeyEvents::clearRow(Row row)
{
    static const std::uint8_t none[keyCount] = {};
    // An empty row is left without raising the revision, so readers see no false change.
    if (std::memcmp(rows_[row], none, keyCount) == 0)
        return;
    std::memset(rows_[row], 0, keyCount);
    ++revision_;
}

} // namespace tovrel
