#pragma once

#include <QString>

// The one sans face of every window and of the plots' default text. Its font files are
// embedded in the program when the build finds them, so the windows look the same whatever
// fonts the system has; without them the system's own sans face is used.

// Registers the embedded face files with the application's font database. Call once, after the
// application object exists and before the first window is created.
void register_interface_face();

// The family name of the interface face: the embedded face once registered, otherwise the
// system's sans face.
QString interface_face_family();

// The interface face's size in logical pixels: 8 points at 96 pixels per inch.
int interface_face_pixel_size();
