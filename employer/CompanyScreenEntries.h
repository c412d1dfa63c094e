#pragma once

// What the company's profile form takes from the screen that opens it: whether the company name may
// still be changed (given right after the push).
class CompanyProfileEntry {
  public:
    virtual ~CompanyProfileEntry() = default;
    virtual void setEditable(bool editable) = 0;
};

// What the job editing form takes from the screen that opens it: the job to edit, before the push.
class JobEditEntry {
  public:
    virtual ~JobEditEntry() = default;
    virtual void setJid(int jid) = 0;
};
