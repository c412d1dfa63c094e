#pragma once
#include <string>

#include "frame/SuperViewController.h"

// "资讯详情": one news item as the page the service renders for it.
class NewsDetailViewController : public SuperViewController {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void setNewsID(int id) { newsId_ = id; }
    int newsID() const { return newsId_; }

  private:
    // The address the page is loaded from.
    std::string pageURL() const;

    int newsId_ = 0;
    bool loaded_ = false;
};
