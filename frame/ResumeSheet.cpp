#include "frame/ResumeSheet.h"

#include <algorithm>
#include <utility>

#include "base/OwnedTimer.h"
#include "base/Queue.h"
#include "base/Url.h"
#include "core/DealCacheController.h"
#include "core/InitData.h"
#include "frame/VideoPlayerView.h"
#include "gfx/Image.h"
#include "media/Player.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"

namespace {

constexpr const char* kNothingLeft = "这个人很懒， 什么也没有留下！";

}  // namespace

ResumeSheet::~ResumeSheet() {
    if (playerView_ && playerView_->player()) {
        playerView_->player()->pause();
        playerView_->player()->replaceCurrentItem(nullptr);
    }
}

void ResumeSheet::draw(ui::View& host, T_ResumeTotal resume) {
    clear();
    resume_ = std::move(resume);
    if (!resume_->resumeInfo) resume_->resumeInfo = T_Resume{};
    drawView(host);
}

void ResumeSheet::clear() {
    if (playerView_ && playerView_->player()) {
        playerView_->player()->pause();
        playerView_->player()->replaceCurrentItem(nullptr);
    }
    if (mainScrollView_) mainScrollView_->removeFromSuperview();
    mainScrollView_.reset();
    backView_.reset();
    playerView_.reset();
    photoView_.reset();
    videoUrl_.clear();
    playerStopped_ = false;
    height_ = 0;
}

double ResumeSheet::bottomMargin() const {
    // The person's scroll view reaches 13 points past the bottom of the screen: the content ends that
    // much higher, and 10 more, so that its last line can be scrolled into view whole.
    const double overhang = mainScrollView_ ? mainScrollView_->frame().height() - InitData::Height() : 0;
    return std::max(overhang, 0.0) + 10;
}

double ResumeSheet::playerHeight() const {
    return playerView_ ? playerView_->frame().height() : 0;
}

void ResumeSheet::advance(double gap) {
    height_ += gap * k_;
}

// ---- frame of the screen

void ResumeSheet::drawView(ui::View& host) {
    const bool company = layout_ == Layout::Company;
    k_ = company ? InitData::AllHeight() / 480 : 1;
    height_ = company ? 10 : 0;
    const double scrollHeight = company ? InitData::Height() : InitData::Height() + 13;
    mainScrollView_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, InitData::Width(), scrollHeight));
    mainScrollView_->setBackgroundColor(gfx::Color::white());
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setDirectionalLockEnabled(true);
    if (company) mainScrollView_->setContentSize(ui::Size(InitData::Width(), 10));
    host.addSubview(mainScrollView_);
    playView();
}

void ResumeSheet::playView() {
    const T_Resume& info = *resume_->resumeInfo;
    if (!info.video_url.empty()) {
        // An address with spaces or Chinese is escaped; a valid "%XX" stays, so an escaped one plays.
        videoUrl_ = base::url::escape(info.video_url);
        resume_->resumeInfo->video_url = videoUrl_;
        makePlayer();
        mainScrollView_->addSubview(playerView_);
    }
    height_ += 125;  // the personal block
    drawOtherView();
}

void ResumeSheet::makePlayer() {
    const ui::Rect small(0, 0, InitData::AllWidth(), 0.4 * InitData::AllHeight());
    playerView_ = ui::make<VideoPlayerView>(videoUrl_, small, false);
    playerView_->setFrame(small);
    std::weak_ptr<ResumeSheet> weak = weak_from_this();
    playerView_->setVideoBegainPlayer([weak] {
        if (auto self = weak.lock())
            self->changeFrameWithFrame(ui::Rect(0, 0, InitData::AllWidth(), 0.8 * InitData::AllHeight()));
    });
    playerView_->setVideoPlayEnd([weak] {
        if (auto self = weak.lock())
            self->changeFrameWithFrame(ui::Rect(0, 0, InitData::AllWidth(), 0.4 * InitData::AllHeight()));
    });
}

void ResumeSheet::drawOtherView() {
    frame_ = ui::Rect(20, 20, 75, 30);
    topview();
    contact();
    intention();
    leiSureSkill();
    evaluation();
    education();
    work();
    train();
    mainScrollView_->setContentSize(ui::Size(InitData::Width(), height_ + playerHeight() + bottomMargin()));
}

void ResumeSheet::changeFrameWithFrame(const ui::Rect& frame) {
    if (!playerView_ || !mainScrollView_) return;
    playerView_->setFrame(frame);
    if (backView_) {
        backView_->setFrame(
            ui::Rect(0, frame.height(), InitData::Width(), mainScrollView_->frame().height()));
    }
    mainScrollView_->setContentSize(
        ui::Size(InitData::AllWidth(), height_ + frame.height() + bottomMargin()));
}

