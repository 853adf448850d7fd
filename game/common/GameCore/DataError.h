// DataError.h — the error every loader of the data core throws for bad content: a stage set that
// does not parse, a file that does not decrypt, malformed XML, a duplicate or missing text key,
// a failed database statement. The message names the file (and stage, row, column, key or SQL
// statement where that applies) so that the author can find the fault.
//
// Missing or unreadable resource files throw Engine::ResourceError instead (platform layer).
#pragma once

#include <stdexcept>

namespace GameCore {

// Bad data in a packaged file, an authored source or the player database.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace GameCore
