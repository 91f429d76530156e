#pragma once

#include <QString>
#include <functional>

class QObject;

namespace tamvolo {

// Hands a link (a web address, a "mailto:" link) to the user's default
// program through xdg-open and returns at once: an opener that stays in the
// foreground must not hold up the window. onFailure runs when no opener
// could be started (before this returns), or later, from the event loop,
// when the opener ends reporting failure, and then only while context still
// exists. An opener still running is taken to have handed the link on.
void OpenLink(const QString& link, const QObject* context, std::function<void()> onFailure);

} // namespace tamvolo