void ResumeSheet::stopPlayer() {
    if (!playerView_ || !playerView_->player()) return;
    playerView_->player()->pause();
    playerView_->player()->replaceCurrentItem(nullptr);
    playerStopped_ = true;
}

void ResumeSheet::restorePlayer() {
    if (!playerStopped_ || !playerView_ || !mainScrollView_) return;
    playerStopped_ = false;
    auto old = playerView_;
    makePlayer();
    mainScrollView_->insertSubviewAbove(playerView_, old.get());
    old->removeFromSuperview();
    changeFrameWithFrame(playerView_->frame());
}

// ---- the personal block

void ResumeSheet::topview() {
    const T_Resume& info = *resume_->resumeInfo;
    const bool company = layout_ == Layout::Company;
    const double width = InitData::Width();
    const double top = playerHeight();
    backView_ =
        ui::make<ui::View>(ui::Rect(0, top, InitData::AllWidth(), mainScrollView_->frame().height() - top));
    mainScrollView_->addSubview(backView_);

    backView_->addSubview(ui::makeLabel(frame_, info.fullname, {gfx::Font::system(15), textcolor_}));
    backView_->addSubview(ui::makeLabel(ui::Rect(105, 20, 150, 30 * k_), "更新于" + info.refreshtime,
                                        {gfx::Font::system(13), gfx::Color::rgb(102, 102, 102)}));
    const ui::TextStyle plain{font_, textcolor_};
    const double line = 15 * k_;
    backView_->addSubview(ui::makeLabel(
        ui::Rect(20, 55, width - 40, line),
        info.sex_cn + "|" + std::to_string(info.age) + "岁|" + info.education_cn + "|" + info.experience_cn,
        plain));
    const double residenceY = company ? 55 + 23 : 83;
    const double statusY = residenceY + 22;
    backView_->addSubview(ui::makeLabel(ui::Rect(20, residenceY, 70, line), "现居住地：", plain));
    // The place the person gave: nothing when none was given.
    backView_->addSubview(ui::makeLabel(ui::Rect(80, residenceY, 150, line), info.residence_cn, plain));
    backView_->addSubview(ui::makeLabel(ui::Rect(20, statusY, 70, line), "求职状态：", plain));
    backView_->addSubview(ui::makeLabel(ui::Rect(80, statusY, 200, line), info.current_cn, plain));

    const double photoX = company ? width - 70 : width - 75;
    photoView_ = ui::makeImageView(ui::Rect(photoX, 35, 50, 58 * k_), gfx::Image::named("photos.png"));
    backView_->addSubview(photoView_);
    loadPhoto();
}

void ResumeSheet::loadPhoto() {
    const std::string address = resume_->resumeInfo->photo_img;
    if (address.empty()) return;
    base::postAndReply(
        [address] {
            auto bytes = DealCacheController().getImageData(address);
            return bytes ? gfx::Image::fromData(*bytes) : gfx::Image();
        },
        // A picture that cannot be fetched or decoded leaves the view empty.
        base::whileAlive(photoView_,
                         [](ui::ImageView& view, const gfx::Image& photo) { view.setImage(photo); }));
}

// ---- sections

void ResumeSheet::header(const std::string& title, double labelHeight) {
    backView_->addSubview(
        ui::makeBox(ui::Rect(0, height_, 5, 20), {.background = gfx::Color::rgb(246, 85, 96)}));
    auto label = ui::makeLabel(ui::Rect(5, height_, InitData::Width() - 5, labelHeight), title,
                               {titleFont_, textcolor_});
    label->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    backView_->addSubview(label);
    advance(25);
}

void ResumeSheet::caption(const std::string& text, double width, const gfx::Font& font, double labelHeight) {
    backView_->addSubview(ui::makeLabel(ui::Rect(20, height_, width, labelHeight), text, {font, textcolor_}));
}

void ResumeSheet::value(const std::string& text, double x, double y, double width) {
    backView_->addSubview(ui::makeLabel(ui::Rect(x, y, width, 20), text, {font_, textcolor_}));
}

double ResumeSheet::multiLine(const std::string& text, double x, double y, double maxWidth,
                              double maxHeight) {
    // As many lines as the height allows; a text that needs more ends its last line in "…", so the
    // reader sees that it goes on.
    ui::Size size = ui::measureText(text, font_, ui::Size(maxWidth, maxHeight), gfx::LineBreak::TruncateTail);
    size.height = std::min(size.height, maxHeight);
    size.width = std::min(size.width, maxWidth);
    auto label = ui::makeLabel(ui::Rect(x, y, size.width, size.height), text, {font_, textcolor_});
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreak::TruncateTail);
    backView_->addSubview(label);
    return size.height;
}

