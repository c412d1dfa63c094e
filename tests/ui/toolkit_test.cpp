// The screen toolkit of the ui layer: view-making helpers, rectangle slicing, typed cell reuse, the
// class registry, layout constraints, typed keyboard notices, closure answers of alerts and sheets.
#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "support/AppHarness.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/Make.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace ui;

namespace {

TEST(RectSlicing, TakesStripsOffEachSideAndKeepsTheRest) {
    struct Case {
        const char* what;
        // The helper returns the strip and shrinks the rectangle passed by reference to what is
        // left, so several strips can be taken from one rectangle in turn.
        Rect (*take)(Rect&, double, double);
        double size, gap;
        Rect strip, rest;
    };
    const Rect area(10, 20, 300, 100);
    // The gap comes out of the remainder, not the strip: 30 off the top with a gap of 5 leaves y
    // at 20 + 35 = 55 and a height of 100 - 35 = 65. Sizes are held to what exists: asking for 500
    // of 100 takes all 100 and leaves a height of 0, not a negative one, and asking for -5 takes
    // an empty strip and leaves the area whole.
    const Case cases[] = {
        {"top", takeTop, 30, 5, Rect(10, 20, 300, 30), Rect(10, 55, 300, 65)},
        {"bottom", takeBottom, 30, 5, Rect(10, 90, 300, 30), Rect(10, 20, 300, 65)},
        {"left", takeLeft, 80, 10, Rect(10, 20, 80, 100), Rect(100, 20, 210, 100)},
        {"right", takeRight, 80, 10, Rect(230, 20, 80, 100), Rect(10, 20, 210, 100)},
        {"more than there is", takeTop, 500, 5, Rect(10, 20, 300, 100), Rect(10, 120, 300, 0)},
        {"negative", takeLeft, -5, 0, Rect(10, 20, 0, 100), Rect(10, 20, 300, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, because the call below changes it.
        Rect rest = area;
        EXPECT_EQ(c.take(rest, c.size, c.gap), c.strip);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(RectSlicing, SplitsIntoEqualColumnsAndRowsWithGaps) {
    // Gaps lie only between the parts, so three columns have two: (320 - 2 * 10) / 3 = 100 wide,
    // and the third starts at 2 * (100 + 10) = 220.
    const auto columns = splitColumns(Rect(0, 0, 320, 40), 3, 10);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0], Rect(0, 0, 100, 40));
    EXPECT_EQ(columns[2], Rect(220, 0, 100, 40));
    // The same sum downwards, counted from the rectangle's own origin: (122 - 2) / 3 = 40 high, so
    // the middle row starts at 10 + 40 + 1 = 51.
    const auto rows = splitRows(Rect(0, 10, 100, 122), 3, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], Rect(0, 51, 100, 40));
    // Zero parts give an empty list rather than a division by zero.
    EXPECT_TRUE(splitColumns(Rect(0, 0, 10, 10), 0).empty());
}

TEST(MakingViews, StyleValuesReachTheViews) {
    // One text style and one box style feed all the views below, so a value that gets lost on the
    // way to one kind of view shows up in that view's checks.
    const TextStyle title{Font::boldSystem(16), Color::white(), gfx::TextAlign::Center, 2};
    const BoxStyle box{.background = Color::rgb(247, 54, 61), .cornerRadius = 5, .borderWidth = 1};
    auto label = makeLabel(Rect(0, 0, 100, 40), "职位", title, box);
    EXPECT_EQ(label->text(), "职位");
    EXPECT_EQ(label->font(), title.font);
    EXPECT_EQ(label->textColor(), Color::white());
    EXPECT_EQ(label->textAlignment(), gfx::TextAlign::Center);
    EXPECT_EQ(label->numberOfLines(), 2);
    EXPECT_EQ(label->backgroundColor(), box.background);
    EXPECT_EQ(label->cornerRadius(), 5);

    auto button = makeButton(Rect(0, 0, 100, 40), "保存", title, box);
    EXPECT_EQ(button->currentTitle(), "保存");
    EXPECT_EQ(button->currentTitleColor(), Color::white());
    EXPECT_EQ(button->borderWidth(), 1);

    auto field = makeTextField(Rect(0, 0, 100, 40), "请输入姓名", title);
    EXPECT_EQ(field->placeholder(), "请输入姓名");
    EXPECT_EQ(field->font(), title.font);
}

// A button centres its title as the platform's buttons do, unless its style says where the title goes;
// labels and fields start at the left unless told.
TEST(MakingViews, ButtonsCentreTheirTitleUnlessTheStyleAligns) {
    // A button places its title through its content alignment, a label or field through its text
    // alignment, so one optional style value has to map onto two enums. Only the unset row tells
    // them apart: the button falls back to the centre, the others to the left.
    const struct {
        std::optional<gfx::TextAlign> alignment;
        ContentAlignment button;
        gfx::TextAlign label;
    } cases[] = {
        {std::nullopt, ContentAlignment::Center, gfx::TextAlign::Left},
        {gfx::TextAlign::Left, ContentAlignment::Left, gfx::TextAlign::Left},
        {gfx::TextAlign::Center, ContentAlignment::Center, gfx::TextAlign::Center},
        {gfx::TextAlign::Right, ContentAlignment::Right, gfx::TextAlign::Right},
    };
    for (const auto& c : cases) {
        TextStyle style{Font::system(13), Color::gray(0.45)};
        // Written even when it is nullopt, which is how the first row asks for each view's own
        // default.
        style.alignment = c.alignment;
        EXPECT_EQ(makeButton(Rect(20, 215, 80, 30), "免费注册", style)->contentHorizontalAlignment(),
                  c.button);
        EXPECT_EQ(makeLabel(Rect(0, 0, 80, 30), "姓名", style)->textAlignment(), c.label);
        EXPECT_EQ(makeTextField(Rect(0, 0, 80, 30), "姓名", style)->textAlignment(), c.label);
    }
    // Drawn: the title of an unaligned button sits in the middle of its frame.
    auto button = makeButton(Rect(0, 0, 200, 40), "申请职位", {Font::system(15), Color::black()});
    // The title's frame is worked out by layout, so it has to run before the frame is read.
    button->layoutIfNeeded();
    const Rect title = button->titleLabel().frame();
    // The title's frame is in the button's coordinates, where the middle of a width of 200 is 100;
    // a point of tolerance leaves room for rounding.
    EXPECT_NEAR(title.midX(), 100, 1);
}

// Adds no behaviour, only a type of its own for the typed dequeue to return; the inherited
// constructors let it be built like the base cell.
class TitleCell : public TableViewCell {
  public:
    using TableViewCell::TableViewCell;
};

TEST(TypedReuse, DequeueGivesACellOfTheClassWithItsIdentifier) {
    auto table = make<TableView>(Rect(0, 0, 320, 400));
    // The table is new and has no used cell to hand back, so the result has to be a newly made one
    // that already carries the identifier.
    auto cell = dequeue<TitleCell>(*table, "title");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "title");
}

// ---- class registry

class BaseScreen : public ViewController {};
// Derives from BaseScreen so that the kind checks have a real subclass to tell from its base;
// OtherScreen stands outside that line.
class EditorScreen : public BaseScreen {};
class OtherScreen : public ViewController {};

TEST(ClassRegistryTest, MakesScreensByNameAndKnowsTheirKinds) {
    // The registry is static and so shared by everything in the process; it is emptied here and
    // again at the end so that names do not carry over between tests.
    ClassRegistry::clear();
    ClassRegistry::add<BaseScreen>("BaseScreen");
    ClassRegistry::add<EditorScreen>("EditorScreen");
    // Registers the name for kind checks alone, without a way to make the screen, which is why
    // make returns null for it further down.
    ClassRegistry::addKind<OtherScreen>("OtherScreen");

    auto made = ClassRegistry::make("EditorScreen");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<EditorScreen*>(made.get()), nullptr);
    EXPECT_TRUE(made->isViewLoaded());  // made screens have their view

