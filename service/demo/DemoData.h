#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The demo data a new service store is filled with: plain records whose field names follow the keys
// the service answers, so that seeding is a straight copy into the store.
//
// Conventions:
//  - Times are seconds since 1970, computed from the seeding time given to build(); calendar days
//    are taken in UTC+8. Birth days are day texts ("1994-06-18").
//  - Picture and video fields hold paths relative to the service's files folder
//    ("seed/logo/c01.png"), "" when there is none. renderFile() makes the bytes of each path listed
//    in DemoData::files.
//  - Coded fields carry the code and its display text, both taken from the code tables.
//  - Apart from the seeding time, the data is fixed: two builds with the same time are equal.
namespace service::demo {

// ---- code tables, branch sites -----------------------------------------------------------------

struct CodeRow {
    int id = 0;
    int parentid = 0;  // 0 at the top level
    int level = 1;     // 1 top level, 2 below it, 3 below that
    std::string categoryname;
    std::string validity;  // rows of "simple" only ("7天"); "" elsewhere
    bool operator==(const CodeRow&) const = default;
};

// One table served by `classify`, rows in serving order (a tree's rows are listed parent first).
struct CodeTable {
    std::string categorytype;  // "QS_trade", "jobs", "district", "news", "simple", ...
    std::vector<CodeRow> rows;
    bool operator==(const CodeTable&) const = default;
};

struct District {
    int id = 0;
    int subsite_id = 0;
    std::string categoryname;  // "海淀区"
    double map_x = 0;          // longitude of its centre
    double map_y = 0;          // latitude
    bool operator==(const District&) const = default;
};

struct Subsite {
    int s_id = 0;
    std::string s_sitename;  // "北京"
    double map_x = 0;        // longitude of its centre
    double map_y = 0;
    std::vector<District> districts;
    bool operator==(const Subsite&) const = default;
};

// ---- members --------------------------------------------------------------------------------------

struct Member {
    int uid = 0;
    std::string username;
    std::string password;  // in clear here; the store keeps a hash of it
    int utype = 2;         // 1 company, 2 person
    std::string email;
    std::string mobile;
    int mobile_audit = 0;  // 1 verified
    std::string photo;     // person: avatar path
    std::string logo;      // company: logo path
    int64_t regtime = 0;
    int64_t lastlogin = 0;
    bool operator==(const Member&) const = default;
};

// An outside account bound to a member.
struct Binding {
    int kind = 0;  // 0 QQ, 1 Weibo, 2 Taobao
    std::string openid;
    int uid = 0;
    std::string nickname;
    bool operator==(const Binding&) const = default;
};

// A user of the Weibo lookup stand-in (bound or not).
struct WeiboUser {
    std::string uid;
    std::string screen_name;
    bool operator==(const WeiboUser&) const = default;
};

// A person's personal data (prefills new resumes).
struct Personal {
    int uid = 0;
    std::string realname;
    int sex = 1;
    std::string sex_cn;
    std::string birthday;
    int education = 0;
    std::string education_cn;
    int major = 0;
    std::string major_cn;
    int experience = 0;
    std::string experience_cn;
    std::string residence;
    std::string phone;
    std::string email;
    bool operator==(const Personal&) const = default;
};

// ---- resumes --------------------------------------------------------------------------------------

struct Resume {
    int id = 0;
    int uid = 0;
    std::string title;
    int display = 1;  // 1 public, 2 private
    // basic data
    std::string fullname;
    int sex = 1;
    std::string sex_cn;
    std::string birthdate;
    int education = 0;
    std::string education_cn;
    int major = 0;
    std::string major_cn;
    int experience = 0;
    std::string experience_cn;
    std::string residence;
    std::string telephone;
    std::string email;
    // intention
    int current = 0;
    std::string current_cn;
    int nature = 0;
    std::string nature_cn;
    int subsite_id = 0;
    int district = 0;
    int sdistrict = 0;
    std::string district_cn;
    std::string trade;  // id list "1,2"
    std::string trade_cn;
    std::string intention_jobs_id;  // path list "2.21.211,2.21.212"
    std::string intention_jobs;
    int wage = 0;
    std::string wage_cn;
    // the rest
    std::string specialty;  // self-evaluation
    std::string photo;      // path
    std::string video;      // path
    int64_t addtime = 0;
    int64_t refreshtime = 0;
    int click = 0;
    bool operator==(const Resume&) const = default;
};

// Education, work and training entries share one shape; `section` tells which fields are used.
enum class Section { Education, Work, Training };

struct ResumeEntry {
    int id = 0;
    int pid = 0;  // resume id
    int uid = 0;
    Section section = Section::Education;
    int startyear = 0;
    int startmonth = 0;
    int endyear = 0;  // 0 with todate 1
    int endmonth = 0;
    int todate = 0;
    // education
    std::string school;
    std::string speciality;
    int education = 0;
    std::string education_cn;
    // work
    std::string companyname;
    std::string jobs;
    std::string achievements;
    // training
    std::string agency;
    std::string course;
    std::string description;
    bool operator==(const ResumeEntry&) const = default;
};

struct SkillEntry {
    int id = 0;
    int pid = 0;
    int uid = 0;
    int subsite_id = 0;  // the site the skill is offered on
    std::string skill_name;
    std::string skill_desc;
    bool operator==(const SkillEntry&) const = default;
};

// A keyword of companies a resume is hidden from.
struct Shield {
    int id = 0;
    int pid = 0;
    std::string keyword;
    bool operator==(const Shield&) const = default;
};

// ---- companies and jobs -------------------------------------------------------------------------

struct Company {
    int id = 0;
    int uid = 0;
    std::string companyname;
    int nature = 0;
    std::string nature_cn;
    int trade = 0;
    std::string trade_cn;
    int scale = 0;
    std::string scale_cn;
    int district = 0;   // the city (= branch site)
    int sdistrict = 0;  // the district under it
    std::string district_cn;
    std::string address;
    std::string contents;
    std::string contact;
    std::string telephone;
    std::string email;
    double map_x = 0;
    double map_y = 0;
    std::string logo;   // path
    std::string video;  // path
    int audit = 0;
    int64_t addtime = 0;
    int64_t refreshtime = 0;
    bool operator==(const Company&) const = default;
};

struct Job {
    int id = 0;
    int uid = 0;
    int company_id = 0;
    std::string companyname;
    std::string jobs_name;
    int click = 0;
    int countresume = 0;
    int nature = 0;
    std::string nature_cn;
    int topclass = 0;
    int category = 0;
    int subclass = 0;
    std::string category_cn;
    int amount = 0;
    int subsite_id = 0;
    int district = 0;
    int sdistrict = 0;
    std::string district_cn;
    int wage = 0;
    std::string wage_cn;
    int education = 0;
    std::string education_cn;
    int experience = 0;
    std::string experience_cn;
    std::string contents;
    int add_mode = 1;
    int64_t deadline = 0;
    int deadline_days = 30;
    std::string contact;
    std::string telephone;
    std::string email;
    double map_x = 0;
    double map_y = 0;
    int64_t addtime = 0;
    int64_t refreshtime = 0;
    int deleted = 0;
    bool operator==(const Job&) const = default;
};

// ---- activity between members -------------------------------------------------------------------

struct Application {
    int id = 0;
    int resume_id = 0;
    int uid = 0;  // the applicant
    int jobs_id = 0;
    std::string jobs_name;
    int company_id = 0;
    std::string companyname;
    int64_t addtime = 0;
    int personal_look = 0;
    int reply_id = 0;  // 0 none, 1 合适, 2 不合适, 3 待定, 4 未接通
    std::string reply_status;
    bool operator==(const Application&) const = default;
};

struct JobFavorite {
    int id = 0;
    int uid = 0;
    int jobs_id = 0;
    int64_t addtime = 0;
    bool operator==(const JobFavorite&) const = default;
};

// A company's download or favourite of a resume, or its viewing of one (following).
struct CompanyResumeRow {
    int id = 0;
    int company_id = 0;
    int resume_id = 0;
    int64_t addtime = 0;
    bool operator==(const CompanyResumeRow&) const = default;
};

struct Interview {
    int id = 0;
    int company_id = 0;
    int resume_id = 0;
    int jobs_id = 0;
    int64_t addtime = 0;
    int read = 0;
    bool operator==(const Interview&) const = default;
};

struct Pms {
    int pmid = 0;
    int msgfromuid = 0;  // 0: the service
    int msgtouid = 0;
    std::string message;
    int64_t dateline = 0;
    int read = 0;
    bool operator==(const Pms&) const = default;
};

// ---- home page, news, fairs, micro posts ---------------------------------------------------------

struct Ad {
    int subsite_id = 0;
    std::string kind;  // "welcome" or "carousel"
    std::string img_path;
    std::string title;
    std::string link;
    int order = 0;
    bool operator==(const Ad&) const = default;
};

struct News {
    int id = 0;
    int type_id = 0;     // a child of node 1 of the "news" table
    int subsite_id = 0;  // 0: every site
    std::string title;
    std::string content;    // paragraphs separated by "\n"
    std::string small_img;  // path, "" when none
    int64_t addtime = 0;
    int click = 0;
    bool operator==(const News&) const = default;
};

struct Jobfair {
    int id = 0;
    int subsite_id = 0;
    std::string title;
    std::string address;
    int64_t holddate_start = 0;  // midnight (UTC+8) of the first day
    int64_t holddate_end = 0;    // midnight (UTC+8) of the last day
    std::string introduction;
    std::vector<int> trade;  // QS_trade ids
    std::vector<std::string> trade_cn;
    std::string contact;
    std::string phone;
    double map_x = 0;
    double map_y = 0;
    bool operator==(const Jobfair&) const = default;
};

struct SimpleJob {
    int id = 0;
    std::string jobname;
    std::string comname;
    int subsite_id = 0;
    int district = 0;
    int sdistrict = 0;
    std::string district_cn;   // the site's name
    std::string sdistrict_cn;  // the district's name
    int amount = 0;
    std::string detailed;
    std::string contact;
    std::string tel;
    std::string pwd;  // management password, in clear here
    int is_edit_tel = 1;
    int validity = 30;
    int64_t addtime = 0;
    int64_t refreshtime = 0;
    int64_t deadline = 0;
    int click = 0;
    bool operator==(const SimpleJob&) const = default;
};

struct SimpleResume {
    int id = 0;
    std::string uname;
    int sex = 1;
    std::string sex_cn;
    std::string birthday;
    int experience = 0;
    std::string experience_cn;
    std::string category;  // the job looked for
    int subsite_id = 0;
    int district = 0;
    int sdistrict = 0;
    std::string district_cn;
    std::string sdistrict_cn;
    std::string detailed;
    std::string tel;
    std::string pwd;
    int is_edit_tel = 1;
    int validity = 30;
    int64_t addtime = 0;
    int64_t refreshtime = 0;
    int64_t deadline = 0;
    int click = 0;
    bool operator==(const SimpleResume&) const = default;
};

struct Hotword {
    int w_id = 0;
    std::string w_word;
    int w_hot = 0;
    bool operator==(const Hotword&) const = default;
};

struct About {
    std::string sitename;
    std::string introduce;
    std::string tel;
    bool operator==(const About&) const = default;
};

// ---- the whole -----------------------------------------------------------------------------------

struct DemoData {
    std::vector<CodeTable> tables;  // every table `classify` serves, "district" included
    std::vector<Subsite> subsites;  // site order; the default site 4 first

