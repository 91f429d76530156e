#pragma once

#include <QString>
#include <functional>

namespace tamvolo {

// The path as it fits into width, by the widths textWidth gives: leading
// directories give way to "/..." one at a time, then the leading part goes,
// and the last component is kept even when it alone is too wide.
// /a/b/c/name -> /.../b/c/name -> /.../c/name -> /.../name -> .../name -> name
QString ShortenPath(const QString& path, int width,
                    const std::function<int(const QString&)>& textWidth);

} // namespace tamvolo
