#pragma once

#include "models/heston/model/heston_sweep_record.h"

#include <QJsonValue>
#include <QString>

// The Heston sweep's part of a lesson as a lesson file stores it: a JSON object of named numbers
// and lists.
QJsonValue heston_lesson_json(const HestonLessonSweep& lesson);
// What is wrong with a stored value, or an empty text when heston_lesson_from_json() takes it:
// every field present with its type, whole numbers whole and in range, the grid within 101 x 101
// points and 10001 steps a run, the bins of exactly one table per grid point, each as a table
// would make them.
QString heston_lesson_problem(const QJsonValue& value);
// A value that heston_lesson_problem() accepts.
HestonLessonSweep heston_lesson_from_json(const QJsonValue& value);
