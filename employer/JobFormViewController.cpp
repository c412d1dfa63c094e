/*
 * Draws the job rows in a scroll view, opens the chooser that fits a tapped row and writes the
 * choice back into the rows. drawRows has to run first; until then openChooser and the result
 * callbacks do nothing. A tap reaches openChooser, which pushes a chooser with this form as its
 * weakly held delegate, and the chooser's callback ends in JobRows. Only the code lists depend on
 * selected_, because their callback brings an index and not the row it is for.
 */
#include "employer/JobFormViewController.h"

#include <optional>
#include <utility>

#include "core/InitData.h"
#include "frame/CodeTableChoice.h"
#include "frame/FormRows.h"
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

// Null for a row without a code list, in which case openCodeList opens nothing.
const CodeList* codeListOf(int row) {
    for (const CodeList& list : kCodeLists) {
        if (list.row == row) return &list;
    }
    return nullptr;
}

}  // namespace

JobFormViewController::JobFormViewController() = default;
JobFormViewController::~JobFormViewController() = default;

void JobFormViewController::drawRows(bool validityRow, const gfx::Color& background) {
    scroll_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()));
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setBackgroundColor(background);
    view()->insertSubview(scroll_, 0);
    // The form owns the rows and the rows keep this callback, so a strong pointer here would form
    // a cycle and the form would never be released.
    std::weak_ptr<JobFormViewController> weak = ui::weak(this);
    rows_ = std::make_unique<JobRows>(
        *scroll_,
        [weak](int row) {
            if (auto self = weak.lock()) self->openChooser(row);
        },
        validityRow);
    // The keyboard's observation belongs to the avoider and ends with the form.
    avoider_ = std::make_unique<frame::KeyboardAvoider>(scroll_, view(), InitData::Height());
}

void JobFormViewController::openChooser(int row) {
    if (!rows_ || row < 0 || row >= JobRows::kCount || JobRows::isTextRow(row)) return;
    auto stack = myNavigationController();
    if (!stack) return;
    // Remembered for selectIndex, which has to know which row the list was opened for.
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
        // Reopening the editor starts from the text entered or loaded earlier; an empty
        // description is not handed over.
        if (!rows_->job().contents.empty()) editor->setContent(rows_->job().contents);
    } else {
        openCodeList(row);
    }
}

void JobFormViewController::openCodeList(int row) {
    const CodeList* list = codeListOf(row);
    if (!list) return;
    // Passes the member subMenuArray_ as the place for the entries; selectIndex later looks the
    // chosen index up in that same array.
    frame::chooseFromCodeTable(this, list->table, &JobFormViewController::subMenuArray_,
                               std::string(list->title), frame::CodeTableReader::Company);
}

void JobFormViewController::selectIndex(int index) {
    // The negative test comes before the cast, since -1 as size_t would be a huge number.
    if (!rows_ || index < 0 || static_cast<size_t>(index) >= subMenuArray_.size()) return;
    const T_category& entry = subMenuArray_[static_cast<size_t>(index)];
    rows_->chooseCode(selected_, entry.c_name, entry.c_id);
}

void JobFormViewController::MutableMenuSelectedId(int id, const std::string& idPath, const std::string& name,
                                                  const std::string& titlePath) {
    (void)id;
    (void)titlePath;
    if (rows_) rows_->chooseCategory(idPath, name);
}

void JobFormViewController::subsiteSelectedThisIdString(const std::string& idPath,
                                                        const std::string& titlePath) {
    if (rows_) rows_->chooseDistrict(idPath, titlePath);
}

void JobFormViewController::IntruduceGetContent(const std::string& text, int64_t length) {
    // The length is passed on as the editor gave it and is not counted again here.
    if (rows_) rows_->setContents(text, static_cast<long>(length));
}
