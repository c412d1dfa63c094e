/*
 * Builds the step bar from fixed sizes, centred in the given width.
 */
#include "resume/ResumeStepBar.h"

#include "ui/Label.h"
#include "ui/Make.h"

std::shared_ptr<ui::View> makeResumeStepBar(double width, int currentStep) {
    const gfx::Color accent = gfx::Color::rgb(255, 95, 73);
    const gfx::Color grey = gfx::Color::rgb(153, 153, 153);
    const gfx::Color line = gfx::Color::rgb(220, 220, 220);
    auto bar = ui::makeBox(ui::Rect(0, 0, width, 30), {.background = gfx::Color::white()});
    const char* captions[2] = {"个人信息", "求职意向"};
    const double stepWidth = 14 + 4 + 60;
    const double gap = 40;
    // Centres two 78-wide steps (circle 14, gap 4, caption 60) and the 40 between them: width 320
    // gives left 62, the middle line from 140 to 180, and step 2 at 180.
    const double left = (width - 2 * stepWidth - gap) / 2;
    bar->addSubview(ui::makeBox(ui::Rect(0, 14.5, left - 4, 1), {.background = line}));
    bar->addSubview(ui::makeBox(ui::Rect(left + stepWidth, 14.5, gap, 1), {.background = line}));
    bar->addSubview(
        ui::makeBox(ui::Rect(left + 2 * stepWidth + gap + 4, 14.5, width, 1), {.background = line}));
    for (int step = 1; step <= 2; ++step) {
        const double x = left + (step - 1) * (stepWidth + gap);
        // A currentStep other than 1 or 2 leaves both steps grey.
        const gfx::Color colour = step == currentStep ? accent : grey;
        auto circle = ui::makeLabel(ui::Rect(x, 8, 14, 14), std::to_string(step),
                                    {gfx::Font::system(11), gfx::Color::white(), gfx::TextAlign::Center});
        // Radius 7 is half of 14, which makes the label round; it spans 8 to 22, so its centre
        // lies at 15, level with the lines.
        ui::applyBox(*circle, {.background = colour, .cornerRadius = 7, .clips = true});
        circle->setTag(step * 1000 + 1);
        bar->addSubview(circle);
        auto caption =
            ui::makeLabel(ui::Rect(x + 18, 0, 60, 30), captions[step - 1], {gfx::Font::system(14), colour});
        caption->setTag(step * 1000 + 2);
        bar->addSubview(caption);
    }
    return bar;
}
