/*
 * Binds the three references top to bottom, calling each instance() in turn.
 */
#include "Input.h"

namespace tovrel {

Mouse& mouse = Mouse::instance();
Keyboard& keyboard = Keyboard::instance();
KeyEvents& keyEvents = KeyEvents::instance();

} // namespace tovrel
