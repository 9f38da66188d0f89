/*
 * Registers the compiled-in Qt resources on the first call only, through the one-time
 * initialisation of a function-local static.
 */
#include "ui/common/resource_loader.h"

#include <QtGlobal>

static void initialiseTalvekResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace talvek {

void loadResources()
{
    static const bool loaded = (initialiseTalvekResources(), true);
    (void)loaded;
}

} // namespace talvek
