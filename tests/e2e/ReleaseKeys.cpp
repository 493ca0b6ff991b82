// Lets go of the keys that the end-to-end tests press, in Wine's own record of the keyboard.
//
// A test holds Esc or Alt+F4 until the program has closed its window; the key then comes up while
// no window of Wine's has the focus, and Wine goes on taking it for held, so that the next program
// on the display would start with Esc or Alt down. Key-up input sent from here sets it right.

#include <windows.h>

int main()
{
    const WORD keys[] = {VK_ESCAPE, VK_RETURN, VK_MENU, VK_LMENU, VK_F4};
    INPUT inputs[sizeof keys / sizeof keys[0]] = {};
    for (UINT i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    const UINT count = sizeof inputs / sizeof inputs[0];
    return SendInput(count, inputs, sizeof(INPUT)) == count ? 0 : 1;
}
