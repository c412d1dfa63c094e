#pragma once
#include <string>

#include "frame/ScreenStub.h"
#include "resume/SectionForms.h"

// Stand-ins of the single-entry forms the resume overview and the section list open by name, until
// they are built.

class AddLeisureSkillViewControllerStub : public ScreenStub, public SkillFormEntry {
  public:
    void setSkill(const T_Skill& entry) override { record("setSkill " + std::to_string(entry.ID)); }
};
class WordViewControllerStub : public ScreenStub, public WorkFormEntry {
  public:
    void setWork(const T_Work& entry) override { record("setWork " + std::to_string(entry.ID)); }
};
class EducationViewControllerStub : public ScreenStub, public EducationFormEntry {
  public:
    void setEducation(const T_Education& entry) override {
        record("setEducation " + std::to_string(entry.ID));
    }
};
class TrainViewControllerStub : public ScreenStub, public TrainFormEntry {
  public:
    void setTrain(const T_Training& entry) override { record("setTrain " + std::to_string(entry.ID)); }
};
