/*
 * Forwards to the platform layer, which returns an empty path when the location is unknown.
 */
#include "core/platform/executable_path.h"

#include "core/platform/file_system.h"

namespace talvek {

std::filesystem::path executablePath()
{
    return platform::executablePath();
}

} // namespace talvek
