#include "employer/PublishViewController.h"

#include <optional>
#include <utility>

#include "core/InitData.h"
#include "frame/FormRows.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Company.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"

namespace {

// The code table and the list title of each single-choice row.
struct CodeList {
    int row;
    const char* table;
    const char* title;
};
constexpr CodeList kCodeLists[] = {
    {JobRows::Nature, "QS_jobs_nature", "职位性质分类"},
    {JobRows::Wage, "QS_wage", "薪资待遇"},
    {JobRows::Education, "QS_education", "学历要求"},
    {JobRows::Experience, "QS_experience", "工作经验"},
};

const CodeList* codeListOf(int row) {
    for (const CodeList& list : kCodeLists) {
        if (list.row == row) return &list;
    }
    return nullptr;
}

}  // namespace

PublishViewController::PublishViewController() = default;
PublishViewController::~PublishViewController() = default;

void PublishViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    if (!rows_) drawView();
}

void PublishViewController::drawView() {
    scroll_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()));
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(scroll_);
    std::weak_ptr<PublishViewController> weak = ui::weak(this);
    rows_ = std::make_unique<JobRows>(*scroll_, [weak](int row) {
        if (auto self = weak.lock()) self->selectedThis(row);
    });
    // The keyboard's observation belongs to the avoider and ends with the form.
    avoider_ = std::make_unique<frame::KeyboardAvoider>(scroll_, view(), InitData::Height());
}

void PublishViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("发布职位");
    publicBut_ = ui::makeButton(ui::Rect(0, 0, 40, 40), "发布", {gfx::Font::system(14), gfx::Color::white()});
    publicBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &PublishViewController::save);
    publicBut_->setEnabled(!saving_);
    stack->setRightBtn({publicBut_});
}

void PublishViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void PublishViewController::selectedThis(int row) {
    if (row < 0 || row >= JobRows::kCount || JobRows::isTextRow(row)) return;
    auto stack = myNavigationController();
    if (!stack) return;
    selected_ = row;
    view()->endEditing(true);
    if (row == JobRows::Category) {
        auto picker = ui::make<MutableMenuViewController>();
        picker->setDelegate(ui::weak(this));
        picker->setHanshuName("jobs");
        stack->pushAndDisplayViewController(picker);
        stack->setBarTitle("职位分类");
    } else if (row == JobRows::District) {
        auto chooser = ui::make<MutableSubsiteViewController>();
        chooser->setDelegate(ui::weak(this));
        chooser->setName("选择地区");  // the name selects the district tree as the data
        stack->pushAndDisplayViewController(chooser);
        chooser->setName("选择地区");  // once on the stack, it also titles the bar
    } else if (row == JobRows::Contents) {
        auto editor = ui::make<IntruduceViewController>();
        stack->pushAndDisplayViewController(editor);
        editor->setDelegate(ui::weak(this));
        editor->setBarTitle("职位描述");
        if (!rows_->job().contents.empty()) editor->setContent(rows_->job().contents);
    } else {
        openCodeList(row);
    }
}

void PublishViewController::openCodeList(int row) {
    const CodeList* list = codeListOf(row);
    if (!list) return;
    frame::load(
        this, [table = std::string(list->table)] { return ITF_Company().classify(table, 0); },
        [title = std::string(list->title)](PublishViewController& s,
                                           std::optional<std::vector<T_category>> entries) {
            s.subMenuArray_ = entries.value_or(std::vector<T_category>{});
            auto stack = s.myNavigationController();
            if (!stack) return;
            std::vector<std::string> names;
            for (const T_category& entry : s.subMenuArray_) names.push_back(entry.c_name);
            auto choice = ui::make<EduViewController>();
            choice->setViewWithNSArray(names);
            choice->setDelegate(ui::weak(&s));
            stack->pushAndDisplayViewController(choice);
            choice->setBarTitle(title);
        });
}

void PublishViewController::selectIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= subMenuArray_.size()) return;
    const T_category& entry = subMenuArray_[static_cast<size_t>(index)];
    rows_->chooseCode(selected_, entry.c_name, entry.c_id);
}

void PublishViewController::MutableMenuSelectedId(int id, const std::string& idPath, const std::string& name,
                                                  const std::string& titlePath) {
    (void)id;
    (void)titlePath;
    rows_->chooseCategory(idPath, name);
}

void PublishViewController::subsiteSelectedThisIdString(const std::string& idPath,
                                                        const std::string& titlePath) {
    rows_->chooseDistrict(idPath, titlePath);
}

void PublishViewController::IntruduceGetContent(const std::string& text, int64_t length) {
    rows_->setContents(text, static_cast<long>(length));
}

void PublishViewController::save() {
    if (saving_) return;  // one save at a time
    view()->endEditing(true);
    if (!rows_->check()) return;
    T_AddJob job = rows_->collect();
    job.add_mode = addMode_;
    saving_ = true;
    if (publicBut_) publicBut_->setEnabled(false);
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this, [user, job] { return ITF_Company().companyAddJobsByUser(user, job); },
        [](PublishViewController& s, int id) { s.saved(id); });
}

void PublishViewController::saved(int id) {
    saving_ = false;
    if (publicBut_) publicBut_->setEnabled(true);
    if (id < 1) return;  // the request has alerted; every entry stays
    if (auto stack = myNavigationController()) stack->dismissViewController();
}
