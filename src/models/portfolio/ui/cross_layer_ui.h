#pragma once

#include <QPoint>

#include <memory>
#include <vector>

class Canvas;

// A diagonal cross of half-size `half` about a pixel, as the plot windows' drawcross draws it:
// one pixel wide, from corner to corner of the square (2 half + 1) pixels across.
struct PixelCross {
    int x = 0;
    int y = 0;
    int colour = 0;
};

// Draws the crosses on the canvas in order, later ones over earlier ones; the pen ends as the
// last cross leaves it.
void draw_crosses(Canvas& canvas, const std::vector<PixelCross>& crosses, int half);

// A colour (24 bits) that none of `colours` has, taking only their low 24 bits as a canvas
// does.
int unused_colour(const std::vector<int>& colours);

// Many crosses drawn once and set again on later pictures: the logical pixels that the crosses
// cover, each with the colour the last cross over it left there. Lines are drawn in logical
// pixels at every device pixel ratio, a logical pixel filling its whole device block, so what
// is kept at ratio 1 sets the same device pixels at any ratio. Setting them again over a new
// picture gives exactly what drawing the crosses over it would.
class CrossLayer {
  public:
    CrossLayer();
    ~CrossLayer();
    CrossLayer(const CrossLayer&) = delete;
    CrossLayer& operator=(const CrossLayer&) = delete;

    // Draws the crosses on a clear layer of `width` x `height` logical pixels (the size of the
    // canvas it will be set on, whose edges clip the crosses alike) and keeps what they cover.
    void build(int width, int height, const std::vector<PixelCross>& crosses, int half);
    // Sets the kept pixels on the canvas, and leaves its pen as drawing the crosses would.
    void set_on(Canvas& canvas) const;

    bool empty() const { return pixels_.empty(); }

  private:
    struct Pixel {
        int x;
        int y;
        int colour;
    };
    std::unique_ptr<Canvas> scratch_;
    std::vector<Pixel> pixels_;
    bool drawn_ = false; // the pen state below is that of the last cross
    int pen_colour_ = 0;
    QPoint pen_pos_;
};
