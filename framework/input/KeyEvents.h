#pragma once

#include "KeyMessage.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace tovrel {

// The keyboard as the window's key messages tell it, for whatever wants each press as it comes
// rather than once an update step (the polled Keyboard): three rows of 256 bytes, indexed by
// virtual-key code, each byte 255 when set and 0 otherwise.
// - held: from the press to the release.
// - pressed: set at the press; cleared at the release and by clearPressed(), which the reader
//   calls once it has shown the press (a frame drawn).
// - toggled: flipped at every press.
// Auto-repeat presses nothing. Left and right Shift, Ctrl and Alt share the generic codes
// (VK_SHIFT, VK_CONTROL, VK_MENU), as the messages give them; the key stays held until both sides
// are up. Losing the focus releases every key, since its release would go to another window.
// The application's own keys (reserve) never reach the rows.
class KeyEvents {
public:
    enum Row { heldRow, pressedRow, toggledRow, rowCount };
    static constexpr int keyCount = 256;

    // Modifiers that a reserved key goes with, combined with |.
    static constexpr unsigned noModifier = keyModifier::none;
    static constexpr unsigned shiftModifier = keyModifier::shift;
    static constexpr unsigned controlModifier = keyModifier::control;
    static constexpr unsigned altModifier = keyModifier::alt;

    static KeyEvents& instance();

    // Takes the application's own use of `key`: a press of it while at least `modifiers` are held
    // (Esc with any, Enter with Alt) is not recorded. Its release still is, for a key that was
    // pressed before the modifiers and so is held. Taking the same again changes nothing.
    void reserve(std::uint8_t key, unsigned modifiers = noModifier);
    // Takes WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP (Alt, F10 and keys with Alt arrive as
    // the latter) and WM_KILLFOCUS; other messages change nothing.
    void handleMsg(UINT message, WPARAM wParam, LPARAM lParam);
    // Ends the presses shown: the pressed row becomes all 0.
    void clearPressed();
    // Releases every key (held and pressed all 0); the toggles stay.
    void releaseAll();

    // The three rows, one after another: rowCount x keyCount bytes from rows()[0].
    const std::uint8_t* rows() const { return rows_[0]; }
    bool held(std::uint8_t key) const { return rows_[heldRow][key] != 0; }
    bool pressed(std::uint8_t key) const { return rows_[pressedRow][key] != 0; }
    bool toggled(std::uint8_t key) const { return rows_[toggledRow][key] != 0; }
    // Goes up by one at every change of the rows, so that a reader can tell whether they changed
    // since it last looked.
    std::uint32_t revision() const { return revision_; }

private:
    KeyEvents() = default;
    KeyEvents(const KeyEvents&) = delete;
    KeyEvents& operator=(const KeyEvents&) = delete;

    struct Reserved {
        std::uint8_t key;
        unsigned modifiers;
    };

    void press(std::uint8_t key);
    void release(std::uint8_t key);
    bool isReserved(std::uint8_t key) const;
    void clearRow(Row row);

    static constexpr std::uint8_t set = 255;
    std::uint8_t rows_[rowCount][keyCount] = {};
    std::uint32_t revision_ = 0;
    std::vector<Reserved> reserved_;
};

} // namespace tovrel
