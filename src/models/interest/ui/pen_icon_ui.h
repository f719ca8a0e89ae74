#pragma once

#include <QIcon>

// A pen drawn with QPainter for the button that draws the Hull-White level by hand: a pencil
// lying from the lower left (its tip) to the upper right, with a short stroke under the tip. It
// is painted for every usual device pixel ratio from 1 to 4, 16 logical pixels square, so it is
// drawn in the screen's own pixels rather than stretched; the disabled button shows it in grey.
QIcon pen_icon();