    std::vector<Member> members;  // uid order
    std::vector<Binding> bindings;
    std::vector<WeiboUser> weiboUsers;
    std::vector<Personal> personals;

    std::vector<Resume> resumes;
    std::vector<ResumeEntry> entries;
    std::vector<SkillEntry> skills;
    std::vector<Shield> shields;

    std::vector<Company> companies;
    std::vector<Job> jobs;

    std::vector<Application> applications;
    std::vector<JobFavorite> jobFavorites;
    std::vector<CompanyResumeRow> downloads;
    std::vector<CompanyResumeRow> resumeFavorites;
    std::vector<CompanyResumeRow> attentions;
    std::vector<Interview> interviews;
    std::vector<Pms> pms;

    std::vector<Ad> ads;
    std::vector<News> news;
    std::vector<Jobfair> jobfairs;
    std::vector<SimpleJob> simpleJobs;
    std::vector<SimpleResume> simpleResumes;
    std::vector<Hotword> hotwords;
    About about;

    // Every picture and video path the records name, plus the default logo; each has bytes from
    // renderFile().
    std::vector<std::string> files;

    const CodeTable* table(std::string_view categorytype) const;
    bool operator==(const DemoData&) const = default;
};

// The demo data seeded at `now` (seconds since 1970).
DemoData build(int64_t now);

// The bytes of one seeded file, by its relative path ("seed/logo/c01.png"); "" for a path that
// names no seeded file. PNG for pictures, MP4 for videos (empty when video making is not available).
std::string renderFile(std::string_view path);

// The single pictures and videos renderFile() dispatches to.
std::string logoPng(int companyId);  // 200 x 200; 0 gives the default logo
std::string photoPng(int n);         // 240 x 300 portrait, n 0..22
std::string adPng(int subsiteId,
                  int slot);  // slot 0 the welcome picture (640 x 960), 1..3 carousel (640 x 270)
std::string newsPng(int n);   // 300 x 200, n 1..12
std::string videoMp4(int n);  // resume video n 0..20; n -1 the company video

}  // namespace service::demo
