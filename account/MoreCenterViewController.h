#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/SuperViewController.h"

namespace ui {
class Label;
class View;
}  // namespace ui

// The "更多" menu: rows that open the shake search, the push switch, the feedback form and the about
// screen, and a row that clears the documents folder (cached pictures and recorded videos) and shows
// how much it holds.
class MoreCenterViewController : public SuperViewController {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // Asks the service whether a newer version than the settings entry "version" exists and shows
    // the answer at the right of `row`. No row of the menu asks for it.
    void getVersion(const std::shared_ptr<ui::View>& row);

  protected:
    // Removes everything in the documents folder (the settings store stays).
    virtual void removeDocuments();

  private:
    // A tap on the row tagged `tag` (1 to 5): the bar title becomes the row's text, then the row acts.
    void selectThis(int tag);
    // Measures the documents folder on the global queue and shows the size in the cache row.
    void getMemory();
    // Empties the documents folder at once, tells whether everything went, then measures again.
    void deleteMemory();

    void drawMenu();
    // True when nothing but the settings store is left in the documents folder.
    static bool documentsAreEmpty();

    std::vector<std::string> arr_;
    std::shared_ptr<ui::Label> cache_;
    std::optional<std::string> newVersion_;
};
