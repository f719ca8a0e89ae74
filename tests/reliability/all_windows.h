#pragma once

// The whole program's windows for cross-window tests: every window created once, hidden, in the
// program's order, and the checks that a bad input or a fault left the program sound.

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class Form;
class EditBox;

class AllWindows : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// The platform's conversion messages for a text.
std::string not_a_float(const std::string& text);
std::string not_an_int(const std::string& text);

// Texts of every label and edit box of every window that show a NaN or an infinity ("nan",
// "inf", "INF", "-nan", ...), each with the window's caption. `skip` is left out (an edit box
// into which a test typed such a text itself).
std::vector<std::string> non_finite_texts(const EditBox* skip = nullptr);

// What a handler reading a bad text may do to the window's picture.
enum class Picture {
    Any,       // no claim (the handler repaints and draws what it can)
    Unchanged, // the handler stops before drawing anything
    NoInk,     // a repaint that stops before the model draws: none of the model's colour
};

// What it may do to the data the window stores.
enum class Store { Kept, Changes };

// One row of a bad-input tour: a text in an edit box, the action that reads it and the exact
// message it must give ("" when the text is accepted without any message).
struct TourRow {
    const char* box;
    EditBox* edit;
    QString text;
    std::function<void()> act;
    std::string message;
    Picture picture = Picture::Any;
    Store store = Store::Kept;
};

// The window a tour runs on: its picture, a snapshot of what it stores, and the colour of the
// model's own drawing (for Picture::NoInk).
struct TourWindow {
    Form* form;
    std::function<std::string()> stored;
    int model_ink = -1;
};

// For each row: put the text, act, check the one message, the store and the picture, that no
// label shows a non-finite value; then put the old text back, act again, and check that no
// error follows.
void run_tour(const TourWindow& window, const std::vector<TourRow>& rows);

// A compact fingerprint of a block of doubles, bit for bit.
std::string fingerprint(const double* values, std::size_t count);
