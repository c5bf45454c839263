#pragma once

#include "gui/lists/list_holders.h"

#include <QString>

namespace orvane::gui {

class Workspace;

// The walk over the frame's open windows (in creation order, hidden ones included) that finds which
// of them hold the list file `target`. Paths are compared as whole texts, exactly and
// case-sensitively. With `bringToFront` every matching list viewer is activated in turn, so the last
// one ends in front. Every window is visited; nothing is cached, every command asks again.
ListHolders findOpenList(Workspace& workspace, const QString& target, bool bringToFront);

} // namespace orvane::gui
