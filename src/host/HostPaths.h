#pragma once

#include <QString>
#include <QStringList>

namespace tw::host {

// The standard folders the application uses and the one way paths are put together.
// Cheap and side-effect free, so these are plain synchronous calls usable from any thread.
class HostPaths {
public:
    // The per-user data folder of the bundle identifier "com.tarnwick.app"
    // (on Linux $XDG_DATA_HOME/com.tarnwick.app). Not created here.
    static QString appDataFolder();
    // The user's Documents folder; empty when the system names none.
    static QString documentsFolder();
    static QString homeFolder();

    // The pieces joined with "/": empty pieces are skipped and no doubled "/" appears where
    // one piece ends and the next begins. Nothing else is normalised ("..", "." stay).
    static QString join(const QStringList &pieces);
    template <typename... Pieces> static QString join(const QString &first, const Pieces &...rest)
    {
        return join(QStringList { first, QString(rest)... });
    }
};

} // namespace tw::host
