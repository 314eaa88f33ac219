// The PostgreSQL store's tables, created or brought up to date when an instance
// starts. Migrations run one after another under an advisory lock, so instances
// started together do not race; a database newer than the service is refused.
#pragma once

#include "services/reactions/PgConnection.h"

#include <optional>
#include <string>

namespace reactions {

// The schema version this build writes.
int pgSchemaVersion();

// Nothing on success, else what failed.
std::optional<std::string> migratePgSchema(PgConnection& connection);

} // namespace reactions
