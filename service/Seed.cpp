/*
 * Fills a new store with demo data and can multiply it afterwards. seedStore() has the records
 * built, gives their pictures and videos new names, draws and writes those files, and last lets
 * writeDemo() insert the records in one transaction. The slow steps, hashing and drawing, run
 * through inParallel() before the store's mutex is taken, so the store is not held up by them.
 * scaleDemo() works on the tables alone: it copies rows already there under shifted ids, so it has
 * to come after the seeding.
 */
#include "service/Seed.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "service/Files.h"
#include "service/ReplyRows.h"
#include "service/Service.h"

namespace service {

namespace {

// Values are bound by position, the first to parameter 1; the comma fold guarantees that order. In
// SQL with numbered parameters, ?3 is therefore the third value passed. SQLite reads a parameter
// that got no value as NULL, so a value forgotten at the end does not fail by itself.
template <class... Values>
void run(SQLite::Database& db, const std::string& sql, const Values&... values) {
    SQLite::Statement statement(db, sql);
    int index = 1;
    (statement.bind(index++, values), ...);
    statement.exec();
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
    return out;
}

// Threads that seeding works on: one per processor. Hashing a password takes the Argon2id cost's memory
// (64 MB by default), so this bounds the memory too.
size_t seedingThreads() {
    // hardware_concurrency() may answer 0 when the number is not known; one thread is used then.
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs work(i) for every i below count on up to seedingThreads() threads, and tells progress(done) on
// the calling thread how many are done: at once, at most once a second and at the end. The first failure
// stops the rest and is thrown here once every thread has ended.
void inParallel(size_t count, const std::function<void(size_t)>& work,
                const std::function<void(size_t)>& progress) {
    // Each index is handed out once by this counter, so work(i) may write to a slot of its own
    // without a lock.
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable progressed;
    size_t done = 0;  // under mutex
    std::exception_ptr failure;
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard lock(mutex);
                // Only the first failure is kept; a thread still busy with its item may fail
                // later, and that one is dropped.
                if (!failure) failure = std::current_exception();
                next = count;  // the others stop after the one they are at
            }
            std::lock_guard lock(mutex);
            ++done;
            progressed.notify_one();
        }
    };
    progress(0);
    std::vector<std::thread> threads;
    try {
        // No more threads than items are started, and none for a count of 0.
        for (size_t t = 0; t < std::min(count, seedingThreads()); ++t) threads.emplace_back(worker);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those there are do the work.
    }
    // With no thread at all the calling thread does the work itself, without progress in between.
    // For a count of 0 the worker returns at once and the wait below is already satisfied.
    if (threads.empty()) worker();
    {
        std::unique_lock lock(mutex);
        auto due = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        size_t told = 0;
        // The wait returns false only when the second has passed with work still open, so each
        // turn of the loop is one tick. progress() is called with the mutex held, and workers
        // finishing an item wait for it, so it should be short.
        while (!progressed.wait_until(lock, due, [&] { return done == count || failure; })) {
            // A tick without any newly finished item is not reported again.
            if (done != told) progress(told = done);
            // The next tick is counted from the last due time, not from now, so that the time
            // spent reporting does not add up.
            due += std::chrono::seconds(1);
        }
    }
    // The block above has released the mutex by now. Joining while holding it would deadlock, as a
    // worker needs it to record its last item. The workers also use local variables of this
    // function by reference, so none may outlive it.
    for (auto& thread : threads) thread.join();
    // Read without the mutex, which is fine once no worker is left. The final progress(count) is
    // skipped after a failure.
    if (failure) std::rethrow_exception(failure);
    progress(count);
}

// Gives lines such as "seeding the demo data: hashing passwords 12/300".
void sayProgress(Service& service, const char* what, size_t done, size_t count) {
    service.log().notice(std::string("seeding the demo data: ") + what + " " + std::to_string(done) + "/" +
                         std::to_string(count));
}

