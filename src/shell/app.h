#pragma once

// Creates every window of the program once, hidden, in its fixed order, and points the
// program-wide references at them. The launcher comes first and is the main window.
void create_all_windows();

// Destroys them again, in the reverse order (at the end of the program, and between tests).
void destroy_all_windows();
