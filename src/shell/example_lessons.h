#pragma once

#include <QString>

#include <vector>

class Form;
class QDialog;

// The lessons that come with the program (compiled in, and installed beside it in
// share/quillon/lessons): each names its theme in its "title" and says in its "description"
// what a class sees in it.
struct ExampleLesson {
    QString path; // a resource path, ":/lessons/<file>.quillon"
    QString title;
    QString description;
};
std::vector<ExampleLesson> example_lessons();

// "Example lessons": their titles in a list, the chosen one's description beside it, "Open"
// (or a double click) opens it.
QDialog* show_example_lessons(Form& launcher);
