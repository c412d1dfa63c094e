#pragma once

// What screens of the folders above frame/ are given once made, by the screens of other folders that
// open them by name (ui::ClassRegistry). The screen's class derives from the input; the opener finds
// it on the made screen with dynamic_cast, so it needs no header of the screen's folder:
//
//   auto preview = ui::ClassRegistry::make("Preview1ViewController");
//   if (auto* input = dynamic_cast<ResumePreviewInput*>(preview.get())) input->setPid(17);

// A screen that shows one resume.
class ResumePreviewInput {
  public:
    virtual ~ResumePreviewInput() = default;
    virtual void setPid(int pid) = 0;
};
