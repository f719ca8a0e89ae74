#pragma once

class QApplication;

// Settings that must be in place before the QApplication exists: a private runtime folder. The
// display scale is the desktop's (or the user's QT_SCALE_FACTOR), never overridden.
void prepare_platform_environment();

// For test and benchmark programs, before prepare_platform_environment: Qt's offscreen platform
// (unless another one is chosen) with one 2560 x 1600 screen at the desktop's scale.
void use_offscreen_platform();

// The application's look after it exists: the windows' default font (the embedded interface
// face at 8 points, 11 logical pixels high, the size the window layouts were designed for) and
// the user's locale separators for number texts.
void configure_application(QApplication& app);