// The hashes of the passwords, in their order, made side by side at the service's Argon2id cost.
std::vector<std::string> hashAll(Service& service, const std::vector<std::string>& passwords) {
    // Sized beforehand, so threads fill separate elements and nothing is moved meanwhile. Hash i
    // belongs to password i whichever thread made it, and writeDemo() relies on that.
    std::vector<std::string> hashes(passwords.size());
    // Making a hash needs no secret; this hasher only lets every seeding thread hash at once.
    Passwords::Turns turns;
    turns.concurrent = static_cast<int>(seedingThreads());
    const Passwords hasher({}, service.config().pwhashOps, service.config().pwhashMem, turns);
    inParallel(
        passwords.size(), [&](size_t i) { hashes[i] = hasher.hash(passwords[i]); },
        [&](size_t done) { sayProgress(service, "hashing passwords", done, passwords.size()); });
    return hashes;
}

std::string seconds(std::chrono::steady_clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(elapsed).count());
    return text;
}

// The logo the service shows for a company that has none: a name of its own, public as the list
// showing it is.
constexpr const char* kDefaultLogo = "seed/logo/default.png";

// Gives every seeded picture and video but the default logo a name no one can work out from the demo
// data (a private resume's video among them): its folder and 32 hexadecimal digits of a keyed digest of
// its generated name under the data folder's secret, so that seeding the same folder again writes the
// same files. The records name the new paths; gives (generated name, stored name) of each file.
std::vector<std::pair<std::string, std::string>> hideFileNames(Service& service, demo::DemoData& data) {
    // Maps generated names to stored ones; a path in a record that is not found here stays as it
    // is.
    std::map<std::string, std::string> names;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& path : data.files) {
        // A name containing ".." is left out of the list, so no file is drawn or written for it
        // and records keep the name unchanged.
        if (path.find("..") != std::string::npos) continue;
        std::string stored = path;
        if (path != kDefaultLogo) {
            const size_t slash = path.rfind('/');
            const size_t dot = path.rfind('.');
            // The fixed text in front separates these digests from digests of a bare path made
            // with the same key. It must stay the same, or seeding the folder again would write
            // the files under other names.
            const std::string digest = service.passwords().keyedDigest("seeded file\n" + path).substr(0, 32);
            // The extension is kept: "seed/photo/7.jpg" becomes "seed/photo/", 32 digits and
            // ".jpg". A dot before the last slash belongs to a folder and is not taken for the
            // start of an extension.
            stored = path.substr(0, slash + 1) + digest +
                     (dot != std::string::npos && dot > slash ? path.substr(dot) : "");
        }
        // The map takes its copy first, because the next line moves the string away.
        names[path] = stored;
        files.emplace_back(path, std::move(stored));
    }
    const auto rename = [&](std::string& path) {
        if (const auto found = names.find(path); found != names.end()) path = found->second;
    };
    // These are the fields renamed in the records, in place. A new field that holds a file path
    // has to be added here, or it would go on naming a file that is not written under that name.
    for (auto& m : data.members) {
        rename(m.photo);
        rename(m.logo);
    }
    for (auto& r : data.resumes) {
        rename(r.photo);
        rename(r.video);
    }
    for (auto& c : data.companies) {
        rename(c.logo);
        rename(c.video);
    }
    for (auto& a : data.ads) rename(a.img_path);
    for (auto& n : data.news) rename(n.small_img);
    return files;
}

}  // namespace

