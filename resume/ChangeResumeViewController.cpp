#include "resume/ChangeResumeViewController.h"

#include <algorithm>
#include <cstdio>

#include "base/OwnedTimer.h"
#include "base/Queue.h"
#include "core/DealCacheController.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "net/MainThreadRequest.h"
#include "net/T_Interface.h"
#include "resume/InfoViewController.h"
#include "resume/IntentionCenterViewController.h"
#include "resume/SelfEvaluationViewController.h"
#include "resume/VideoPlayViewController.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const gfx::Color kPanel = gfx::Color::rgb(235, 235, 235);
const gfx::Color kGrey = gfx::Color::rgb(102, 102, 102);
const gfx::Color kOrange = gfx::Color::rgb(243, 134, 58);
constexpr double kEditingWidth = 150;

constexpr const char* kRowLabels[8] = {"个人信息", "求职意向", "自我评价", "闲余技能",
                                       "工作经历", "视频简历", "教育经历", "培训经历"};

bool flagOf(const T_ResumeComplete& r, int index) {
    switch (index) {
        case 0:
            return r.info;
        case 1:
            return r.hope;
        case 2:
            return r.specialty;
        case 3:
            return r.skill;
        case 4:
            return r.work;
        case 5:
            return r.video;
        case 6:
            return r.education;
        default:
            return r.training;
    }
}

// The single-entry form of a section row opened while the section holds nothing.
const char* firstEntryForm(int tag) {
    switch (tag) {
        case 203:
            return "AddLeisureSkillViewController";
        case 204:
            return "WordViewController";
        case 206:
            return "EducationViewController";
        case 207:
            return "TrainViewController";
        default:
            return nullptr;
    }
}

}  // namespace

void ChangeResumeViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
}

void ChangeResumeViewController::viewCanBeSee() {
    drawView();
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("我的简历");
    auto preview =
        ui::makeButton(ui::Rect(0, 0, 40, 40), "预览", {gfx::Font::system(15), gfx::Color::white()});
    preview->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &ChangeResumeViewController::save);
    stack->setRightBtn({preview});
}

void ChangeResumeViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

// ---- loading and drawing

void ChangeResumeViewController::drawView() {
    const T_User user = InitData::getUser().value_or(T_User{});
    const int pid = InitData::getPid();
    // Only the newest load is drawn.
    loads_.restart(
        this, frame::Overlay::Shown,
        [username = user.username, password = user.userpwd, pid] {
            return T_Interface().personalResumeEditResumeByUsername(username, password, pid);
        },
        [](ChangeResumeViewController& s, std::optional<T_ResumeComplete> record) {
            s.arrived(std::move(record));
        });
}

void ChangeResumeViewController::arrived(std::optional<T_ResumeComplete> record) {
    if (!record) {
        // The request has alerted. A failed reload keeps the resume shown; with none yet, the screen
        // says that the load failed instead of drawing a resume with nothing filled in.
        if (!resCom_) failed_.show(*view(), frame::LoadFailedNotice::centredIn(view()->bounds()));
        return;
    }
    failed_.hide();
    resCom_ = std::move(record);
    drawTopView();
    drawMainContent();
}

double ChangeResumeViewController::titleWidth(const std::string& title) {
    if (title.empty()) return 100;
    const ui::Size size = ui::measureText(title, gfx::Font::system(15),
                                          ui::Size(view()->bounds().width(), 10000), ui::LineBreak::CharWrap);
    return size.width;
}

void ChangeResumeViewController::drawTopView() {
    const double W = InitData::Width();
    const T_ResumeComplete& shown = *resCom_;
    if (topView_) topView_->removeFromSuperview();
    topView_ = ui::makeBox(ui::Rect(0, 0, W, 90), {.background = gfx::Color::white()});
    view()->addSubview(topView_);

    imgBut_ = ui::Button::custom(ui::Rect(30, 10, 56, 68));
    imgBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                       &ChangeResumeViewController::getPicture);
    topView_->addSubview(imgBut_);
    getImg();

    const double x = 0.35 * W;
    const double width = titleWidth(shown.title);
    const double height = shown.title.empty() ? 15
                                              : ui::measureText(shown.title, gfx::Font::system(15),
                                                                ui::Size(view()->bounds().width(), 10000),
                                                                ui::LineBreak::CharWrap)
                                                    .height;
    resumeNameField_ = ui::makeTextField(ui::Rect(x, 10, width, height), "", {gfx::Font::system(15)});
    resumeNameField_->setText(shown.title);
    resumeNameField_->setReturnKeyType(ui::ReturnKeyType::Done);
    resumeNameField_->setDelegate(ui::shared(this));
    resumeNameField_->setUserInteractionEnabled(false);
    topView_->addSubview(resumeNameField_);

    editBut_ = ui::makeImageButton(ui::Rect(x + width, 10, 20, 15), gfx::Image::named("edit.jpg"));
    editBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                        &ChangeResumeViewController::editButClicked);
    topView_->addSubview(editBut_);

    const ui::TextStyle grey13{gfx::Font::system(13), kGrey};
    topView_->addSubview(ui::makeLabel(ui::Rect(x, 35, 200, 20), "刷新时间  " + shown.refreshtime, grey13));
    topView_->addSubview(ui::makeLabel(ui::Rect(x, 60, 50, 20), "完 整 度", grey13));

    auto bar = ui::makeBox(ui::Rect(x + 60, 63, 80, 18), {.background = kPanel, .cornerRadius = 3});
    topView_->addSubview(bar);
    const double percent = std::clamp(static_cast<double>(shown.complete_precent), 0.0, 100.0);
    bar->addSubview(
        ui::makeBox(ui::Rect(0, 0, 80 * percent / 100.0, 18), {.background = kOrange, .cornerRadius = 3}));
    char label[32];
    std::snprintf(label, sizeof label, "%.0f%%", static_cast<double>(shown.complete_precent));
    bar->addSubview(
        ui::makeLabel(ui::Rect(0, 0, 80, 18), label, {gfx::Font::system(12), kGrey, gfx::TextAlign::Center}));
}