    EXPECT_TRUE(ClassRegistry::isKindOf(*made, "EditorScreen"));
    EXPECT_TRUE(ClassRegistry::isKindOf(*made, "BaseScreen"));  // a subclass counts
    // The relation runs one way: a base screen is not an editor.
    EXPECT_FALSE(ClassRegistry::isKindOf(*make<BaseScreen>(), "EditorScreen"));
    // An unknown name is an ordinary "no" here, and a null from make, not an error.
    EXPECT_FALSE(ClassRegistry::isKindOf(*made, "NoSuchScreen"));
    EXPECT_EQ(ClassRegistry::make("NoSuchScreen"), nullptr);
    EXPECT_EQ(ClassRegistry::make("OtherScreen"), nullptr);  // known, not makeable
    EXPECT_TRUE(ClassRegistry::isRegistered("OtherScreen"));
    ClassRegistry::clear();
}

// ---- layout constraints

TEST(LayoutConstraintTest, KeepsARuleAndAppliesItAgainWhenItsConstantChanges) {
    auto row = make<View>(Rect(0, 0, 320, 200));
    auto title = make<Label>(Rect(10, 10, 300, 20));
    auto note = make<Label>(Rect(10, 0, 300, 40));
    row->addSubview(title);
    row->addSubview(note);

    auto gap =
        LayoutConstraint::make(*note, LayoutAttribute::Top, title.get(), LayoutAttribute::Bottom, 1, 8);
    // Title bottom times the multiplier plus the constant: (10 + 20) * 1 + 8 = 38. The rule takes
    // effect as it is made, with no layout pass.
    EXPECT_EQ(note->frame().y(), 38);
    gap->setConstant(20);
    EXPECT_EQ(note->frame().y(), 50);

    // Against the superview its bounds count: the right edge 10 points in.
    auto right =
        LayoutConstraint::make(*note, LayoutAttribute::Right, row.get(), LayoutAttribute::Right, 1, -10);
    EXPECT_EQ(note->frame().maxX(), 310);
    auto half =
        LayoutConstraint::make(*note, LayoutAttribute::Width, row.get(), LayoutAttribute::Width, 0.5, 0);
    EXPECT_EQ(note->frame().width(), 160);
    // The earlier right-edge rule is not applied again: holding the edge at 310 with a width of
    // 160 would have moved x to 150.
    EXPECT_EQ(note->frame().x(), 10);  // a width keeps the left edge

    // Rules that outlive their views do nothing.
    title->removeFromSuperview();
    // The superview's hold went with the removal above, so this drops the last owner and the title
    // dies; the constraint does not keep it alive. Were the rule still applied, y would become 30
    // + 100 = 130 instead of staying at 50.
    title.reset();
    gap->setConstant(100);
    EXPECT_EQ(note->frame().y(), 50);
}

