#pragma once
#include "Draw.h"

// The shapes of the set, one per idea: the same pencil for every "edit", the same trash can for every
// "delete", the same circular arrows for every "refresh", the same magnifier for every "search". Each
// draws into a square-ish box (the glyph's own extent) with an ink: an outline of the ink's width, or
// the same shape filled, its inner details in the ink's detail colour.
namespace resgen::glyph {

using Glyph = void (*)(cairo_t* cr, const Rect& box, const Ink& ink);

void house(cairo_t* cr, const Rect& box, const Ink& ink);
void briefcase(cairo_t* cr, const Rect& box, const Ink& ink);
void cup(cairo_t* cr, const Rect& box, const Ink& ink);
void person(cairo_t* cr, const Rect& box, const Ink& ink);
void magnifier(cairo_t* cr, const Rect& box, const Ink& ink);
void funnel(cairo_t* cr, const Rect& box, const Ink& ink);
void star(cairo_t* cr, const Rect& box, const Ink& ink);
void trash(cairo_t* cr, const Rect& box, const Ink& ink);
void pencil(cairo_t* cr, const Rect& box, const Ink& ink);
void refresh(cairo_t* cr, const Rect& box, const Ink& ink);
void padlock(cairo_t* cr, const Rect& box, const Ink& ink);
void envelope(cairo_t* cr, const Rect& box, const Ink& ink);
void mobile(cairo_t* cr, const Rect& box, const Ink& ink);
void handset(cairo_t* cr, const Rect& box, const Ink& ink);
void idBadge(cairo_t* cr, const Rect& box, const Ink& ink);
void building(cairo_t* cr, const Rect& box, const Ink& ink);
void document(cairo_t* cr, const Rect& box, const Ink& ink);
void documentWithPerson(cairo_t* cr, const Rect& box, const Ink& ink);
void documentWithPlus(cairo_t* cr, const Rect& box, const Ink& ink);
void eye(cairo_t* cr, const Rect& box, const Ink& ink);
void clock(cairo_t* cr, const Rect& box, const Ink& ink);
void calendarTick(cairo_t* cr, const Rect& box, const Ink& ink);
void paperPlane(cairo_t* cr, const Rect& box, const Ink& ink);
void heart(cairo_t* cr, const Rect& box, const Ink& ink);
void videoCamera(cairo_t* cr, const Rect& box, const Ink& ink);
void filmCamera(cairo_t* cr, const Rect& box, const Ink& ink);
void photoCamera(cairo_t* cr, const Rect& box, const Ink& ink);
void lensFlip(cairo_t* cr, const Rect& box, const Ink& ink);
void bolt(cairo_t* cr, const Rect& box, const Ink& ink);
void pin(cairo_t* cr, const Rect& box, const Ink& ink);
void navArrow(cairo_t* cr, const Rect& box, const Ink& ink);
void crosshair(cairo_t* cr, const Rect& box, const Ink& ink);
void flag(cairo_t* cr, const Rect& box, const Ink& ink);
void list(cairo_t* cr, const Rect& box, const Ink& ink);
void gear(cairo_t* cr, const Rect& box, const Ink& ink);
void headAndShoulders(cairo_t* cr, const Rect& box, const Ink& ink);

// Strokes: a chevron pointing right, left, up or down filling its box; a tick; a cross.
enum class Dir { Right, Left, Up, Down };
void chevron(cairo_t* cr, const Rect& box, Dir dir, const Color& colour, double width);
void tick(cairo_t* cr, const Rect& box, const Color& colour, double width);
void cross(cairo_t* cr, const Rect& box, const Color& colour, double width);
// A solid triangle pointing `dir`, filling its box.
void triangle(cairo_t* cr, const Rect& box, Dir dir, const Color& colour);

}  // namespace resgen::glyph
