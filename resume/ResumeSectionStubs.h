#pragma once
#include <string>

#include "frame/ScreenEntries.h"
#include "frame/ScreenStub.h"

// Stand-ins of the section lists and the single-entry forms the resume overview opens by name, until
// they are built.

class EducationArrayViewControllerStub : public ScreenStub, public frame::ResumeSectionEntry {
  public:
    void setPid(int pid, int type) override {
        record("setPid " + std::to_string(pid) + " " + std::to_string(type));
    }
};

class AddLeisureSkillViewControllerStub : public ScreenStub {};
class WordViewControllerStub : public ScreenStub {};
class EducationViewControllerStub : public ScreenStub {};
class TrainViewControllerStub : public ScreenStub {};
