/*
 * Shortens a path for a label by hiding leading directories behind "/..." until textWidth says it
 * fits, then trying ".../name" and at last the bare name.
 */
#include "PathLabel.h"

#include <QStringList>

namespace tamvolo {

QString ShortenPath(const QString& path, int width,
                    const std::function<int(const QString&)>& textWidth) {
    if (textWidth(path) <= width)
        return path;
    const qsizetype lastSlash = path.lastIndexOf(QLatin1Char('/'));
    if (lastSlash < 0 || lastSlash == path.size() - 1)
        return path; // the root, or a bare name: nothing to take away
    const QString name = path.mid(lastSlash + 1);
    // Skipping empty parts drops the leading slash and any doubled ones.
    const QStringList dirs = path.left(lastSlash).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // cut counts the directories hidden: for /a/b/name, cut 1 gives /.../b/name and cut 2 gives
    // /.../name.
    for (qsizetype cut = 1; cut <= dirs.size(); ++cut) {
        QString candidate = QStringLiteral("/...");
        for (qsizetype i = cut; i < dirs.size(); ++i)
            candidate += QLatin1Char('/') + dirs[i];
        candidate += QLatin1Char('/') + name;
        if (textWidth(candidate) <= width)
            return candidate;
    }
    if (!dirs.isEmpty()) {
        const QString dotted = QStringLiteral(".../") + name;
        if (textWidth(dotted) <= width)
            return dotted;
    }
    return name;
}

} // namespace tamvolo
