#include "Input.h"

namespace tovrel {

Mouse& mouse = Mouse::instance();
Keyboard& keyboard = Keyboard::instance();

} // namespace tovrel
