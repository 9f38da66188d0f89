/*
 * Forwards to the platform layer's lookup of the running program's path.
 */
#include "executable_path.h"

#include "platform/file_system.h"

namespace talvek {

std::filesystem::path executablePath()
{
    return platform::executablePath();
}

} // namespace talvek
