#pragma once

#include "core/box/dieline.h"

#include <QSizeF>

class QPainter;

namespace welmora {

// The production dieline on screen: fitted into `size` with a margin, the cut outline solid, the creases
// dashed in green, the blank's width and height as dimension lines, and a caption with the rule lengths
// and the die cost estimate (`dieCost` in ¥).
void paintDieline(QPainter& painter, QSizeF size, const Dieline& dieline, double dieCost, double s);

} // namespace welmora
