#pragma once
#include "resume/MicroResumeForm.h"

// "发布微简历": anybody publishes a micro resume, without logging in. Ten rows, (`Height`
// − 16) / 10 high: name, sex, birth date, work experience, the job looked for, the district, the
// validity (the service's "simple" periods, sent as the days its name starts with: "7天" → 7), the
// self description (the long-text editor titled "自我描述"), the phone and the management password
// (hidden as it is typed); 8-pt bands above the last two. Drawn at once with plain `init`; "保存"
// publishes (id 0) and a result closes the form, back to the micro-circle.
class PublicResumeViewController : public MicroResumeForm {
  public:
    PublicResumeViewController() : MicroResumeForm("发布微简历") {}

    void viewDidLoad() override;

  protected:
    T_Resume collect() const override;
    int saveId() const override { return 0; }
};