// ---- keyboard notices

TEST(KeyboardNotice, ReadsFramesAndDurationFromAKeyboardNotification) {
    // The name alone is not enough: with an empty userInfo there is no change to report.
    base::Notification n{ui::kKeyboardWillShowNotification, nullptr, {}};
    EXPECT_FALSE(KeyboardChange::from(n).has_value());
    n.userInfo[ui::kKeyboardFrameBeginUserInfoKey] = Rect(0, 568, 320, 216);
    // The end frame is the begin frame moved up by its own height, 568 - 216 = 352.
    n.userInfo[ui::kKeyboardFrameEndUserInfoKey] = Rect(0, 352, 320, 216);
    n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey] = 0.25;
    const auto change = KeyboardChange::from(n);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->beginFrame, Rect(0, 568, 320, 216));
    EXPECT_EQ(change->endFrame.height(), 216);
    EXPECT_EQ(change->duration, 0.25);
}

TEST(KeyboardNotice, TheSimulatedKeyboardPostsWhatTheAccessorReads) {
    testsupport::AppHarness app;
    auto field = make<TextField>(Rect(10, 100, 300, 40));
    app.window()->addSubview(field);
    std::optional<KeyboardChange> seen;
    // The closure writes to the local seen by reference. The token is kept through the tap and,
    // being declared after seen, is destroyed before it.
    auto token = base::NotificationCenter::defaultCenter().add(
        ui::kKeyboardWillShowNotification, nullptr,
        [&](const base::Notification& n) { seen = KeyboardChange::from(n); });
    app.tap(field.get());
    ASSERT_TRUE(seen.has_value());
    // Compared with the keyboard's own frame, so the test does not depend on the keyboard's size.
    EXPECT_EQ(seen->endFrame, Keyboard::shownFrame());
    EXPECT_EQ(seen->duration, 0.25);
}

// ---- closure answers

TEST(ClosureAnswers, AlertAndSheetCallTheirClosureOnceAndLetItGo) {
    testsupport::AppHarness app;
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> weakOwner = owner;
    std::vector<int> answers;

    auto alert = make<AlertView>("提示", "确定删除吗?", nullptr, "取消", std::vector<std::string>{"删除"});
    // Each closure copies the shared pointer, so the owner's lifetime tells whether a closure
    // still exists.
    alert->onButton([owner, &answers](int index) { answers.push_back(index); });
    auto sheet = make<ActionSheet>("", nullptr, "取消", "", std::vector<std::string>{"拍照", "相册"});
    // Adding 10 marks which of the two was answered, since both can report the same index.
    sheet->onButton([owner, &answers](int index) { answers.push_back(10 + index); });
    // From here the two closures are the only owners.
    owner.reset();
    EXPECT_FALSE(weakOwner.expired());  // held by the closures while they can still be answered

    alert->show();
    app.settle();
    app.tap("删除");
    sheet->showInView(*app.window());
    app.settle();
    app.tap("相册");
    app.advance(ActionSheet::kSlideDuration);
    // The alert's cancel button takes index 0, so its other button reports 1. The sheet counts its
    // other buttons from 0, so the second reports 1 as well, stored as 11. Two entries in all also
    // show that neither closure ran twice.
    EXPECT_EQ(answers, (std::vector<int>{1, 11}));
    EXPECT_TRUE(weakOwner.expired());  // answered: the closures are gone
}

TEST(ClosureAnswers, DismissedInCodeTheClosureIsReleasedUncalled) {
    testsupport::AppHarness app;
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> weakOwner = owner;
    bool called = false;
    auto alert = make<AlertView>("提示", "网络不给力", nullptr, "确定");
    alert->onButton([owner, &called](int) { called = true; });
    owner.reset();
    alert->show();
    app.settle();
    // Giving a button index does not count as an answer. The alert itself is still held here and
    // no time passes before the checks, so the closure has to be let go within this call.
    alert->dismissWithClickedButtonIndex(0);
    EXPECT_FALSE(called);
    EXPECT_TRUE(weakOwner.expired());
}

}  // namespace
