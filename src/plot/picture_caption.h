#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class Form;

// A saved or copied picture of a plot carries a caption strip below the plot: the window's name,
// every parameter on its panel as "name = value" and the theory line's text, in the plot's
// colours, so that a slide made from the picture can be reproduced. The same text goes into the
// PNG file as a text chunk with the keyword "Description".

// The caption's text: the window's name, the parameters joined by " · ", the theory line; one
// line each, the empty ones left out.
QString picture_caption(const Form& form);

// The picture with its caption strip below it, wrapped to the picture's width, drawn at the
// picture's device pixel ratio. An empty caption gives the picture unchanged.
QImage add_caption_strip(const QImage& picture, const QString& caption);

// The PNG encoding of a picture with `text` in an uncompressed chunk of keyword "Description":
// a tEXt chunk when the text is Latin-1, else an iTXt chunk (the PNG chunk for UTF-8 text).
QByteArray png_with_text(const QImage& picture, const QString& text);

// Whether saved and copied pictures get the strip: on unless the user turned it off, remembered
// between runs in the user's settings.
bool caption_on_pictures();
void set_caption_on_pictures(bool on);