void ChangeResumeViewController::getImg() {
    if (!resCom_ || resCom_->photo_img.empty()) return;
    DealCacheController::getImageDataAsync(resCom_->photo_img,
                                           [button = std::weak_ptr<ui::Button>(imgBut_)](auto bytes) {
                                               auto shown = button.lock();
                                               if (!shown || !bytes) return;
                                               const gfx::Image image = gfx::Image::fromData(*bytes);
                                               if (image) shown->setImage(image);
                                           });
}

void ChangeResumeViewController::drawMainContent() {
    const double W = InitData::Width();
    const double H = InitData::Height();
    const T_ResumeComplete& shown = *resCom_;
    if (mainView_) mainView_->removeFromSuperview();
    mainView_ = ui::makeBox(ui::Rect(0, 90, W, H - 90), {.background = kPanel});
    view()->addSubview(mainView_);
    const double P = H - 90;
    const double l = (P - 6 - 20 - 49) / 8;
    const ui::TextStyle heading{gfx::Font::system(13), kGrey};
    mainView_->addSubview(ui::makeLabel(ui::Rect(20, 0, 100, 30), "基本信息", heading));
    double y = 30;
    for (int k = 0; k < 8; ++k) {
        if (k == 3) {
            mainView_->addSubview(ui::makeLabel(ui::Rect(20, y, 100, 30), "其他信息", heading));
            y += 29;
        }
        const int tag = kFirstRowTag + k;
        auto row = ui::makeBox(ui::Rect(0, y, W, l), {.background = gfx::Color::white()});
        row->setTag(tag);
        row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(base::whileAlive(
            ui::shared(this),
            [tag](ChangeResumeViewController& s, ui::GestureRecognizer&) { s.selectedThis(tag); })));
        row->addSubview(
            ui::makeLabel(ui::Rect(20, 0, 100, l), kRowLabels[k], {gfx::Font::system(14), kGrey}));
        const bool filled = flagOf(shown, k);
        row->addSubview(ui::makeLabel(
            ui::Rect(W - 170, 0, 130, l), filled ? "完整" : "不完整",
            {gfx::Font::system(13), filled ? gfx::Color::rgb(73, 73, 73) : kOrange, gfx::TextAlign::Right}));
        row->addSubview(
            ui::makeImageView(ui::Rect(W - 35, (l - 30) / 2, 20, 30), gfx::Image::named("go.png")));
        mainView_->addSubview(row);
        y += l + 1;
    }
    mainView_->addSubview(ui::makeImageView(ui::Rect(20, y + 8, 10, 10), gfx::Image::named("tixin.png")));
    mainView_->addSubview(ui::makeLabel(ui::Rect(33, y + 5, 300, 15),
                                        "如需填写更多内容请到Kelvaro招聘官网完善",
                                        {gfx::Font::system(10), kGrey}));
}

// ---- the section editors

