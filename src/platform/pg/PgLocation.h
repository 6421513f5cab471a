#pragma once
// Database locations that name a PostgreSQL server: "postgresql://..." or
// "postgres://..." connection URIs. Anything else is a file path.

#include <QString>

namespace orlo::pg {

// Whether `location` (surrounding blanks ignored) is a server URI.
bool isServerUri(const QString& location);

// The URI with any password replaced by "***", for messages and logs:
// "postgresql://clinic:secret@host/db" -> "postgresql://clinic:***@host/db",
// and a "password=" query parameter likewise.
QString redactedUri(const QString& uri);

}  // namespace orlo::pg