// Either the whole data set is stored or nothing: an exception before the commit rolls the
// transaction back. The records carry their passwords in clear, and only the hashes go into the
// tables.
void writeDemo(Service& service, const demo::DemoData& d) {
    // The password hashes, the slow part, are made before the store is locked.
    std::vector<std::string> passwords;
    for (const auto& m : d.members) passwords.push_back(m.password);
    for (const auto& s : d.simpleJobs) passwords.push_back(s.pwd);
    for (const auto& s : d.simpleResumes) passwords.push_back(s.pwd);
    const std::vector<std::string> hashes = hashAll(service, passwords);
    size_t hashed = 0;  // members first, then simple jobs, then simple resumes, as gathered

    // Declared before the transaction, so it is released after it: a rollback on failure still
    // runs under the mutex.
    std::lock_guard lock(service.store().mutex());
    auto& db = service.store().db();
    SQLite::Transaction transaction(db);
    for (const auto& table : d.tables) {
        // Restarts for each table, so that a row's number is its position within its own table and
        // the built order can be restored.
        int order = 0;
        for (const auto& row : table.rows) {
            // Without column names the values must match the table's columns in number and order,
            // here and in the inserts below that name none. A row already present under the same
            // key is replaced.
            run(db, "INSERT OR REPLACE INTO category VALUES (?, ?, ?, ?, ?, ?, ?)", table.categorytype,
                row.id, row.parentid, row.level, row.categoryname, row.validity, order++);
        }
    }
    // Numbers the sites through, while the districts start again at 0 for each site.
    int siteOrder = 0;
    for (const auto& site : d.subsites) {
        run(db, "INSERT INTO subsite VALUES (?, ?, ?, ?, ?)", site.s_id, site.s_sitename, site.map_x,
            site.map_y, siteOrder++);
        int order = 0;
        for (const auto& district : site.districts) {
            run(db, "INSERT INTO district VALUES (?, ?, ?, ?, ?, ?)", district.id, district.subsite_id,
                district.categoryname, district.map_x, district.map_y, order++);
        }
    }
    for (const auto& m : d.members) {
        // Empty email addresses and mobile numbers are stored as NULL, so that members without one
        // do not share an empty text. Columns not named here, such as imei, take their defaults.
        // Taking hashes[hashed++] ties this loop to the order in which the passwords were
        // gathered: skipping a member here would give the following ones a wrong hash.
        run(db,
            "INSERT INTO member (uid, username, password, utype, email, mobile, mobile_audit, photo, logo, "
            "regtime, "
            "lastlogin) VALUES (?, ?, ?, ?, NULLIF(?, ''), NULLIF(?, ''), ?, ?, ?, ?, ?)",
            m.uid, m.username, hashes[hashed++], m.utype, m.email, m.mobile, m.mobile_audit, m.photo, m.logo,
            m.regtime, m.lastlogin);
    }
    for (const auto& b : d.bindings) {
        run(db, "INSERT INTO binding VALUES (?, ?, ?, ?)", b.kind, b.openid, b.uid, b.nickname);
    }
    for (const auto& w : d.weiboUsers) run(db, "INSERT INTO weibo_user VALUES (?, ?)", w.uid, w.screen_name);
    for (const auto& p : d.personals) {
        run(db, "INSERT INTO personal VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", p.uid, p.realname,
            p.sex, p.sex_cn, p.birthday, p.education, p.education_cn, p.major, p.major_cn, p.experience,
            p.experience_cn, p.residence, p.phone, p.email);
    }
    for (const auto& r : d.resumes) {
        run(db,
            "INSERT INTO resume VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            r.id, r.uid, r.title, r.display, r.fullname, r.sex, r.sex_cn, r.birthdate, r.education,
            r.education_cn, r.major, r.major_cn, r.experience, r.experience_cn, r.residence, r.telephone,
            r.email, r.current, r.current_cn, r.nature, r.nature_cn, r.subsite_id, r.district, r.sdistrict,
            r.district_cn, r.trade, r.trade_cn, r.intention_jobs_id, r.intention_jobs, r.wage, r.wage_cn,
            r.specialty, r.photo, r.video, r.addtime, r.refreshtime, r.click);
    }
    // Entries of the different sections share one table, with the section stored as a number.
    // Renumbering the enum would therefore change what stored rows mean.
    for (const auto& e : d.entries) {
        run(db, "INSERT INTO resume_entry VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            e.id, e.pid, e.uid, static_cast<int>(e.section), e.startyear, e.startmonth, e.endyear, e.endmonth,
            e.todate, e.school, e.speciality, e.education, e.education_cn, e.companyname, e.jobs,
            e.achievements, e.agency, e.course, e.description);
    }
    for (const auto& s : d.skills) {
        run(db, "INSERT INTO resume_skill VALUES (?, ?, ?, ?, ?, ?)", s.id, s.pid, s.uid, s.subsite_id,
            s.skill_name, s.skill_desc);
    }
    for (const auto& s : d.shields) run(db, "INSERT INTO shield VALUES (?, ?, ?)", s.id, s.pid, s.keyword);
    for (const auto& c : d.companies) {
        run(db,
            "INSERT INTO company VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)",
            c.id, c.uid, c.companyname, c.nature, c.nature_cn, c.trade, c.trade_cn, c.scale, c.scale_cn,
            c.district, c.sdistrict, c.district_cn, c.address, c.contents, c.contact, c.telephone, c.email,
            c.map_x, c.map_y, c.logo, c.video, c.audit, c.addtime, c.refreshtime);
    }
    // A job carries its own copy of the company's name beside company_id, and an application below
    // does the same with the names of job and company.
    for (const auto& j : d.jobs) {
        run(db,
            "INSERT INTO job VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?)",
            j.id, j.uid, j.company_id, j.companyname, j.jobs_name, j.click, j.countresume, j.nature,
            j.nature_cn, j.topclass, j.category, j.subclass, j.category_cn, j.amount, j.subsite_id,
            j.district, j.sdistrict, j.district_cn, j.wage, j.wage_cn, j.education, j.education_cn,
            j.experience, j.experience_cn, j.contents, j.add_mode, j.deadline, j.deadline_days, j.contact,
            j.telephone, j.email, j.map_x, j.map_y, j.addtime, j.refreshtime, j.deleted);
    }
    for (const auto& a : d.applications) {
        run(db, "INSERT INTO application VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", a.id, a.resume_id, a.uid,
            a.jobs_id, a.jobs_name, a.company_id, a.companyname, a.addtime, a.personal_look, a.reply_id,
            a.reply_status);
    }
    for (const auto& f : d.jobFavorites) {
        run(db, "INSERT INTO job_favorite VALUES (?, ?, ?, ?)", f.id, f.uid, f.jobs_id, f.addtime);
    }
    for (const auto& r : d.downloads) {
        run(db, "INSERT INTO resume_download VALUES (?, ?, ?, ?)", r.id, r.company_id, r.resume_id,
            r.addtime);
    }
    for (const auto& r : d.resumeFavorites) {
        run(db, "INSERT INTO resume_favorite VALUES (?, ?, ?, ?)", r.id, r.company_id, r.resume_id,
            r.addtime);
    }
    for (const auto& r : d.attentions) {
        run(db, "INSERT INTO attention VALUES (?, ?, ?, ?)", r.id, r.company_id, r.resume_id, r.addtime);
    }
    for (const auto& i : d.interviews) {
        run(db, "INSERT INTO interview VALUES (?, ?, ?, ?, ?, ?)", i.id, i.company_id, i.resume_id, i.jobs_id,
            i.addtime, i.read);
    }
    for (const auto& p : d.pms) {
        run(db, "INSERT INTO pms VALUES (?, ?, ?, ?, ?, ?)", p.pmid, p.msgfromuid, p.msgtouid, p.message,
            p.dateline, p.read);
    }
    for (const auto& a : d.ads) {
        // The columns are named here because the row gives no value for the rest of the table.
        run(db, "INSERT INTO ad (subsite_id, kind, img_path, title, link, ord) VALUES (?, ?, ?, ?, ?, ?)",
            a.subsite_id, a.kind, a.img_path, a.title, a.link, a.order);
    }
    for (const auto& n : d.news) {
        run(db, "INSERT INTO news VALUES (?, ?, ?, ?, ?, ?, ?, ?)", n.id, n.type_id, n.subsite_id, n.title,
            n.content, n.small_img, n.addtime, n.click);
    }
    // The trade ids and their names become two comma-separated texts in the same order: ids 1 and
    // 4 are stored as "1,4". A name containing a comma could not be told from two names.
    for (const auto& f : d.jobfairs) {
        std::vector<std::string> trades;
        for (int t : f.trade) trades.push_back(std::to_string(t));
        run(db, "INSERT INTO jobfair VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", f.id, f.subsite_id,
            f.title, f.address, f.holddate_start, f.holddate_end, f.introduction, joined(trades),
            joined(f.trade_cn), f.contact, f.phone, f.map_x, f.map_y);
    }
    // The hash counter goes on from the members, so this loop must stay after theirs and before
    // the simple resumes.
    for (const auto& s : d.simpleJobs) {
        run(db, "INSERT INTO simple_job VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            s.id, s.jobname, s.comname, s.subsite_id, s.district, s.sdistrict, s.district_cn, s.sdistrict_cn,
            s.amount, s.detailed, s.contact, s.tel, hashes[hashed++], s.is_edit_tel, s.validity, s.addtime,
            s.refreshtime, s.deadline, s.click);
    }
    // Takes the last of the hashes; once it ends, hashed equals the number of passwords gathered.
    for (const auto& s : d.simpleResumes) {
        run(db,
            "INSERT INTO simple_resume VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)",
            s.id, s.uname, s.sex, s.sex_cn, s.birthday, s.experience, s.experience_cn, s.category,
            s.subsite_id, s.district, s.sdistrict, s.district_cn, s.sdistrict_cn, s.detailed, s.tel,
            hashes[hashed++], s.is_edit_tel, s.validity, s.addtime, s.refreshtime, s.deadline, s.click);
    }
    for (const auto& h : d.hotwords)
        run(db, "INSERT INTO hotword VALUES (?, ?, ?)", h.w_id, h.w_word, h.w_hot);
    // The settings are rows of name and value; replacing lets them take the place of values
    // already set.
    run(db, "INSERT OR REPLACE INTO setting VALUES ('sitename', ?)", d.about.sitename);
    run(db, "INSERT OR REPLACE INTO setting VALUES ('introduce', ?)", d.about.introduce);
    run(db, "INSERT OR REPLACE INTO setting VALUES ('tel', ?)", d.about.tel);
    transaction.commit();
}

