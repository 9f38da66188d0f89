#pragma once

#include "core/tables/table_set.h"

namespace talvek {

// The keys and bytes of the record kinds written in code, which a definition file may not take.
[[nodiscard]] const tables::Reserved &reservedForHandWrittenKinds();

} // namespace talvek