void ResumeSheet::contact() {
    const auto& c = resume_->contact;
    if (!c || !c->telephone) return;
    if (layout_ == Layout::Company && c->telephone->empty()) return;
    header("  联系方式");
    caption("联系电话:", 70, font_);
    value(*c->telephone, 75, height_, 200);
    advance(20);
    caption("Email:", 60, font_);
    value(c->email, 65, height_, 200);
    advance(25);
}

void ResumeSheet::intention() {
    const T_Resume& info = *resume_->resumeInfo;
    const double width = InitData::Width();
    header("  求职意向");
    caption("工作性质：", 65, titleFont_);
    value(info.nature_cn, 80, height_, width - 10);
    advance(20);
    caption("期望行业：", 65, titleFont_);
    height_ += multiLine(info.trade_cn, 80, height_ + 2, width - 100, 150);
    advance(5);
    caption("期望地点：", 65, titleFont_);
    height_ += multiLine(info.district_cn, 80, height_ + 2, width - 100, 150);
    advance(5);
    caption("期望薪资：", 65, titleFont_);
    value(info.wage_cn, 80, height_, 170);
    advance(20);
    caption("目标职能：", 65, titleFont_);
    height_ += multiLine(info.intention_jobs, 80, height_ + 2, width - 100, 150);
    advance(10);
}

void ResumeSheet::leiSureSkill() {
    if (!resume_->skill_arr) return;
    header("  闲余技能", 20 * k_);
    for (const T_Skill& skill : *resume_->skill_arr) {
        addShowNameAndDescViewWithName(skill.skill_name.value_or(""), skill.skill_desc);
    }
}

void ResumeSheet::addShowNameAndDescViewWithName(const std::string& name, const std::string& desc) {
    const double width = InitData::Width();
    caption("技能名称：", 65, titleFont_, 20 * k_);
    height_ += multiLine(name, 80, height_ + 2, width - 100, 150);
    advance(5);
    caption("技能详情：", 65, titleFont_, 20 * k_);
    height_ += multiLine(desc, 80, height_ + 2, width - 100, 150);
    advance(10);
}

void ResumeSheet::evaluation() {
    T_Resume& info = *resume_->resumeInfo;
    const double width = InitData::Width();
    header("  自我评价");
    if (info.specialty.empty()) info.specialty = kNothingLeft;
    const double h =
        ui::measureText(info.specialty, font_, ui::Size(width - 40, 1000), gfx::LineBreak::WordWrap).height;
    auto label = ui::make<ui::Label>(ui::Rect(20, height_, width - 40, std::min(h, 1000.0)));
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreak::WordWrap);
    label->setAttributedText(InitData::getMutableAttributedStringWithString(info.specialty));
    label->setTextColor(textcolor_);
    label->setFont(font_);
    backView_->addSubview(label);
    height_ += std::min(h, 1000.0);
    advance(10);
}

void ResumeSheet::education() {
    header("  教育经历");
    const double width = InitData::Width();
    for (const T_Education& e : resume_->eduArray) {
        value(e.starttime + "到" + e.endtime + "  " + e.school, 20, height_, width - 40);
        advance(22);
    }
    if (resume_->eduArray.empty()) {
        value(kNothingLeft, 20, height_, width - 40);
        advance(22);
    }
    advance(5);
}

void ResumeSheet::work() {
    header("  工作经验");
    const double width = InitData::Width();
    for (const T_Work& w : resume_->workArray) {
        value(w.starttime + "到" + w.endtime + "  " + w.companyName + "|" + w.jobs, 20, height_, width - 40);
        advance(20);
        height_ += multiLine(w.achievements, 20, height_, width - 40, 60);
        advance(10);
    }
    if (resume_->workArray.empty()) {
        value(kNothingLeft, 20, height_, width - 40);
        advance(22);
    }
    advance(5);
}

void ResumeSheet::train() {
    header("  培训经历");
    const double width = InitData::Width();
    for (const T_Training& t : resume_->trainingArray) {
        value(t.starttime + "到" + t.endtime + "  " + t.agency + "|" + t.course, 20, height_, width - 40);
        advance(20);
        height_ += multiLine(t.description, 20, height_, width - 40, 60);
        advance(10);
    }
    if (resume_->trainingArray.empty()) {
        value(kNothingLeft, 20, height_, width - 40);
        advance(22);
    }
    advance(5);
}
