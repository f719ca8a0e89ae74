#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

class Form;

// A lesson: the whole of what a user made in the program, kept in a ".quillon" file (JSON,
// UTF-8) and opened again exactly as it was:
//   {"format": "Quillon lesson", "version": 1,
//    "title": "...", "description": "...",          (optional: an example lesson's own)
//    "random_seed": 12345,                          (the program's random source)
//    "windows": {"binomial": {"shown": true, "geometry": [left, top, width, height],
//                             "controls": {...},    (the window's declared state)
//                             "view": {...}},       (a plot window's view)
//                ...},
//    "stacking": ["launcher", "binomial", ...]}     (the shown windows, bottom to top)
// Every program window is in it, shown or not.

inline constexpr int lesson_version = 1;

// The program's windows under the names a lesson gives them (made by create_all_windows).
struct LessonWindow {
    QString key;
    Form* form = nullptr;
    // A window lessons have held only since a later release: a lesson without it hides it.
    bool optional = false;
};
std::vector<LessonWindow> lesson_windows();

// The lesson of the program as it stands.
QJsonObject lesson_document();
// The first problem that keeps `lesson` from being opened ("windows: binomial: controls: sigma:
// 'x' is not a number"), or an empty text. Looks at everything, changes nothing.
QString lesson_problem(const QJsonObject& lesson);
// Opens a lesson that has no problem: sets every window's controls, data, view and place, shows
// the windows it shows and hides the others, and puts the random source where it was.
void apply_lesson(const QJsonObject& lesson);

// Reads a lesson from bytes: the document, or the problem ("it is not JSON: ...", "it ends too
// soon", "it was saved by a newer Quillon ...") in `problem`. An older version is read.
QJsonObject parse_lesson(const QByteArray& bytes, QString& problem);

// Files. Each throws Exception with a text that names the file and the problem; nothing on
// screen changes when opening fails, and a failed save leaves the previous file as it was.
void save_lesson(const QString& path);
void open_lesson(const QString& path);
