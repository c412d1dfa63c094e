#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Draw.h"

namespace resgen {

// One picture of the resource folder: the file that answers the name the code asks for (a path
// below the folder), its size in points (drawn at 2 pixels per point), the colour of the surface it
// sits on in the application (the contact sheet shows it behind the picture), and how it is drawn.
// Files ending ".jpg" are written as JPEG: their drawing paints the whole canvas.
struct Picture {
    std::string file;
    Size size;
    Color surface;
    std::function<void(Ctx&)> draw;
};

// Every picture, in the order of the screens that show them.
const std::vector<Picture>& catalogue();

// The large illustrations (Pages.cpp).
void guidePage(Ctx& c, int page);  // 1..3
void landscape(Ctx& c);
void registrationArt(Ctx& c);
void memberHeader(Ctx& c);
// The shake emblem is one drawing cut in two: the upper or the lower half.
void shakeEmblemHalf(Ctx& c, bool upper);

}  // namespace resgen
