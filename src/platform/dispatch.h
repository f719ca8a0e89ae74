#pragma once

#include <functional>
#include <string>

// Every event handler is entered through dispatch(). An error that escapes the handler (a text
// that is not a number, a floating-point fault, anything else thrown) stops the handler there,
// its message goes to the application's error box, and the program returns to the event loop:
// what was drawn stays. A text that is not a number takes the user, once the error box is
// closed, to the edit box that holds it, its text selected.
void dispatch(const std::function<void()>& handler);

// Shows a message in the application's error box (modal, with an OK button).
void show_error(const std::string& message);

// Replaces the error box, for tests that record the messages instead of showing them.
// An empty function restores the real box.
void set_error_box(std::function<void(const std::string&)> box);
