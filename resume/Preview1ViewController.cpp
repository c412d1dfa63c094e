/*
 * Keeps the resume id and records the call, then loads that resume and records which of the two
 * outcomes came back.
 */
#include "resume/Preview1ViewController.h"

#include <string>

#include "frame/ScreenLoad.h"
#include "net/T_Interface.h"

void Preview1ViewController::setPid(int pid) {
    pid_ = pid;
    record("setPid " + std::to_string(pid));
    frame::load(
        this, [pid] { return T_Interface().resumeShowByPid(pid); },
        [](Preview1ViewController& s, std::optional<T_ResumeTotal> resume) {
            s.record(resume ? "draw resume" : "no resume");
        });
}