// times is the final size, not the number of copies: 3 gives the originals and copies 1 and 2.
// Members, personal data, resumes with their entries and skills, companies and jobs are copied.
// Applications, favourites, messages and the other tables stay as they were.
void scaleDemo(Service& service, int times) {
    if (times < 2) return;
    // Copies get ids above every seeded one: copy k of row id is id + k * kStride.
    constexpr int64_t kStride = 1000000;
    // A copy is dated up to a week earlier than its original, by an amount that differs from row to row
    // and from copy to copy: the copies spread among the originals as more records of the same weeks
    // would, not each beside its original.
    const std::string earlier = "((id * 2654435761 + ?3) % 604800)";
    // One transaction spans all rounds, so a failure leaves the store without a partial set of
    // copies, and SQLite is spared a commit for each statement.
    std::lock_guard lock(service.store().mutex());
    auto& db = service.store().db();
    SQLite::Transaction transaction(db);
    // The statements that copy rows with dates, the same for every round.
    const std::string copyResumes =
        "INSERT INTO resume SELECT id + ?1, uid + ?1, title, display, fullname, sex, sex_cn, birthdate, "
        "education, education_cn, major, major_cn, experience, experience_cn, residence, telephone, "
        "email, "
        "current, current_cn, nature, nature_cn, subsite_id, district, sdistrict, district_cn, trade, "
        "trade_cn, intention_jobs_id, intention_jobs, wage, wage_cn, specialty, photo, video, "
        "addtime - " +
        earlier + ", refreshtime - " + earlier + ", click FROM resume WHERE id < ?2";
    // The logo and video paths are copied unchanged, so copies share the files of their originals
    // and nothing new has to be drawn.
    const std::string copyCompanies =
        "INSERT INTO company SELECT id + ?1, uid + ?1, companyname, nature, nature_cn, trade, "
        "trade_cn, scale, scale_cn, district, sdistrict, district_cn, address, contents, contact, "
        "telephone, email, map_x, map_y, logo, video, audit, addtime - " +
        earlier + ", refreshtime - " + earlier + " FROM company WHERE id < ?2";
    // company_id moves by the same shift as the companies' own ids, so a copied job belongs to the
    // copied company. Category, district and subsite numbers stay, as those tables are not copied.
    // The deadline is kept although the job is dated earlier.
    const std::string copyJobs =
        "INSERT INTO job SELECT id + ?1, uid + ?1, company_id + ?1, companyname, jobs_name, click, "
        "countresume, nature, nature_cn, topclass, category, subclass, category_cn, amount, subsite_id, "
        "district, sdistrict, district_cn, wage, wage_cn, education, education_cn, experience, "
        "experience_cn, contents, add_mode, deadline, deadline_days, contact, telephone, email, map_x, "
        "map_y, addtime - " +
        earlier + ", refreshtime - " + earlier + ", deleted FROM job WHERE id < ?2";
    // Each round reads only ids below kStride, so it copies the originals and never the copies of
    // earlier rounds. Copy 2 of row 15 gets id 2000015. This needs all seeded ids to be below
    // 1000000: a higher one would be left out and could meet the id of a copy.
    for (int64_t k = 1; k < times; ++k) {
        const int64_t shift = k * kStride;
        const std::string tag = "_" + std::to_string(k);
        // User names and email addresses are made different in each copy: in round 2 a name gets
        // "_2" at its end and an email "2." at its front, while an empty email stays as it is. The
        // mobile number is cleared together with its audit mark. The password hash is taken over,
        // so a copy has the password of its original.
        run(db,
            "INSERT INTO member (uid, username, password, utype, email, mobile, mobile_audit, photo, logo, "
            "imei, regtime, lastlogin) SELECT uid + ?1, username || ?2, password, utype, "
            "CASE WHEN email IS NULL OR email = '' THEN email ELSE ?3 || email END, NULL, 0, photo, logo, "
            "imei, regtime, lastlogin FROM member WHERE uid < ?4",
            shift, tag, std::to_string(k) + ".", kStride);
        // Keyed by uid and shifted like the member rows, so each copied member finds its own
        // personal data.
        run(db,
            "INSERT INTO personal SELECT uid + ?1, realname, sex, sex_cn, birthday, education, education_cn, "
            "major, major_cn, experience, experience_cn, residence, phone, email FROM personal WHERE uid < "
            "?2",
            shift, kStride);
        // The third value varies the dates by round. Row 1 is dated 9064 seconds earlier in copy 1
        // and 49567 in copy 2, row 2 already 582425 in copy 1; the remainder keeps it below 604800
        // seconds, a week. Both dates of a row move by the same amount, so the time between them
        // is preserved.
        run(db, copyResumes, shift, kStride, k * 40503);
        // id, pid and uid move together, which attaches the copied entries to the copied resume
        // and member. The same holds for the skills below.
        run(db,
            "INSERT INTO resume_entry SELECT id + ?1, pid + ?1, uid + ?1, section, startyear, startmonth, "
            "endyear, endmonth, todate, school, speciality, education, education_cn, companyname, jobs, "
            "achievements, agency, course, description FROM resume_entry WHERE id < ?2",
            shift, kStride);
        run(db,
            "INSERT INTO resume_skill SELECT id + ?1, pid + ?1, uid + ?1, subsite_id, skill_name, skill_desc "
            "FROM resume_skill WHERE id < ?2",
            shift, kStride);
        run(db, copyCompanies, shift, kStride, k * 40503);
        run(db, copyJobs, shift, kStride, k * 40503);
    }
    transaction.commit();
}

