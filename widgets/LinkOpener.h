#pragma once

#include <QString>

namespace tamvolo {

// Hands a link (a web address, a "mailto:" link) to the user's default
// program through xdg-open. True once the link was handed on; false when no
// opener could be started or it reported failure. Waits at most about five
// seconds, repainting meanwhile: an opener still running by then has handed
// the link to a program that keeps running, which counts as success.
bool OpenLink(const QString& link);

} // namespace tamvolo
