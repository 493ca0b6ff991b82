// stb_vorbis's decoder (Debian's libstb-dev), compiled once here as it is written: the build
// compiles this file without warnings (framework/audio/CMakeLists.txt), since they are not this
// project's to mend.
#include <stb/stb_vorbis.h>