// The order matters: the files are renamed before writeDemo(), as that changes the paths in the
// records, and written before it, so that stored records do not name files still to come.
void seedStore(Service& service, int64_t now) {
    const auto started = std::chrono::steady_clock::now();
    service.log().notice("seeding the demo data into the new store (" + std::to_string(seedingThreads()) +
                         " threads)");
    demo::DemoData data = demo::build(now);
    std::vector<std::pair<std::string, std::string>> files = hideFileNames(service, data);
    // The videos take longest: started first, they do not keep the others waiting at the end.
    std::stable_partition(files.begin(), files.end(),
                          [](const auto& file) { return file.first.ends_with(".mp4"); });
    // bytes[i] belongs to files[i], so the list must not be reordered from here on. All drawn
    // files are held in memory until the loop below writes them.
    std::vector<std::string> bytes(files.size());
    // A file is drawn from its generated name, the first of the pair; the second only says where
    // it is stored. Passing the stored name would lose what the drawing goes by.
    inParallel(
        files.size(), [&](size_t i) { bytes[i] = demo::renderFile(files[i].first); },
        [&](size_t done) { sayProgress(service, "drawing pictures and videos", done, files.size()); });
    const auto folder = service.config().dataDir / "files";
    for (size_t i = 0; i < files.size(); ++i) {
        // Writing is left to this one thread. An empty result writes no file, though the records
        // keep its path.
        if (!bytes[i].empty()) writeFileAtomically(folder / files[i].second, bytes[i]);
    }
    writeDemo(service, data);
    service.log().notice("seeded the demo data in " + seconds(std::chrono::steady_clock::now() - started));
}

}  // namespace service
