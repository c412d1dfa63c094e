#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/ScreenStub.h"

// Told the choice: the chosen names joined with "," and their ids joined with ",".
class ChoiceIndustryDelegate {
  public:
    virtual ~ChoiceIndustryDelegate() = default;
    virtual void mutableChoiceByContent(const std::string& content, const std::string& ids) {
        (void)content;
        (void)ids;
    }
};

// Stand-in of the multiple choice from a code table.
class ChoiceIndustryViewController : public ScreenStub {
  public:
    // Held weakly.
    void setDelegate(std::weak_ptr<ChoiceIndustryDelegate> delegate) { delegate_ = std::move(delegate); }
    // The code table the choice is made from.
    void setHanshuName(const std::string& name) {
        hanshuName_ = name;
        record("setHanshuName " + name);
    }
    const std::string& hanshuName() const { return hanshuName_; }
    // Adds an entry to the choice, as a tap on its row would.
    void choose(std::string name, std::string id) { chosen_.emplace_back(std::move(name), std::move(id)); }
    // Hands the choice to the delegate and closes the screen.
    void saveClicked();

  private:
    std::weak_ptr<ChoiceIndustryDelegate> delegate_;
    std::string hanshuName_;
    std::vector<std::pair<std::string, std::string>> chosen_;
};
