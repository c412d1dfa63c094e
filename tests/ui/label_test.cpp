/*
 * Checks text measurement, the sizes and fonts labels derive from it, and how buttons choose and
 * place their titles. The expected numbers come from ideographs being exactly as wide as the font
 * size, so a width is the character count times the point size. Heights are not written out but
 * computed from the font's own line height. The label tests change one property at a time on the
 * same object, so each expectation builds on the settings before it.
 */
#include "ui/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/MainLoop.h"
#include "ui/Button.h"

namespace {

using ui::Font;
using ui::LineBreak;
using ui::make;
using ui::Rect;
using ui::Size;

// Ideographs are one em wide in the pinned face.
const std::string kSix = "职位列表简历";

// Rounds the total up once, not line by line: with a line height of 17.4, two lines would give 35,
// not 36.
double lines(double n, double size) {
    return std::ceil(n * Font::system(size).lineHeight());
}

class LabelTest : public testsupport::MainLoopTest {};

TEST_F(LabelTest, MeasuringTextFollowsWidthAndBreakMode) {
    // Six ideographs at 15 points make 90; offered 45, three fit on a line and two lines result.
    // The height of 10000 in the wrapped calls is simply more than the text can need.
    EXPECT_EQ(ui::measureText(kSix, Font::system(15)), Size(90, lines(1, 15)));
    // Three ideographs to a line.
    EXPECT_EQ(ui::measureText(kSix, Font::system(15), Size(45, 10000), LineBreak::CharWrap),
              Size(45, lines(2, 15)));

    // Latin words: word wrap breaks between the words, character wrap fills the first line.
    const Font font = Font::system(15);
    // Exactly wide enough for "hello wo". Character wrap can therefore leave "rld" for the second
    // line, while word wrap has to move all of "world" down, which makes its widest line shorter.
    // Both take two lines, the height of "a\nb".
    const double width = ui::measureText("hello wo", font).width;
    const Size word = ui::measureText("hello world", font, Size(width, 10000), LineBreak::WordWrap);
    const Size chars = ui::measureText("hello world", font, Size(width, 10000), LineBreak::CharWrap);
    EXPECT_EQ(word.height, ui::measureText("a\nb", font).height);
    EXPECT_EQ(chars.height, word.height);
    EXPECT_LT(word.width, chars.width);
    EXPECT_LE(chars.width, width);
}

TEST_F(LabelTest, SizeThatFitsDependsOnTheNumberOfLines) {
    auto label = make<ui::Label>(Rect(0, 0, 45, 20));
    label->setFont(Font::system(15));
    label->setText(kSix);
    // One line: the whole text, whatever width is offered.
    EXPECT_EQ(label->sizeThatFits(Size(45, 0)), Size(90, lines(1, 15)));
    // Zero lifts the limit on lines: 45 points hold three ideographs a line and give two lines, 30
    // hold two and give three.
    label->setNumberOfLines(0);
    EXPECT_EQ(label->sizeThatFits(Size(45, 0)), Size(45, lines(2, 15)));
    EXPECT_EQ(label->sizeThatFits(Size(30, 0)), Size(30, lines(3, 15)));
    // The text would need three lines at this width, but the height stops at the limit of two.
    label->setNumberOfLines(2);
    EXPECT_EQ(label->sizeThatFits(Size(30, 0)).height, lines(2, 15));
    label->setText("");
    EXPECT_EQ(label->sizeThatFits(Size(30, 0)), Size(0, 0));
}

TEST_F(LabelTest, ShrinksItsFontToFitTheWidthDownToTheMinimumScale) {
    auto label = make<ui::Label>(Rect(0, 0, 60, 20));
    label->setFont(Font::system(15));
    label->setText(kSix + "公司");  // 120 points at 15
    EXPECT_EQ(label->effectiveFont().pointSize(), 15);
    label->setAdjustsFontSizeToFitWidth(true);
    // Eight ideographs in 60 points leave 7.5 for each. The comparison allows a smaller size, and
    // the next line checks that the text really fits at it.
    EXPECT_LE(label->effectiveFont().pointSize(), 7.5);
    EXPECT_LE(ui::measureText(label->text(), label->effectiveFont()).width, 60);
    label->setMinimumScaleFactor(0.8);
    // 15 times 0.8 is 12, and the shrinking stops there although the text is still 96 wide in a
    // label of 60.
    EXPECT_EQ(label->effectiveFont().pointSize(), 12);
    label->setText("职位");  // fits: no shrinking
    EXPECT_EQ(label->effectiveFont().pointSize(), 15);
}

TEST_F(LabelTest, AttributedTextCarriesItsParagraphStyle) {
    auto label = make<ui::Label>(Rect(0, 0, 200, 100));
    ui::AttributedText text;
    text.text = "公司简介";
    text.paragraph.alignment = ui::TextAlign::Justified;
    text.paragraph.firstLineIndent = 0.05;
    text.color = ui::Color::red();
    label->setAttributedText(text);
    // The paragraph style and colour have to reach the layout, not only be stored in the label.
    const auto layout = label->layout(200);
    EXPECT_EQ(layout.align, ui::TextAlign::Justified);
    EXPECT_EQ(layout.firstLineIndent, 0.05);
    EXPECT_EQ(layout.color, ui::Color::red());
    label->setText("plain");  // plain text drops the style
    EXPECT_FALSE(label->paragraphStyle().has_value());
    EXPECT_EQ(label->layout(200).align, ui::TextAlign::Left);
}

TEST_F(LabelTest, ButtonsShowTheValueOfTheirStateOrTheNormalOne) {
    auto button = ui::Button::custom(Rect(0, 0, 100, 40));
    button->setTitle("收藏");
    button->setTitle("已收藏", ui::StateSelected);
    button->setTitleColor(ui::Color::black());
    button->setTitleColor(ui::Color::white(), ui::StateHighlighted);
    EXPECT_EQ(button->currentTitle(), "收藏");
    // Title and colour fall back separately: the highlighted state has its own colour but no
    // title, so the normal title stays.
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitleColor(), ui::Color::white());
    EXPECT_EQ(button->currentTitle(), "收藏");
    button->setSelected(true);  // selected and highlighted: no title of its own, the selected one
    EXPECT_EQ(button->currentTitle(), "已收藏");
    button->setHighlighted(false);
    button->setEnabled(false);  // disabled and selected
    EXPECT_EQ(button->currentTitle(), "已收藏");
    // Neither disabled nor selected was given a colour, so this one falls back to normal while the
    // title comes from selected.
    EXPECT_EQ(button->currentTitleColor(), ui::Color::black());
    EXPECT_EQ(button->titleLabel().text(), "已收藏");
    EXPECT_EQ(ui::Button::system()->currentTitleColor(), ui::Color::rgb(0, 122, 255));
}

TEST_F(LabelTest, ButtonContentIsCentredAndShiftedByItsInsets) {
    auto button = ui::Button::custom(Rect(0, 0, 90, 30));
    button->setTitle("选择地区");  // 4 ideographs at 15: 60 wide
    button->layoutIfNeeded();
    // The 30 points left over in a width of 90 are split evenly, which puts the title at 15.
    EXPECT_EQ(button->titleLabel().frame().x(), 15);
    EXPECT_EQ(button->titleLabel().frame().width(), 60);
    // A right inset of 25 minus the title's width moves the title right by half of that.
    button->setTitleEdgeInsets(ui::EdgeInsets(0, 0, 0, 25 - 60));
    button->layoutIfNeeded();
    // The right inset of -35 widens the area to 125; centring 60 in it gives 32.5, which is 15
    // plus 17.5. The fitting size below stays at the bare title, unaffected by the inset.
    EXPECT_EQ(button->titleLabel().frame().x(), 15 + 17.5);
    EXPECT_EQ(button->sizeThatFits(Size()), Size(60, lines(1, 15)));
}

}  // namespace
