#pragma once
#include "records/T_Education.h"
#include "records/T_Skill.h"
#include "records/T_Training.h"
#include "records/T_Work.h"

// How the section list hands one entry to the form that edits it.
class EducationFormEntry {
  public:
    virtual ~EducationFormEntry() = default;
    virtual void setEducation(const T_Education& entry) = 0;
};
class WorkFormEntry {
  public:
    virtual ~WorkFormEntry() = default;
    virtual void setWork(const T_Work& entry) = 0;
};
class TrainFormEntry {
  public:
    virtual ~TrainFormEntry() = default;
    virtual void setTrain(const T_Training& entry) = 0;
};
class SkillFormEntry {
  public:
    virtual ~SkillFormEntry() = default;
    virtual void setSkill(const T_Skill& entry) = 0;
};
