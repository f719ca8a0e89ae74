#pragma once

#include <QJsonObject>
#include <QString>

class QJsonValue;
class TAbstractForm;

// A plot window's view as a lesson keeps it: the world rectangle it shows, the axes the wheel
// zooms, and whether its theory line is shown.
//   {"left": -1, "right": 11, "bottom": 0, "top": 0.2, "zoom_x": true, "zoom_y": true,
//    "theory_line": true}
// ("theory_line" only for a window that has one).
QJsonObject save_view(const TAbstractForm& form);
// What is wrong with a saved view for this window (a missing or non-number end, ends not in
// order, a missing flag), or an empty text.
QString check_view(const TAbstractForm& form, const QJsonValue& view);
// Sets a checked view; the caller repaints.
void apply_view(TAbstractForm& form, const QJsonObject& view);