void ChangeResumeViewController::selectedThis(int tag) {
    auto stack = myNavigationController();
    // The rows stand only with a record: the resume they hand over.
    if (!stack || tag < 200 || tag > 207 || !resCom_) return;
    const int id = resCom_->ID;
    const bool filled = flagOf(*resCom_, tag - kFirstRowTag);
    if (tag == 200 || tag == 201) {
        auto screen =
            ui::ClassRegistry::make(tag == 200 ? "InfoViewController" : "IntentionCenterViewController");
        if (auto* info = dynamic_cast<InfoViewController*>(screen.get())) info->setPid(id);
        if (auto* hope = dynamic_cast<IntentionCenterViewController*>(screen.get())) hope->setPid(id);
        if (screen) stack->pushAndDisplayViewController(screen);
        return;
    }
    if (tag == 202) {
        auto screen = ui::ClassRegistry::make("SelfEvaluationViewController");
        if (!screen) return;
        stack->pushAndDisplayViewController(screen);
        if (auto* self = dynamic_cast<SelfEvaluationViewController*>(screen.get())) self->setPid(id);
        return;
    }
    if (tag == 205) {
        const bool onService = resCom_->video && !resCom_->videos_URL.empty() && resCom_->videos_URL != "0";
        // The review is made with the service's video; the recording screen by name.
        ui::ViewControllerPtr screen = onService ? ui::make<VideoPlayViewController>(resCom_->videos_URL)
                                                 : ui::ClassRegistry::make("VideoRecoderViewController");
        if (screen) stack->pushAndDisplayViewController(screen);
        return;
    }
    ui::ViewControllerPtr screen;
    if (filled) {
        screen = ui::ClassRegistry::make("EducationArrayViewController");
        if (auto* list = dynamic_cast<frame::ResumeSectionEntry*>(screen.get()))
            list->setPid(id, tag - kFirstRowTag);
    } else {
        screen = ui::ClassRegistry::make(firstEntryForm(tag));
    }
    if (screen) stack->pushAndDisplayViewController(screen);
}

void ChangeResumeViewController::save() {
    auto stack = myNavigationController();
    if (!stack) return;
    // The preview is titled with the resume's title: none came yet.
    if (!resCom_) {
        InitData::netAlert(frame::kLoadFirstText);
        return;
    }
    auto preview = ui::ClassRegistry::make("Preview1ViewController");
    if (!preview) return;
    stack->pushAndDisplayViewController(preview);
    if (auto* entry = dynamic_cast<frame::ResumeShowEntry*>(preview.get())) entry->setPid(InitData::getPid());
    preview->setTitle(resCom_->title);
}

// ---- the title

void ChangeResumeViewController::editButClicked() {
    if (!resumeNameField_ || !editBut_ || !resCom_) return;
    if (!resumeNameField_->isUserInteractionEnabled()) {
        const ui::Rect f = resumeNameField_->frame();
        resumeNameField_->setUserInteractionEnabled(true);
        resumeNameField_->setFrame(ui::Rect(f.x(), f.y(), kEditingWidth, f.height()));
        resumeNameField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        const ui::Rect e = editBut_->frame();
        editBut_->setFrame(ui::Rect(e.x() + kEditingWidth - f.width(), e.y(), e.width(), e.height()));
        return;
    }
    spaceClicked();
    const T_User user = InitData::getUser().value_or(T_User{});
    const std::string title = resumeNameField_->text();
    // A short request on the main thread: the screen waits for the answer.
    const AllowMainThreadRequest shortWait(MainThreadRequest::ResumeTitleSave);
    const auto saved = T_Interface().resumeTitleByUsername(user.username, user.userpwd, resCom_->ID, title);
    if (saved) {
        resCom_->title = title;
        return;
    }
    resumeNameField_->setText(resCom_->title);
    const ui::Rect f = resumeNameField_->frame();
    const double width = titleWidth(resCom_->title);
    resumeNameField_->setFrame(ui::Rect(f.x(), f.y(), width, f.height()));
    const ui::Rect e = editBut_->frame();
    editBut_->setFrame(ui::Rect(e.x() + width - f.width(), e.y(), e.width(), e.height()));
}

void ChangeResumeViewController::spaceClicked() {
    view()->endEditing(true);
    resumeNameField_->setBorderStyle(ui::TextBorderStyle::None);
    const ui::Rect f = resumeNameField_->frame();
    const double width = titleWidth(resumeNameField_->text());
    resumeNameField_->setFrame(ui::Rect(f.x(), f.y(), width, f.height()));
    const ui::Rect e = editBut_->frame();
    editBut_->setFrame(ui::Rect(e.x() + width - f.width(), e.y(), e.width(), e.height()));
    resumeNameField_->setUserInteractionEnabled(false);
}

bool ChangeResumeViewController::textFieldShouldReturn(ui::TextField& field) {
    (void)field;
    editButClicked();
    return true;
}

// ---- the photo

void ChangeResumeViewController::getPicture() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto cut = ui::make<CutImageViewController>();
    cut->setDelegate(ui::weak(this));
    cut->getPicture();
    stack->pushAndDisplayViewController(cut);
}

void ChangeResumeViewController::getCutImage(const gfx::Image& image) {
    if (!image) return;
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [username = user.username, password = user.userpwd, pid = InitData::getPid(), png = image.pngData()] {
            return T_Interface().personalPhotoByUsername(username, password, pid, png);
        },
        [image](ChangeResumeViewController& s, bool saved) {
            // The button shown now: a reload may have drawn a new header meanwhile.
            if (saved && s.imgBut_) s.imgBut_->setImage(image);
        });
}
